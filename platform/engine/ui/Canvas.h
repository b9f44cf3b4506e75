#pragma once
// Canvas: the root of a screen of widgets (a control screen, a shop, a panel set). Widgets below it lay out
// in canvas units against its reference resolution, landscape; the window scales the canvas to its size
// and draws canvases by sort order, higher on top.
//
//   referenceResolution   the canvas size the layout is written for (1920 x 1080)
//   sortOrder             drawing and hit-test order between canvases; higher is on top
//   match                 how the scale follows the window: 0 by width, 1 by height, between blended
//   scaleFor(screen)      canvas units to pixels for a window of that size
//   sizeFor(screen)       the canvas's size in canvas units in that window (the reference when it fits)
//   rect()                the canvas rectangle at its reference resolution
//   screenToCanvas / canvasToScreen   between window pixels (top-left origin, y down) and canvas units
#include "platform/engine/ui/RectTransform.h"

namespace sky {

class Canvas : public Component {
    SKY_COMPONENT(Canvas, Component)
  public:
    static inline const Vec2 kReference{1920, 1080};

    Vec2 referenceResolution = kReference;
    int sortOrder = 0;
    float match = 0.5f;

    static void reflect(Reflector<Canvas>& r) {
        r.field("referenceResolution", &Canvas::referenceResolution)
            .field("sortOrder", &Canvas::sortOrder)
            .field("match", &Canvas::match);
    }

    float scaleFor(Vec2 screen) const;
    Vec2 sizeFor(Vec2 screen) const { return screen / scaleFor(screen); }
    Rect rect() const { return Rect{{0, 0}, referenceResolution}; }
    Vec2 screenToCanvas(Vec2 pixel, Vec2 screen) const;
    Vec2 canvasToScreen(Vec2 point, Vec2 screen) const;

    void onEnable() override;  // joins its scene's UiSystem
    void onDisable() override;
};

}  // namespace sky
