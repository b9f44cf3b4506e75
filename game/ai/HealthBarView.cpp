/*
 * Draws the slider beside it and reacts to its changes, so whoever hurts the enemy need only move
 * the slider. onStart records the share and the body's colour; onLateFrame compares the present
 * share with the last one drawn, flashes on a drop, and at zero stops drawing for good through
 * hidden_.
 */
#include "game/ai/HealthBarView.h"

#include <algorithm>

#include "platform/engine/core/Time.h"
#include "platform/engine/render3d/Camera.h"
#include "platform/engine/render3d/Renderer.h"
#include "platform/engine/ui/Slider.h"

namespace sky {

namespace {
const Vec4 kFull{0.35f, 1, 0.4f, 1}, kEmpty{1, 0.25f, 0.15f, 1}, kWhite{1, 1, 1, 1};

void setRenderer(Object* o, bool on) {
    if (o)
        if (Renderer* r = o->getComponent<Renderer>()) r->setEnabled(on);
}
}  // namespace

void HealthBarView::reflect(Reflector<HealthBarView>& r) {
    using H = HealthBarView;
    r.field("fill", &H::fill)
        .field("back", &H::back)
        .field("body", &H::body)
        .field("width", &H::width)
        .field("flashTime", &H::flashTime)
        .field("shown", &H::shown)
        .field("flashing", &H::flashing);
}

void HealthBarView::onStart() {
    slider_ = getComponent<Slider>();
    if (const Slider* s = slider_.get()) shown = s->normalizedValue();
    // The body's own copy of its first slot, made once here, so a flash tints this enemy alone.
    if (Renderer* r = body.get())
        if (MaterialRef m = r->material(0)) bodyColor_ = m->color();
    dress(shown);
}

void HealthBarView::onLateFrame() {
    const Slider* s = slider_.get();
    if (!s || hidden_) return;
    const float share = std::clamp(s->normalizedValue(), 0.f, 1.f);
    // A drop during a flash starts the time over; a rise is redrawn without a flash.
    if (share < shown) {
        flashLeft_ = flashTime;
        flashing = true;
        tintBody(glm::mix(bodyColor_, kWhite, kFlashShare));
    }
    if (share != shown) dress(share);
    shown = share;
    // Returns before the flash countdown, which would otherwise put the living colour back over
    // the darkened body.
    if (share <= 0) {
        hidden_ = true;
        flashing = false;
        setRenderer(fill.get(), false);
        setRenderer(back.get(), false);
        tintBody(Vec4(Vec3(bodyColor_) * kDeadShade, bodyColor_.w));
        return;
    }
    if (flashing && (flashLeft_ -= Time::deltaTime()) <= 0) {
        flashing = false;
        tintBody(bodyColor_);
    }
    if (const Camera* cam = Camera::main()) object().setRotation(cam->object().rotation());
}

void HealthBarView::dress(float share) {
    Object* f = fill.get();
    if (!f) return;
    Vec3 scale = f->localScale();
    scale.x = std::max(share, 0.f) * width;
    f->setLocalScale(scale);
    Vec3 at = f->localPosition();
    // Moving the centre by half the lost width keeps the left end still. With width 1 and share
    // 0.6 the fill is 0.6 wide and centred at -0.2, so it runs from -0.5 to 0.1.
    at.x = -(1 - share) * width / 2;  // drains towards the left end
    f->setLocalPosition(at);
    if (Renderer* r = f->getComponent<Renderer>()) r->setColor(glm::mix(kEmpty, kFull, share));
}

void HealthBarView::tintBody(Vec4 c) {
    if (Renderer* r = body.get())
        if (MaterialRef m = r->material(0)) m->setColor(c);
}

SKY_REGISTER(HealthBarView)

}  // namespace sky
