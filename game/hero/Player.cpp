/*
 * Starts a strike when an "A" press meets an enemy inside the trigger volume, and ends it by
 * timer. onFrame remembers presses that fell between physics steps, and onTriggerStay uses them
 * up. oneTimeCheck blocks new strikes until hidePower runs, while GameConstants::isHadu shares the
 * running state with other code.
 */
#include "game/hero/Player.h"

#include "game/flow/GamePlayManager.h"
#include "game/state/GameConstants.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/core/Input.h"
#include "platform/engine/core/Scene.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/ui/Button.h"

namespace sky {

SKY_REGISTER(Player)

void Player::reflect(Reflector<Player>& r) {
    r.field("gpm", &Player::gpm)
        .field("superPower", &Player::superPower)
        .field("oneTimeCheck", &Player::oneTimeCheck)
        .method("togglePower", &Player::togglePower)
        .method("hidePower", &Player::hidePower)
        .method("restoreRocket", &Player::restoreRocket);
}

void Player::onFrame() {
    const int64_t steps = Time::physicsSteps();
    if (kept_ && steps != keptAt_) kept_ = false;  // a step has had its chance
    // An unchanged step count means no step ran since the last frame. For example, a press at
    // count 100 is kept through frames still at 100 and dropped in the first frame that sees 101,
    // after that step could use it.
    if (Input::getButtonDown("A") && steps == stepsLastFrame_) {
        kept_ = true;
        keptAt_ = steps;
    }
    stepsLastFrame_ = steps;
}

void Player::onTriggerStay(Collider& other) {
    // The button reads as down for the whole frame, so a frame with several steps, or several
    // enemies inside, would strike repeatedly without oneTimeCheck.
    if (!(Input::getButtonDown("A") || kept_) || oneTimeCheck) return;
    Object& enemy = other.object();
    if (!enemy.compareTag("Enemy")) return;
    if (GameConstants::activePower == 3) {
        if (GamePlayManager* g = gpm.get())
            if (Object* btn = g->fireFromAboveBtn.get())
                if (Button* b = btn->getComponent<Button>()) b->interactable = false;
        GameConstants::isRocket = true;
    }
    if (const Object* fx = superPower.get()) scene().instantiate(*fx, enemy.position(), enemy.rotation());
    togglePower(true);
    oneTimeCheck = true;
    // Used up here, so the same press cannot start another strike.
    kept_ = false;
}

void Player::togglePower(bool val) {
    Animator* a = getComponent<Animator>();
    if (val && !GameConstants::isHadu) {
        if (a) a->setBool("hadu", true);
        invoke(&Player::hidePower, kStrikeTime);
        GameConstants::isHadu = true;
    } else {
        if (a) a->setBool("hadu", false);
        GameConstants::isHadu = false;
    }
}

void Player::hidePower() {
    togglePower(false);
    oneTimeCheck = false;
}

void Player::restoreRocket() {
    GameConstants::isRocket = false;
}

}  // namespace sky
