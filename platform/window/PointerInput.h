#pragma once
// PointerInput: the mouse and every touching finger, each its own pointer, routed to the widget it first
// lands on: buttons press on the way down and click on release over them, joysticks and sliders follow the
// drag, virtual buttons hold while touched. Several pointers act at once (a stick and a button). A pointer
// that lands on no widget turns the camera ("Mouse X" / "Mouse Y" through Input::movePointer).
#include <cstdint>
#include <string>

#include "platform/engine/core/Handle.h"
#include "platform/engine/core/Types.h"
#include "platform/window/UiRenderer.h"

namespace sky {

class Scene;
class Component;

class PointerInput {
  public:
    static constexpr int64_t kMouse = -1;
    static constexpr int kMaxPointers = 10;
    static constexpr float kLookSpeed = 0.1f;  // pointer pixels to look axis units

    explicit PointerInput(UiRenderer& ui) : ui_(ui) {}
    bool logClicks = false;  // "ui: click /Path" on standard output

    void down(Scene& scene, int64_t id, Vec2 pixel, Vec2 screen);
    void move(Scene& scene, int64_t id, Vec2 pixel, Vec2 delta, Vec2 screen);
    void up(Scene& scene, int64_t id, Vec2 pixel, Vec2 screen);
    void releaseAll();  // the scene changes, or the window loses focus

  private:
    struct Pointer {
        int64_t id = 0;
        bool used = false;
        bool look = false;  // turning the camera
        Handle<Component> widget;
        Handle<Component> canvas;
    };
    Pointer* find(int64_t id);
    void release(Pointer& p, Scene* scene, Vec2 pixel, Vec2 screen, bool click);

    UiRenderer& ui_;
    Pointer pointers_[kMaxPointers];
};

}  // namespace sky
