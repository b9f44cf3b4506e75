#pragma once
// Painter: what a widget draws with, in canvas units (origin bottom left, y up). The window implements it
// over its drawing library; widgets describe themselves through it, so a new widget draws without any
// change to the window.
//
//   rect     a filled rectangle with rounded corners
//   fan      a filled circle sector from angle `from` (radians, counter-clockwise from +x) by `sweep`
//   circle   a ring of that line width, or a filled disc when `width` is 0
//   text     text wrapped inside a rectangle at a size in canvas units; `align` as Text::Align (0 to 8)
//   image    a named sprite stretched over a rectangle, multiplied by a colour; `part` is the share of the
//            sprite shown (0..1 of it, origin bottom left), for partly filled images. A painter without
//            pictures fills the rectangle with the colour instead
//   beginCanvas   what follows is on this canvas (its scale and origin)
//   dim           lay a colour over the whole screen (behind a dialog)
#include <string_view>

#include "platform/engine/core/Types.h"
#include "platform/engine/ui/RectTransform.h"

namespace sky {

class Canvas;

class Painter {
  public:
    virtual ~Painter() = default;
    virtual void rect(const Rect& r, Vec4 colour, float rounding = 4.f) = 0;
    virtual void fan(Vec2 centre, float radius, float from, float sweep, Vec4 colour) = 0;
    virtual void circle(Vec2 centre, float radius, Vec4 colour, float width = 0.f) = 0;
    virtual void text(const Rect& r, std::string_view text, float size, Vec4 colour, int align) = 0;
    virtual void image(const Rect& r, std::string_view sprite, Vec4 colour, const Rect& part) {
        (void)sprite, (void)part;
        rect(r, colour);
    }
    virtual void beginCanvas(const Canvas& c, Vec2 screen) = 0;
    virtual void dim(Vec4 colour) = 0;
};

}  // namespace sky
