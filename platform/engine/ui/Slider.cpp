/*
 * Holds a number within a range and lets a pointer drag it along a track. The value setters end in
 * apply(), which limits and rounds the value and runs the bindings when it changed. A press starts
 * a drag; the position becomes a fraction of the track, which goes through setNormalizedValue() to
 * the same apply().
 */
#include "platform/engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/core/Scene.h"
#include "platform/engine/ui/RectTransform.h"

namespace sky {

void Slider::setMinValue(float v) {
    if (std::isnan(v)) return;
    min_ = v;
    // Applying the old value again pulls it inside the new range, which can itself run the change
    // bindings.
    apply(value_, true);
}

void Slider::setMaxValue(float v) {
    if (std::isnan(v)) return;
    max_ = v;
    apply(value_, true);
}

void Slider::setWholeNumbers(bool on) {
    whole_ = on;
    apply(value_, true);
}

float Slider::normalizedValue() const {
    // Equal ends would divide by zero. A reversed range works: from 10 to 0, value 4 gives -6 /
    // -10 = 0.6.
    return max_ == min_ ? 0.f : std::clamp((value_ - min_) / (max_ - min_), 0.f, 1.f);
}

void Slider::setNormalizedValue(float t) {
    if (std::isnan(t)) return;
    setValue(min_ + (max_ - min_) * std::clamp(t, 0.f, 1.f));
}

void Slider::apply(float v, bool notify) {
    if (std::isnan(v)) return;
    // The ends are sorted first because std::clamp needs its lower limit no greater than its upper
    // one, and the range may be reversed.
    v = std::clamp(v, std::min(min_, max_), std::max(min_, max_));
    if (whole_) v = std::round(v);
    if (v == value_) return;
    // Stored before the bindings run, so a binding that sets the same value again stops at the
    // test above.
    value_ = v;
    // Not while a scene file is being read: the bindings' targets may not exist yet.
    if (notify && object().scene().live() && !object().isTemplate())
        changed_.run(*this, "onValueChanged", onValueChanged, Value(value_));
}

bool Slider::pointerDown(Vec2 canvasPos) {
    if (!interactable || !isActiveAndEnabled() || !getComponent<RectTransform>()) return false;
    dragging_ = true;
    drag(canvasPos);
    return true;
}

bool Slider::pointerDown(const PointerEvent& e) {
    if (!interactable || !isActiveAndEnabled()) return true;  // held, so the tap goes nowhere else
    // Keeps the rectangle from the press, so later moves are measured against the track where the
    // drag began.
    rect_ = e.rect;
    haveRect_ = true;
    dragging_ = true;
    drag(e.pos);
    return true;
}

void Slider::pointerDrag(const PointerEvent& e) {
    drag(e.pos);
}

bool Slider::pointerUp(const PointerEvent&) {
    pointerUp();
    return false;  // a drag, never a tap
}

void Slider::drag(Vec2 canvasPos) {
    const RectTransform* rt = haveRect_ ? nullptr : getComponent<RectTransform>();
    if (!dragging_ || (!rt && !haveRect_)) return;
    const Rect r = haveRect_ ? rect_ : rt ? rt->canvasRect() : Rect{};
    bool across = direction == LeftToRight || direction == RightToLeft;
    float span = across ? r.size.x : r.size.y;
    if (span <= 0) return;
    float t = across ? (canvasPos.x - r.min.x) / span : (canvasPos.y - r.min.y) / span;
    // On a RightToLeft track from x 100 to 300, a pointer at 150 gives 0.25, turned here into
    // 0.75.
    if (direction == RightToLeft || direction == TopToBottom) t = 1 - t;
    setNormalizedValue(t);
}

void Slider::paint(Painter& p, const Rect& r, float tint) const {
    const float dim = (interactable ? 1.f : 0.5f) * tint;
    const float t = normalizedValue();
    p.rect(r, Vec4(0.15f, 0.15f, 0.2f, 0.8f));
    Rect fill = r;
    Vec2 handle = r.centre();
    switch (direction) {
        case RightToLeft:
            // The width is cut first, since the left edge is worked out from it; the handle then
            // sits on the moving edge.
            fill.size.x *= t, fill.min.x = r.max().x - fill.size.x, handle.x = fill.min.x;
            break;
        case BottomToTop:
            fill.size.y *= t, handle.y = fill.max().y;
            break;
        case TopToBottom:
            fill.size.y *= t, fill.min.y = r.max().y - fill.size.y, handle.y = fill.min.y;
            break;
        default:
            fill.size.x *= t, handle.x = fill.max().x;
            break;
    }
    p.rect(fill, Vec4(0.3f * dim, 0.6f * dim, 1.f * dim, 0.9f));
    p.circle(handle, std::min(r.size.x, r.size.y) * 0.6f, Vec4(dim, dim, dim, 1));
}

SKY_REGISTER(Slider)

}  // namespace sky
