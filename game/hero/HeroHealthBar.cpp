/*
 * Polls the hero's health and redraws the bar and label on a change, while the flash runs on its
 * own timer. onStart must find the hero first; without one onFrame does nothing.
 */
#include "game/hero/HeroHealthBar.h"

#include <algorithm>
#include <string>

#include "game/flow/GamePlayManager.h"
#include "platform/engine/core/Scene.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Text.h"
#include "platform/kits/character/Character.h"

namespace sky {

void HeroHealthBar::reflect(Reflector<HeroHealthBar>& r) {
    r.field("gpm", &HeroHealthBar::gpm)
        .field("fill", &HeroHealthBar::fill)
        .field("hurtFlash", &HeroHealthBar::hurtFlash)
        .field("label", &HeroHealthBar::label)
        .field("flashTime", &HeroHealthBar::flashTime);
}

void HeroHealthBar::onStart() {
    if (!gpm) gpm = scene().findOne<GamePlayManager>();
    if (const GamePlayManager* g = gpm.get())
        if (Object* p = g->player.get()) hero_ = p->getComponent<HeroController>();
    if (Image* f = hurtFlash.get()) f->color.w = 0;
}

void HeroHealthBar::onFrame() {
    const HeroController* h = hero_.get();
    if (!h) return;
    // Clamping keeps the shown value from going negative, so -1 in health_ can only mean that
    // nothing has been shown yet.
    const int health = std::max(h->health, 0);
    if (health != health_ || h->maxHealth != max_) {
        // The first reading only fills the bar: health_ is still -1, so it does not count as a
        // drop. A new drop during a fade restarts the full time.
        if (health_ >= 0 && health < health_) flashLeft_ = flashTime;
        health_ = health;
        max_ = h->maxHealth;
        // The cast avoids integer division: 90 of 150 gives 0.6, not 0.
        if (Image* f = fill.get()) f->setFillAmount(max_ > 0 ? static_cast<float>(health_) / max_ : 0.f);
        if (Text* t = label.get()) t->text = "HP " + std::to_string(health_) + "/" + std::to_string(max_);
    }
    if (Image* flash = hurtFlash.get()) {
        flashLeft_ = std::max(flashLeft_ - Time::deltaTime(), 0.f);
        // Alpha falls in a straight line: with flashTime 0.4 and 0.2 left it is 0.175.
        flash->color.w = flashTime > 0 ? kFlashAlpha * flashLeft_ / flashTime : 0.f;
    }
}

SKY_REGISTER(HeroHealthBar)

}  // namespace sky
