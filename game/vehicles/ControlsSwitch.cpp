/*
 * Keeps a label and a group of touch-only objects in step with the input controller's isMobile, at
 * once on a tap and otherwise by checking every frame.
 */
#include "game/vehicles/ControlsSwitch.h"

#include "game/vehicles/InputController.h"
#include "platform/engine/ui/Text.h"

namespace sky {

SKY_REGISTER(ControlsSwitch)

void ControlsSwitch::reflect(Reflector<ControlsSwitch>& r) {
    using C = ControlsSwitch;
    r.field("input", &C::input)
        .field("label", &C::label)
        .field("touchOnly", &C::touchOnly)
        .method("Switch", &C::Switch);
}

void ControlsSwitch::Switch() {
    if (InputController* c = input.get()) {
        c->ChangeCotroller();
        show(c->isMobile);
    }
}

void ControlsSwitch::onStart() {
    onFrame();
}

void ControlsSwitch::onFrame() {
    // shown_ starts at -1, which matches neither 0 nor 1, so the first check with an input set
    // draws; later ones do nothing until isMobile changes.
    if (const InputController* c = input.get(); c && static_cast<int>(c->isMobile) != shown_)
        show(c->isMobile);
}

void ControlsSwitch::show(bool mobile) {
    shown_ = mobile ? 1 : 0;
    if (Object* o = label.get())
        if (Text* t = o->getComponent<Text>()) t->text = mobile ? "Controls: Touch" : "Controls: Keys";
    for (const Handle<Object>& h : touchOnly) setActive(h, mobile);
}

}  // namespace sky
