/*
 * Turns the pointer's offset from a centre into two axis values. A press fixes the centre and
 * counts as the first drag; a drag goes through setValue(), which limits the length, and feed()
 * writes the result to Input.
 */
#include "platform/kits/input/Joystick.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/core/Input.h"
#include "platform/engine/ui/RectTransform.h"

namespace sky {

void Joystick::setValue(Vec2 v) {
    // A NaN would also fail the length test below and reach the axes.
    if (std::isnan(v.x) || std::isnan(v.y) || !isActiveAndEnabled()) return;
    float len = glm::length(v);
    // Scaling the pair keeps its direction: with a range of 100, an offset of (300, 400) gives (3,
    // 4), length 5, and so (0.6, 0.8).
    value_ = len > 1 ? v / len : v;
    feed();
}

void Joystick::resetToZero() {
    // Set directly, since setValue() refuses while the stick is inactive and onDisable() still
    // needs the axes zeroed.
    value_ = {0, 0};
    feed();
}

bool Joystick::pointerDown(Vec2 canvasPos) {
    if (!isActiveAndEnabled()) return false;
    const RectTransform* rt = getComponent<RectTransform>();
    centre_ = rt ? rt->canvasRect().centre() : canvasPos;
    dragging_ = true;
    drag(canvasPos);
    return true;
}

bool Joystick::pointerDown(const PointerEvent& e) {
    if (!isActiveAndEnabled()) return false;
    centre_ = e.rect.centre();
    dragging_ = true;
    drag(e.pos);
    return true;
}

void Joystick::paint(Painter& p, const Rect& r, float) const {
    const Vec2 c = r.centre();
    const float ring = std::min(r.size.x, r.size.y) * 0.5f;
    p.circle(c, ring, Vec4(1, 1, 1, 0.55f), 3.f);
    p.circle(c + handleOffset(), ring * 0.4f, Vec4(1, 1, 1, dragging_ ? 0.86f : 0.6f));
}

void Joystick::drag(Vec2 canvasPos) {
    if (!dragging_) return;
    setValue(handleRange > 0 ? (canvasPos - centre_) / handleRange : Vec2{0, 0});
}

void Joystick::pointerUp() {
    if (!dragging_) return;
    dragging_ = false;
    resetToZero();
}

void Joystick::onDisable() {
    // A hidden stick holds nothing: what reads its axes sees them still.
    dragging_ = false;
    resetToZero();
}

void Joystick::feed() {
    if (!horizontalAxis.empty()) Input::setAxis(horizontalAxis, value_.x);
    if (!verticalAxis.empty()) Input::setAxis(verticalAxis, value_.y);
}

SKY_REGISTER(Joystick)

}  // namespace sky
