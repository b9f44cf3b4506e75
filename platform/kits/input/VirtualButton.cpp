#include "platform/kits/input/VirtualButton.h"

#include "platform/engine/core/Input.h"
#include "platform/engine/core/Time.h"

namespace sky {

bool VirtualButton::press() {
    if (pressed_ || buttonName.empty() || !isActiveAndEnabled()) return false;
    pressed_ = true;
    pressFrame_ = Time::frameCount();
    heldName_ = buttonName;
    Input::setButton(heldName_, true);
    return true;
}

void VirtualButton::release() {
    if (!pressed_) return;
    pressed_ = false;
    // Down and up before the next frame latched the press: a tap, so the game still sees it go down.
    if (pressFrame_ == Time::frameCount())
        Input::tapButton(heldName_);
    else
        Input::setButton(heldName_, false);
}

SKY_REGISTER(VirtualButton)

}  // namespace sky
