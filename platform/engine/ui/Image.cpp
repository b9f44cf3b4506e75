/*
 * Draws the image whole, cut down along one axis, or as a circle sector. For straight fills the
 * rectangle and the sprite's share shrink together, so the picture is uncovered rather than
 * squashed.
 */
#include "platform/engine/ui/Image.h"

#include <algorithm>
#include <cmath>

namespace sky {

void Image::setFillAmount(float f) {
    // NaN compares false with both limits, so clamping alone would not bring it into range.
    fillAmount_ = std::isnan(f) ? 0.f : std::clamp(f, 0.f, 1.f);
}

void Image::paint(Painter& p, const Rect& r, float tint) const {
    if (color.w <= 0.f) return;
    const Vec4 col = color * Vec4(tint, tint, tint, 1);
    const float f = fillAmount();
    Rect part = r;
    Rect shown{{0, 0}, {1, 1}};  // of the sprite
    switch (fillMethod) {
        case Horizontal:
            part.size.x *= f;
            shown.size.x = f;
            // A rectangle from x 100 to 300 filled to 0.25 is drawn from 250 to 300, with the
            // sprite's share starting at 0.75.
            if (fillOrigin == 1) part.min.x = r.max().x - part.size.x, shown.min.x = 1 - f;
            break;
        case Vertical:
            part.size.y *= f;
            shown.size.y = f;
            if (fillOrigin == 1) part.min.y = r.max().y - part.size.y, shown.min.y = 1 - f;
            break;
        case Radial: {
            if (f <= 0.f) return;
            // Start angle by origin: bottom, right, top, left.
            const float start[4] = {-1.5707963f, 0.f, 1.5707963f, 3.1415926f};
            const float sweep = 6.2831853f * f * (fillClockwise ? -1.f : 1.f);
            p.fan(r.centre(), std::min(r.size.x, r.size.y) * 0.5f, start[std::clamp(fillOrigin, 0, 3)], sweep,
                  col);
            return;
        }
        default:
            break;
    }
    if (part.size.x <= 0 || part.size.y <= 0) return;
    if (sprite.empty())
        p.rect(part, col);
    else
        p.image(part, sprite, col, shown);
}

SKY_REGISTER(Image)

}  // namespace sky
