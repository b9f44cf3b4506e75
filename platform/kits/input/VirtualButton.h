#pragma once
// VirtualButton: an on-screen button that feeds a named input button ("grab", "A", "Fire1", ...), read
// with Input::getButton / getButtonDown / getButtonUp. As with every input, "went down" and "went up" hold
// for the frame after the change. A press and release within one frame still counts as one down and up.
// Hiding the button while held releases it.
//
//   buttonName                         the input button it feeds
//   press() / release()                reflected; what the window and tests call
//   pointerDown(pos) / drag / pointerUp()   the window's pointer, in canvas units (drag changes nothing)
#include <cstdint>
#include <string>

#include "platform/engine/ui/Widget.h"

namespace sky {

class VirtualButton : public Widget {
    SKY_COMPONENT(VirtualButton, Widget)
  public:
    std::string buttonName;

    static void reflect(Reflector<VirtualButton>& r) {
        r.field("buttonName", &VirtualButton::buttonName)
            .method("press", &VirtualButton::press)
            .method("release", &VirtualButton::release);
    }

    bool press();  // false when hidden, disabled or already held
    void release();
    bool pressed() const { return pressed_; }

    bool pointerDown(Vec2 /*canvasPos*/) { return press(); }
    void drag(Vec2 /*canvasPos*/) {}
    void pointerUp() { release(); }

    void onDisable() override { release(); }

    bool takesPointer() const override { return true; }
    float tint() const override { return pressed_ ? 0.8f : 1.f; }
    bool pointerDown(const PointerEvent&) override { return press(); }
    bool pointerUp(const PointerEvent&) override {
        release();
        return false;
    }

  private:
    bool pressed_ = false;
    int64_t pressFrame_ = -1;
    std::string heldName_;  // the name pressed, should buttonName change while held
};

}  // namespace sky
