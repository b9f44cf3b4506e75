#pragma once
// PointerInput: the mouse and every touching finger, each its own pointer, passed as window pixels to the
// scene's UiSystem, which routes them to the widgets (or the camera) as it does the console's `touch`.
#include <cstdint>

#include "platform/engine/core/Types.h"

namespace sky {

class Scene;

class PointerInput {
  public:
    static constexpr int64_t kMouse = -1;

    bool logClicks = false;  // "ui: click /Path" on standard output

    void down(Scene& scene, int64_t id, Vec2 pixel, Vec2 screen);
    void move(Scene& scene, int64_t id, Vec2 pixel, Vec2 screen);
    void up(Scene& scene, int64_t id, Vec2 pixel, Vec2 screen);
    void releaseAll(Scene* scene);  // the window loses focus
};

}  // namespace sky
