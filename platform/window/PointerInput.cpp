#include "platform/window/PointerInput.h"

#include <iostream>

#include "platform/engine/core/Input.h"
#include "platform/engine/core/Object.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/Slider.h"
#include "platform/kits/input/Controls.h"

namespace sky {

namespace {

Vec2 canvasPos(const Handle<Component>& canvas, Vec2 pixel, Vec2 screen) {
    const auto* c = static_cast<const Canvas*>(canvas.get());
    return c ? c->screenToCanvas(pixel, screen) : pixel;
}

}  // namespace

PointerInput::Pointer* PointerInput::find(int64_t id) {
    for (Pointer& p : pointers_)
        if (p.used && p.id == id) return &p;
    return nullptr;
}

void PointerInput::down(Scene& scene, int64_t id, Vec2 pixel, Vec2 screen) {
    if (find(id)) return;
    Pointer* slot = nullptr;
    for (Pointer& p : pointers_)
        if (!p.used) {
            slot = &p;
            break;
        }
    if (!slot) return;  // more fingers than anyone plays with
    *slot = Pointer{id, true, false, {}, {}};
    Input::setPointerPosition({pixel.x, screen.y - pixel.y});
    UiRenderer::Hit hit;
    if (!ui_.hitTest(scene, pixel, screen, hit)) {
        slot->look = true;
        Input::setPointer(true);
        return;
    }
    if (!hit.widget) return;  // a panel swallows it
    slot->widget = Handle<Component>(hit.widget);
    slot->canvas = Handle<Component>(const_cast<Canvas*>(hit.canvas));
    if (auto* b = dynamic_cast<Button*>(hit.widget))
        b->press();
    else if (auto* j = dynamic_cast<Joystick*>(hit.widget))
        j->pointerDown(hit.canvasPos);
    else if (auto* v = dynamic_cast<VirtualButton*>(hit.widget))
        v->pointerDown(hit.canvasPos);
    else if (auto* s = dynamic_cast<Slider*>(hit.widget))
        s->pointerDown(hit.canvasPos);
}

void PointerInput::move(Scene&, int64_t id, Vec2 pixel, Vec2 delta, Vec2 screen) {
    Pointer* p = find(id);
    if (!p) return;
    if (p->look) {
        Input::movePointer(Vec2(delta.x, -delta.y) * kLookSpeed);
        Input::setPointerPosition({pixel.x, screen.y - pixel.y});
        return;
    }
    Component* w = p->widget.get();
    if (!w) return;
    const Vec2 pos = canvasPos(p->canvas, pixel, screen);
    if (auto* j = dynamic_cast<Joystick*>(w))
        j->drag(pos);
    else if (auto* s = dynamic_cast<Slider*>(w))
        s->drag(pos);
}

void PointerInput::up(Scene& scene, int64_t id, Vec2 pixel, Vec2 screen) {
    if (Pointer* p = find(id)) release(*p, &scene, pixel, screen, true);
}

void PointerInput::releaseAll() {
    for (Pointer& p : pointers_)
        if (p.used) release(p, nullptr, {}, {}, false);
}

void PointerInput::release(Pointer& p, Scene* scene, Vec2 pixel, Vec2 screen, bool click) {
    p.used = false;
    if (p.look) {
        Input::setPointer(false);
        return;
    }
    Component* w = p.widget.get();
    if (!w) return;
    if (auto* b = dynamic_cast<Button*>(w)) {
        b->release();
        // A tap counts when it ends over the button it began on.
        UiRenderer::Hit hit;
        if (click && scene && ui_.hitTest(*scene, pixel, screen, hit) && hit.widget == w) {
            const std::string path = b->object().path();
            if (b->click() && logClicks) std::cout << "ui: click " << path << std::endl;
        }
    } else if (auto* j = dynamic_cast<Joystick*>(w)) {
        j->pointerUp();
    } else if (auto* v = dynamic_cast<VirtualButton*>(w)) {
        v->pointerUp();
    } else if (auto* s = dynamic_cast<Slider*>(w)) {
        s->pointerUp();
    }
}

}  // namespace sky
