/*
 * Resolves a widget's rectangle by climbing to the nearest canvas, then applying anchors, offset
 * and size to each laid-out parent's rectangle on the way back down.
 */
#include "platform/engine/ui/RectTransform.h"

#include "platform/engine/ui/Canvas.h"

namespace sky {

Rect RectTransform::rectIn(const Rect& parent) const {
    Vec2 lo = parent.min + anchorMin * parent.size;
    Vec2 hi = parent.min + anchorMax * parent.size;
    // Anchors 0 and 1 in a parent 1000 wide from x 0, with size -40, give 960; at pivot 0.5 and no
    // offset the pivot sits at 500, so the left edge is 20.
    Vec2 sz = hi - lo + size;
    Vec2 pivotAt = lo + (hi - lo) * pivot + anchoredPosition;
    return Rect{pivotAt - sz * pivot, sz};
}

Rect RectTransform::canvasRect(Vec2 canvasSize) const {
    auto root = [&](const Canvas& c) { return canvasSize.x > 0 ? Rect{{0, 0}, canvasSize} : c.rect(); };
    if (const Canvas* c = getComponent<Canvas>()) return root(*c);  // a canvas fills itself
    // Objects without a RectTransform in between pass their parent's rectangle through.
    for (const Object* p = object().parent(); p; p = p->parent()) {
        if (const Canvas* c = p->getComponent<Canvas>()) return rectIn(root(*c));
        if (const RectTransform* rt = p->getComponent<RectTransform>())
            return rectIn(rt->canvasRect(canvasSize));
    }
    return rectIn(Rect{{0, 0}, canvasSize.x > 0 ? canvasSize : Canvas::kReference});
}

SKY_REGISTER(RectTransform)

}  // namespace sky
