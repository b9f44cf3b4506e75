#pragma once
// UiSystem: a scene's screens of widgets, what is drawn where and what a finger meets. The window and the
// console's `touch` both come through here, so a script taps exactly what a player would.
//
//   canvases    enabled canvases register themselves; gathered and sorted once a frame (sort order, then
//               the order they appeared), nested canvases belong to the one above them
//   paint       every canvas in order, each object's rectangle laid out once and passed down to its
//               children; dialogs (Modal) after everything, each over a dimmed screen
//   hitTest     the widget on top at a window pixel: the last drawn there that takes or blocks pointers;
//               while a dialog is shown nothing behind it is reachable
//   pointers    down / move / up by pointer id (the mouse, each finger, a script's finger): a pointer
//               belongs to the widget it lands on until it lifts; one that lands on nothing turns the
//               camera (Input's pointer and "Mouse X" / "Mouse Y")
//   back key    Escape taps the front-most reachable button marked `backKey` (Back, Close, No, OK) and
//               uses up the key's release, so a screen's own back handling does not act twice
//   reachable   the widgets a tap at their centre would reach (for tools and tests)
//
// Window pixels have their origin at the top left, y down; `screen` is the window's size in pixels. A
// script's canvas coordinates are window pixels of a 1920 x 1080 screen.
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/engine/core/Handle.h"
#include "platform/engine/core/Scene.h"
#include "platform/engine/ui/Painter.h"
#include "platform/engine/ui/RectTransform.h"

namespace sky {

class Canvas;
class Modal;
class Widget;

class UiSystem : public SceneSystem {
  public:
    static constexpr int kMaxPointers = 10;
    static constexpr float kLookSpeed = 0.1f;  // pointer pixels to look-axis units

    struct Hit {
        Widget* widget = nullptr;  // null: a panel or a dialog swallows it
        Canvas* canvas = nullptr;
        Vec2 pos{0, 0};  // in that canvas's units
        Rect rect;       // the widget's rectangle there
    };

    explicit UiSystem(Scene& scene);
    ~UiSystem() override;

    // ---- canvases (Canvas registers itself)
    void add(Canvas& c);
    void remove(Canvas& c);

    // ---- drawing: canvases and dialogs; the painter hears which canvas each part belongs to
    void paint(Painter& p, Vec2 screen);

    // ---- what a pointer meets; false when nothing is there (the camera's area)
    bool hitTest(Vec2 pixel, Vec2 screen, Hit& out);

    // ---- pointers; up() returns the widget whose tap acted (a button clicked), else null
    void pointerDown(int64_t id, Vec2 pixel, Vec2 screen);
    void pointerMove(int64_t id, Vec2 pixel, Vec2 screen);
    Widget* pointerUp(int64_t id, Vec2 pixel, Vec2 screen);
    void releaseAll();
    bool pointerHeld(int64_t id) const;
    Vec2 pointerPosition(int64_t id) const;  // where a held pointer last was, in window pixels

    // ---- reachable widgets that take pointers, in drawing order, with their rectangles in window pixels
    // (top-left and bottom-right)
    void forEachReachable(Vec2 screen,
                          const std::function<void(Widget&, Vec2 topLeft, Vec2 bottomRight)>& fn);
    // Whether a tap at the widget's centre would reach it now (on the last screen size seen): not hidden,
    // not behind a dialog or a panel drawn over it. Keyboard shortcuts to buttons ask this too.
    bool reachable(const Widget& w);
    // A UI object's rectangle in window pixels; false when it has no RectTransform under a canvas.
    static bool screenRect(const Object& o, Vec2 screen, Vec2& topLeft, Vec2& bottomRight);

    void frame(float dt) override;  // the back key
    const char* name() const override { return "UiSystem"; }

  private:
    struct Pointer {
        int64_t id = 0;
        bool used = false;
        bool look = false;
        Handle<Widget> widget;
        Handle<Canvas> canvas;
        Rect rect;
        Vec2 last{0, 0};
    };
    struct Deferred {
        const Object* object;
        const Canvas* canvas;
        const Modal* modal;
        Rect parent;
    };
    struct Visitor;

    void gather();
    void walk(Visitor& v, Vec2 screen);
    void walkObject(Visitor& v, const Object& o, const Canvas& c, const Rect& parent, bool modalRoot);
    Pointer* find(int64_t id);
    void release(Pointer& p, bool tap, Vec2 pixel, Vec2 screen, Widget** acted);

    std::vector<Handle<Canvas>> registered_;
    std::vector<const Canvas*> canvases_;  // this frame's, sorted; capacity kept
    std::vector<Deferred> deferred_;       // the dialogs met while walking; capacity kept
    int64_t gatheredFrame_ = -1;
    bool dirty_ = true;
    Vec2 screen_;  // the last screen seen, for the back key
    Pointer pointers_[kMaxPointers];
};

}  // namespace sky
