#pragma once
// Joystick: an on-screen stick that feeds two named input axes (movement "Horizontal" / "Vertical", the
// crawl stick's "Mouse X1" / "Mouse Y1", the tank's "Camera X" / "Camera Y"). The pointer drags the handle
// up to `handleRange` from the centre; each axis reads the handle's offset over the range, -1 to 1 (the
// pair stays inside the unit circle). Letting go, hiding the stick or resetToZero() puts both axes to 0.
//
//   horizontalAxis, verticalAxis   input axis names; an empty name feeds nothing
//   handleRange                    the handle's travel in canvas units
//   pointerDown(pos) / drag(pos) / pointerUp()   from the window, in canvas units (y up); the centre is
//                                  the middle of the stick's RectTransform, or the point first touched
//                                  when it has none
//   value                          the axes' pair; reflected, so the console can push the stick too
//   handleOffset()                 where to draw the handle, from the centre, in canvas units
//   resetToZero()                  reflected: both axes to 0; a held pointer takes over at its next drag
#include <string>

#include "platform/engine/ui/Widget.h"

namespace sky {

class Joystick : public Widget {
    SKY_COMPONENT(Joystick, Widget)
  public:
    std::string horizontalAxis = "Horizontal";
    std::string verticalAxis = "Vertical";
    float handleRange = 100;

    static void reflect(Reflector<Joystick>& r) {
        r.field("horizontalAxis", &Joystick::horizontalAxis)
            .field("verticalAxis", &Joystick::verticalAxis)
            .field("handleRange", &Joystick::handleRange)
            .property("value", &Joystick::value, &Joystick::setValue)
            .method("resetToZero", &Joystick::resetToZero);
    }

    Vec2 value() const { return value_; }
    void setValue(
        Vec2 v);  // as if the handle were pushed there; clamped to the unit circle; not while hidden
    Vec2 handleOffset() const { return value_ * handleRange; }
    bool dragging() const { return dragging_; }
    void resetToZero();

    bool pointerDown(Vec2 canvasPos);
    void drag(Vec2 canvasPos);
    void pointerUp();

    void onDisable() override;

    // A pointer on the stick: its centre is the middle of the rectangle the pointer found it in.
    bool takesPointer() const override { return true; }
    void paint(Painter& p, const Rect& r, float tint) const override;
    bool pointerDown(const PointerEvent& e) override;
    void pointerDrag(const PointerEvent& e) override { drag(e.pos); }
    bool pointerUp(const PointerEvent&) override {
        pointerUp();
        return false;
    }

  private:
    void feed();

    Vec2 value_{0, 0};
    Vec2 centre_{0, 0};
    bool dragging_ = false;
};

}  // namespace sky
