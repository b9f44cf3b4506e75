#include "platform/engine/ui/Button.h"

namespace sky {

bool Button::click() {
    if (!usable()) return false;
    click_.run(*this, "onClick", onClick);
    return true;
}

bool Button::press() {
    if (!usable() || pressed_) return false;
    pressed_ = true;
    press_.run(*this, "onPress", onPress);
    return true;
}

bool Button::release() {
    if (!pressed_) return false;
    pressed_ = false;
    // A button made non-interactable while held still lets go, so what the press started is ended.
    if (!isActiveAndEnabled()) return false;
    release_.run(*this, "onRelease", onRelease);
    return true;
}

bool Button::pointerDown(const PointerEvent&) {
    press();
    return true;  // held even when not usable, so the tap goes nowhere else
}

bool Button::pointerUp(const PointerEvent& e) {
    release();
    return e.over && click();
}

SKY_REGISTER(Button)

}  // namespace sky
