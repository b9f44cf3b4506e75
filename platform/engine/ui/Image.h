#pragma once
// Image: a coloured rectangle or a named sprite on a canvas, optionally filled only in part (reload bars,
// hit-point bars, the tank's radial recharge).
//
//   color          tint: red, green, blue, alpha from 0 to 1 (the daily reward greys past days with it)
//   sprite         name of the picture; empty: a plain rectangle of `color`
//   fillMethod     None (whole), Horizontal, Vertical or Radial; written in files as 0 to 3 (others: None)
//   fillAmount     the shown part, 0 to 1; values outside are clamped (NaN reads as 0)
//   fillOrigin     where filling starts: Horizontal 0 left, 1 right; Vertical 0 bottom, 1 top;
//                  Radial 0 bottom, 1 right, 2 top, 3 left
//   fillClockwise  the radial fill's direction
//   raycastTarget  whether the image catches pointers (a button's face does, a decoration need not)
#include <string>

#include "platform/engine/ui/Widget.h"

namespace sky {

class Image : public Widget {
    SKY_COMPONENT(Image, Widget)
  public:
    enum Fill : int { None, Horizontal, Vertical, Radial };

    Vec4 color{1, 1, 1, 1};
    std::string sprite;
    Fill fillMethod = None;
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool raycastTarget = true;

    static void reflect(Reflector<Image>& r) {
        r.field("color", &Image::color)
            .field("sprite", &Image::sprite)
            .field("fillMethod", &Image::fillMethod)
            .property("fillAmount", &Image::fillAmount, &Image::setFillAmount)
            .field("fillOrigin", &Image::fillOrigin)
            .field("fillClockwise", &Image::fillClockwise)
            .field("raycastTarget", &Image::raycastTarget);
    }

    float fillAmount() const { return fillAmount_; }
    void setFillAmount(float f);

    bool blocksPointer() const override { return raycastTarget && color.w > 0.f; }
    void paint(Painter& p, const Rect& r, float tint) const override;

  private:
    float fillAmount_ = 1;
};

}  // namespace sky
