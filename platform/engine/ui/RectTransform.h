#pragma once
// RectTransform: where a widget sits on its canvas, as anchors into its parent's rectangle plus an offset
// and a size. Pure layout data; the window lays widgets out from it and hit-tests pointers against it.
//
// Canvas units: the canvas's reference resolution (1920 x 1080), origin at the bottom left, y up.
//
//   anchorMin, anchorMax  fractions of the parent rectangle (0,0 bottom left, 1,1 top right); equal for a
//                         widget of fixed size, apart to stretch with the parent
//   pivot                 the widget's own reference point as fractions of its rectangle
//   anchoredPosition      where the pivot sits, from the anchors' point at the pivot's fractions
//   size                  added to the span of the anchors: the full size when the anchors are equal
//   rectIn(parent)        the widget's rectangle inside a parent rectangle
//   canvasRect()          the rectangle on its canvas, through every parent that has a RectTransform
//
//   Rect                  x/y of the bottom-left corner, width and height
#include "platform/engine/core/Component.h"

namespace sky {

struct Rect {
    Vec2 min{0, 0};
    Vec2 size{0, 0};

    Vec2 max() const { return min + size; }
    Vec2 centre() const { return min + size * 0.5f; }
    bool contains(Vec2 p) const {
        return p.x >= min.x && p.y >= min.y && p.x <= min.x + size.x && p.y <= min.y + size.y;
    }
    bool operator==(const Rect&) const = default;
};

class RectTransform : public Component {
    SKY_COMPONENT(RectTransform, Component)
  public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0, 0};
    Vec2 size{100, 100};

    static void reflect(Reflector<RectTransform>& r) {
        r.field("anchorMin", &RectTransform::anchorMin)
            .field("anchorMax", &RectTransform::anchorMax)
            .field("pivot", &RectTransform::pivot)
            .field("anchoredPosition", &RectTransform::anchoredPosition)
            .field("size", &RectTransform::size);
    }

    Rect rectIn(const Rect& parent) const;
    // Up to the nearest canvas (whose rectangle is its reference resolution, or `canvasSize` when given).
    Rect canvasRect(Vec2 canvasSize = {0, 0}) const;
};

}  // namespace sky
