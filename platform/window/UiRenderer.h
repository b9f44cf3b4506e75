#pragma once
// UiRenderer: draws a scene's canvases with Dear ImGui (the background draw list, under the overlays) and
// finds the widget under a window pixel. Canvases lay out at their reference size scaled to the window
// (Canvas::sizeFor), in sort order; inside one, later objects in the hierarchy draw on top and so are hit
// first.
//
// Drawn: images (colour, fill method and amount), texts (size, colour, alignment), buttons dimmed when they
// are not usable, sliders (track, fill, handle), joysticks (ring and handle).
#include <vector>

#include "platform/engine/core/Handle.h"
#include "platform/engine/core/Types.h"
#include "platform/engine/ui/RectTransform.h"

struct ImDrawList;
struct ImFont;

namespace sky {

class Scene;
class Object;
class Canvas;
class Component;

class UiRenderer {
  public:
    struct Hit {
        Component* widget = nullptr;  // Button, Joystick, VirtualButton or Slider; null: a blocking image
        const Canvas* canvas = nullptr;
        Vec2 canvasPos{0, 0};  // the pixel in that canvas's units
    };

    void setFont(ImFont* font) { font_ = font; }
    void draw(const Scene& scene, Vec2 screen);
    // False when the pixel (top-left origin) is over no widget nor any image that catches pointers.
    bool hitTest(const Scene& scene, Vec2 pixel, Vec2 screen, Hit& out);
    // A widget's rectangle in window pixels, top-left and bottom-right; false without a RectTransform or
    // canvas above it.
    static bool screenRect(const Object& o, Vec2 screen, Vec2& topLeft, Vec2& bottomRight);

  private:
    void gather(const Scene& scene);
    void gatherFrom(const Object& o);
    void drawObject(const Object& o, const Canvas& canvas, Vec2 screen, ImDrawList& dl);
    void hitObject(const Object& o, const Canvas& canvas, Vec2 canvasPos, Vec2 canvasSize, Hit& out,
                   bool& any);

    std::vector<const Canvas*> canvases_;  // refilled each call, kept for its capacity
    ImFont* font_ = nullptr;
};

}  // namespace sky
