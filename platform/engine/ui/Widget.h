#pragma once
// Widget: the base of everything on a canvas that draws or meets a finger: images, texts, buttons, sliders,
// and the input kit's joysticks and virtual buttons. The UI system (UiSystem.h) walks the canvases once a
// frame with each object's rectangle and asks its widgets to paint; a pointer goes to the widget on top
// where it lands, which then follows it until it lifts. A new kind of widget overrides these and needs
// nothing else anywhere.
//
//   takesPointer()    it reacts to pointers (a button, a stick); it then also blocks what is behind it
//   blocksPointer()   a tap here stops here even though nothing reacts (a panel's opaque face)
//   tint()            how bright the other widgets on its object draw (a greyed or held button), 0 to 1
//   paint(p, r, t)    draw itself in its rectangle `r` (canvas units) at tint `t`
//   pointerDown(e)    a pointer landed on it; false: it did not take it (hidden, not interactable)
//   pointerDrag(e)    that pointer moved (e.pos)
//   pointerUp(e)      it lifted; e.over when it lifted over this same widget, unblocked (a tap)
//   pointerCancel()   it was taken away (the scene changed, the window lost focus): let go, no tap
#include "platform/engine/core/Component.h"
#include "platform/engine/ui/Painter.h"

namespace sky {

struct PointerEvent {
    Vec2 pos{0, 0};  // canvas units of the widget's canvas
    Rect rect;       // the widget's rectangle on that canvas, as laid out for the screen
    bool over = false;
};

class Widget : public Component {
    SKY_COMPONENT(Widget, Component)
  public:
    virtual bool takesPointer() const { return false; }
    virtual bool blocksPointer() const { return takesPointer(); }
    virtual float tint() const { return 1.f; }
    virtual void paint(Painter& /*p*/, const Rect& /*r*/, float /*tint*/) const {}

    // True when the pointer is now this widget's. The default takes it and does nothing with it.
    virtual bool pointerDown(const PointerEvent& /*e*/) { return true; }
    virtual void pointerDrag(const PointerEvent& /*e*/) {}
    // True when a tap acted (a button clicked).
    virtual bool pointerUp(const PointerEvent& /*e*/) { return false; }
    virtual void pointerCancel() { pointerUp(PointerEvent{}); }

  protected:
    Widget() = default;
};

}  // namespace sky
