/*
 * Finds what is on screen, draws it and routes pointers to it. Painting, hit testing and listing
 * reachable widgets all use one walk with different visitors, so what is hit agrees with what is
 * drawn. The walk takes outermost canvases by sort order and puts dialogs off to the end. A
 * pressed pointer holds a slot until it lifts: it steers the camera, belongs to a widget, or is
 * swallowed. frame() uses the same reachability for the back key.
 */
#include "platform/engine/ui/UiSystem.h"

#include <algorithm>

#include "platform/engine/core/Input.h"
#include "platform/engine/core/Object.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/Modal.h"
#include "platform/engine/ui/Widget.h"

namespace sky {

namespace {

// Sizes a fixed array in walkObject(); further widgets on the same object are neither drawn nor
// hit.
constexpr int kMaxWidgetsPerObject = 8;

bool sizeOk(Vec2 screen) {
    return screen.x > 0 && screen.y > 0;
}

}  // namespace

// What a walk tells: each canvas as it begins, each dialog as it begins (over everything before it), and
// each laid-out object with its widgets.
struct UiSystem::Visitor {
    virtual ~Visitor() = default;
    virtual void canvas(const Canvas& /*c*/) {}
    virtual void modal(const Modal& /*m*/, const Canvas& /*c*/) {}
    virtual void object(const Object& o, const Rect& r, Widget* const* widgets, int count) = 0;
};

UiSystem::UiSystem(Scene& /*scene*/) : screen_(Canvas::kReference) {
    registered_.reserve(8);
    canvases_.reserve(8);
    deferred_.reserve(8);
}

UiSystem::~UiSystem() {
    // The camera's pointer does not outlive the screen it began on.
    for (Pointer& p : pointers_)
        if (p.used && p.look) Input::setPointer(false);
}

void UiSystem::add(Canvas& c) {
    // Adding a canvas twice must not list it twice, or it would be walked twice.
    for (const Handle<Canvas>& h : registered_)
        if (h.get() == &c) return;
    registered_.emplace_back(&c);
    dirty_ = true;
}

void UiSystem::remove(Canvas& c) {
    // Also sweeps out handles whose canvas no longer exists.
    std::erase_if(registered_, [&](const Handle<Canvas>& h) { return !h || h.get() == &c; });
    dirty_ = true;
}

void UiSystem::gather() {
    // The list is rebuilt at most once a frame unless a canvas joined or left, so a sortOrder
    // changed after that takes effect in the next frame.
    if (!dirty_ && gatheredFrame_ == Time::frameCount()) return;
    dirty_ = false;
    gatheredFrame_ = Time::frameCount();
    canvases_.clear();
    for (const Handle<Canvas>& h : registered_) {
        const Canvas* c = h.get();
        if (!c || !c->isActiveAndEnabled()) continue;
        bool nested = false;  // a canvas inside another is drawn as part of it
        // Checking enabled() is enough for the outer canvas: its object must be active, or the
        // inner one would have failed the test above.
        for (const Object* p = c->object().parent(); p && !nested; p = p->parent())
            if (const Canvas* outer = p->getComponent<Canvas>(); outer && outer->enabled()) nested = true;
        if (nested) continue;
        // Insertion keeps equal sort orders in the order they appeared, without allocating.
        auto at =
            std::upper_bound(canvases_.begin(), canvases_.end(), c,
                             [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
        canvases_.insert(at, c);
    }
}

void UiSystem::walk(Visitor& v, Vec2 screen) {
    gather();
    deferred_.clear();
    for (const Canvas* c : canvases_) {
        if (!c->isActiveAndEnabled()) continue;  // hidden earlier this frame
        v.canvas(*c);
        // The root is the canvas's size in this window, not its reference: 3840 x 540 at scale 1
        // lays out over 3840 x 540 units, so anchors reach the window's edges.
        const Rect root{{0, 0}, c->sizeFor(screen)};
        for (const Object* ch : c->object().children()) walkObject(v, *ch, *c, root, false);
    }
    // Dialogs last; one met inside another joins the end, so it is drawn over the one holding it.
    for (size_t i = 0; i < deferred_.size(); ++i) {
        // Copied because walking the dialog can append to deferred_ and move its storage; the loop
        // reads size() anew for the same reason.
        const Deferred d = deferred_[i];
        v.modal(*d.modal, *d.canvas);
        walkObject(v, *d.object, *d.canvas, d.parent, true);
    }
}

void UiSystem::walkObject(Visitor& v, const Object& o, const Canvas& c, const Rect& parent, bool modalRoot) {
    // The object's own flag is enough, as the walk came down through active parents.
    if (!o.activeSelf()) return;
    const RectTransform* rt = nullptr;
    const Modal* modal = nullptr;
    bool isCanvas = false;
    Widget* widgets[kMaxWidgetsPerObject];
    int count = 0;
    static const ClassInfo& widgetClass = ClassInfo::of<Widget>();
    static const ClassInfo& rectClass = ClassInfo::of<RectTransform>();
    static const ClassInfo& modalClass = ClassInfo::of<Modal>();
    static const ClassInfo& canvasClass = ClassInfo::of<Canvas>();
    for (const auto& comp : o.components()) {
        if (!comp->enabled()) continue;
        const ClassInfo& ci = comp->classInfo();
        // These three are matched by exact class, while widgets are matched with isA() so that
        // derived ones such as Button and Image are found.
        if (&ci == &rectClass)
            rt = static_cast<const RectTransform*>(comp.get());
        else if (&ci == &modalClass)
            modal = static_cast<const Modal*>(comp.get());
        else if (&ci == &canvasClass)
            isCanvas = true;
        else if (count < kMaxWidgetsPerObject && ci.isA(widgetClass))
            widgets[count++] = static_cast<Widget*>(comp.get());
    }
    // The parent's rectangle is saved so the dialog is laid out as if in place. modalRoot marks
    // the second visit; without it the dialog would be put off again without end.
    if (modal && !modalRoot) {
        deferred_.push_back({&o, &c, modal, parent});
        return;
    }
    // Objects without a RectTransform pass their parent's rectangle through; a nested canvas fills it.
    const bool laidOut = rt || isCanvas;
    // A nested canvas takes the whole parent rectangle, even if it has a RectTransform.
    const Rect r = rt && !isCanvas ? rt->rectIn(parent) : parent;
    if (laidOut && count > 0) v.object(o, r, widgets, count);
    // Children start with modalRoot false, so a dialog inside this one is deferred in its turn.
    for (const Object* ch : o.children()) walkObject(v, *ch, c, r, false);
}

void UiSystem::paint(Painter& p, Vec2 screen) {
    if (!sizeOk(screen)) return;
    screen_ = screen;
    struct PaintVisitor : Visitor {
        Painter& p;
        Vec2 screen;
        PaintVisitor(Painter& painter, Vec2 s) : p(painter), screen(s) {}
        void canvas(const Canvas& c) override { p.beginCanvas(c, screen); }
        void modal(const Modal& m, const Canvas& c) override {
            p.dim(m.dim);
            // The dialog may belong to a different canvas from the one walked last, so the
            // painter's scale and origin are set again.
            p.beginCanvas(c, screen);
        }
        void object(const Object&, const Rect& r, Widget* const* w, int n) override {
            float tint = 1.f;
            // The lowest tint goes to all widgets of the object: a Button with interactable off
            // returns 0.45, which darkens the Image beside it.
            for (int i = 0; i < n; ++i) tint = std::min(tint, w[i]->tint());
            for (int i = 0; i < n; ++i) w[i]->paint(p, r, tint);
        }
    } v(p, screen);
    walk(v, screen);
}

bool UiSystem::hitTest(Vec2 pixel, Vec2 screen, Hit& out) {
    out = Hit{};
    if (!sizeOk(screen)) return false;
    // Remembered for reachable() and frame(), which are given no screen size.
    screen_ = screen;
    // Later drawn is on top, so the last thing under the pixel wins; a dialog covers all before it.
    struct HitVisitor : Visitor {
        Vec2 pixel, screen, pos{0, 0};
        const Canvas* current = nullptr;
        Hit hit;
        bool any = false;
        void canvas(const Canvas& c) override {
            current = &c;
            pos = c.screenToCanvas(pixel, screen);
        }
        void modal(const Modal&, const Canvas& c) override {
            canvas(c);
            // A hit with no widget: a tap outside the dialog's own widgets stops here instead of
            // reaching what is behind.
            hit = Hit{nullptr, const_cast<Canvas*>(&c), pos, {}};
            any = true;
        }
        void object(const Object&, const Rect& r, Widget* const* w, int n) override {
            if (!r.contains(pos)) return;
            Widget* taker = nullptr;
            bool blocks = false;
            for (int i = 0; i < n; ++i) {
                // With several takers on one object, the last in component order gets the pointer.
                if (w[i]->takesPointer()) taker = w[i];
                blocks = blocks || w[i]->blocksPointer();
            }
            if (!taker && !blocks) return;
            // A blocking image without a taker still replaces the earlier hit, with a null widget,
            // so a panel covers the buttons beneath it.
            hit = Hit{taker, const_cast<Canvas*>(current), pos, r};
            any = true;
        }
    } v;
    v.pixel = pixel;
    v.screen = screen;
    walk(v, screen);
    out = v.hit;
    return v.any;
}

UiSystem::Pointer* UiSystem::find(int64_t id) {
    for (Pointer& p : pointers_)
        if (p.used && p.id == id) return &p;
    return nullptr;
}

bool UiSystem::pointerHeld(int64_t id) const {
    for (const Pointer& p : pointers_)
        if (p.used && p.id == id) return true;
    return false;
}

Vec2 UiSystem::pointerPosition(int64_t id) const {
    for (const Pointer& p : pointers_)
        if (p.used && p.id == id) return p.last;
    return {0, 0};
}

// Claims a free slot and decides what the pointer does until it lifts. An id already held is
// ignored, so a repeated press cannot start a second hold.
void UiSystem::pointerDown(int64_t id, Vec2 pixel, Vec2 screen) {
    if (find(id) || !sizeOk(screen)) return;
    Pointer* slot = nullptr;
    for (Pointer& p : pointers_)
        if (!p.used) {
            slot = &p;
            break;
        }
    if (!slot) return;  // more fingers than anyone plays with
    *slot = Pointer{};
    slot->id = id;
    slot->used = true;
    slot->last = pixel;
    // Input takes y upwards from the bottom, while window pixels run down from the top: y 100 in a
    // window 1080 high becomes 980.
    Input::setPointerPosition({pixel.x, screen.y - pixel.y});
    Hit hit;
    if (!hitTest(pixel, screen, hit)) {
        slot->look = true;
        Input::setPointer(true);
        return;
    }
    // The slot stays in use with no widget, so this pointer's later moves and its lift do nothing.
    // The same holds when the widget refuses the press below.
    if (!hit.widget) return;  // a panel or a dialog swallows it
    if (!hit.widget->pointerDown(PointerEvent{hit.pos, hit.rect, true})) return;
    slot->widget = Handle<Widget>(hit.widget);
    slot->canvas = Handle<Canvas>(hit.canvas);
    slot->rect = hit.rect;
}

void UiSystem::pointerMove(int64_t id, Vec2 pixel, Vec2 screen) {
    Pointer* p = find(id);
    if (!p || !sizeOk(screen)) return;
    // Measured from the last position, which is updated at once so that the next move counts its
    // own distance alone.
    const Vec2 delta = pixel - p->last;
    p->last = pixel;
    if (p->look) {
        Input::movePointer(Vec2(delta.x, -delta.y) * kLookSpeed);
        Input::setPointerPosition({pixel.x, screen.y - pixel.y});
        return;
    }
    // Either may have gone since the press; the drag is then dropped, but the slot stays held
    // until the pointer lifts.
    Widget* w = p->widget.get();
    const Canvas* c = p->canvas.get();
    if (!w || !c) return;
    w->pointerDrag(PointerEvent{c->screenToCanvas(pixel, screen), p->rect, true});
}

Widget* UiSystem::pointerUp(int64_t id, Vec2 pixel, Vec2 screen) {
    Pointer* p = find(id);
    if (!p) return nullptr;
    Widget* acted = nullptr;
    release(*p, true, pixel, screen, &acted);
    return acted;
}

// Ends the held pointers as cancelled, not tapped: a Button gets its release but no click.
void UiSystem::releaseAll() {
    for (Pointer& p : pointers_)
        if (p.used) release(p, false, {}, {}, nullptr);
}

void UiSystem::release(Pointer& p, bool tap, Vec2 pixel, Vec2 screen, Widget** acted) {
    // Cleared before any widget is called, so a binding that leads back to releaseAll() does not
    // release this pointer a second time.
    p.used = false;
    if (p.look) {
        Input::setPointer(false);
        return;
    }
    Widget* w = p.widget.get();
    if (!w) return;
    if (!tap || !sizeOk(screen)) {
        w->pointerCancel();
        return;
    }
    // A tap counts when it lifts over the widget it began on, with nothing come in front of it since.
    Hit hit;
    // Tested afresh at the lifting point, because the screen may have changed during the hold; a
    // dialog opened meanwhile makes this false.
    const bool over = hitTest(pixel, screen, hit) && hit.widget == w;
    const Canvas* c = p.canvas.get();
    const Vec2 pos = c ? c->screenToCanvas(pixel, screen) : hit.pos;
    // pointerUp() runs even when the pointer has slid off, so a held button lets go; acted is set
    // just when the widget reports a tap.
    if (w->pointerUp(PointerEvent{pos, p.rect, over}) && acted) *acted = w;
}

void UiSystem::forEachReachable(Vec2 screen,
                                const std::function<void(Widget&, Vec2 topLeft, Vec2 bottomRight)>& fn) {
    if (!sizeOk(screen)) return;
    struct Found {
        Widget* widget;
        const Canvas* canvas;
        Rect rect;
    };
    struct ListVisitor : Visitor {
        std::vector<Found> found;
        const Canvas* current = nullptr;
        void canvas(const Canvas& c) override { current = &c; }
        void modal(const Modal&, const Canvas& c) override {
            current = &c;
            found.clear();  // behind a dialog nothing is reachable
        }
        void object(const Object&, const Rect& r, Widget* const* w, int n) override {
            for (int i = 0; i < n; ++i)
                if (w[i]->takesPointer()) found.push_back({w[i], current, r});
        }
    } v;
    walk(v, screen);
    // The hit tests wait until the listing is done, because hitTest() runs a walk of its own that
    // clears and refills deferred_.
    for (const Found& f : v.found) {
        // The top edge is the larger y in canvas units but the smaller one in pixels, so the
        // top-left corner pairs min x with max y.
        const Vec2 tl = f.canvas->canvasToScreen({f.rect.min.x, f.rect.max().y}, screen);
        const Vec2 br = f.canvas->canvasToScreen({f.rect.max().x, f.rect.min.y}, screen);
        Hit hit;
        // The centre stands for the whole widget: if something else is on top there, the widget is
        // left out even when its edges show.
        if (hitTest((tl + br) * 0.5f, screen, hit) && hit.widget == f.widget) fn(*f.widget, tl, br);
    }
}

bool UiSystem::reachable(const Widget& w) {
    Vec2 tl, br;
    if (!w.isActiveAndEnabled() || !screenRect(w.object(), screen_, tl, br)) return false;
    Hit hit;
    return hitTest((tl + br) * 0.5f, screen_, hit) && hit.widget == &w;
}

// Works from the object alone, without a walk, so it says where the object would be, not whether
// it is visible. On false the two corners are left unchanged.
bool UiSystem::screenRect(const Object& o, Vec2 screen, Vec2& topLeft, Vec2& bottomRight) {
    const RectTransform* rt = o.getComponent<RectTransform>();
    const Canvas* canvas = o.getComponentInParent<Canvas>();
    if (!rt || !canvas) return false;
    const Rect r = rt->canvasRect(canvas->sizeFor(screen));
    topLeft = canvas->canvasToScreen({r.min.x, r.max().y}, screen);
    bottomRight = canvas->canvasToScreen({r.max().x, r.min.y}, screen);
    return true;
}

void UiSystem::frame(float) {
    if (!Input::backKeyDown()) return;
    Button* front = nullptr;
    forEachReachable(screen_, [&](Widget& w, Vec2, Vec2) {
        if (w.classInfo().isA(ClassInfo::of<Button>())) {
            auto& b = static_cast<Button&>(w);
            // Widgets come in drawing order, so the last match is the front-most. usable() is
            // needed because a greyed button still takes pointers and so is listed.
            if (b.backKey && b.usable()) front = &b;
        }
    });
    if (!front) return;
    Input::useKeyRelease(Key::Escape);
    // Clicked after the listing has ended, so bindings that open or close panels do not change the
    // hierarchy in the middle of a walk.
    front->click();
}

}  // namespace sky
