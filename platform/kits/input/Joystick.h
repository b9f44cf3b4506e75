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

#include "platform/engine/core/Component.h"

namespace sky {

class Joystick : public Component {
    SKY_COMPONENT(Joystick, Component)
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

  private:
    void feed();

    Vec2 value_{0, 0};
    Vec2 centre_{0, 0};
    bool dragging_ = false;
};

}  // namespace sky
