/*
 * Keeps the points, widths and colours of a polyline and opens them to reflection; the drawing is
 * done elsewhere. Enabling puts the component on one shared list and disabling takes it off, so a
 * walk over that list meets just the enabled lines.
 */
#include "platform/engine/fx/LineRenderer.h"

#include <string>

#include "platform/engine/core/Log.h"

namespace sky {

void LineRenderer::reflect(Reflector<LineRenderer>& r) {
    r.property("positions", &LineRenderer::positions, &LineRenderer::setPositions)
        .property("positionCount", &LineRenderer::positionCount, &LineRenderer::setPositionCount)
        .field("useWorldSpace", &LineRenderer::useWorldSpace)
        .field("loop", &LineRenderer::loop)
        .field("startWidth", &LineRenderer::startWidth)
        .field("endWidth", &LineRenderer::endWidth)
        .property("width", &LineRenderer::width, &LineRenderer::setWidth)
        .field("startColor", &LineRenderer::startColor)
        .field("endColor", &LineRenderer::endColor)
        .property("color", &LineRenderer::color, &LineRenderer::setColor);
}

// Shrinking drops points from the end and growing keeps the old ones: going from 2 to 4 leaves
// points 0 and 1 alone and adds two at (0, 0, 0). The sign test must precede the cast, since -1 as
// size_t is a huge size.
void LineRenderer::setPositionCount(int n) {
    if (n < 0) {
        Log::error("LineRenderer on '" + object().path() + "': positionCount " + std::to_string(n) +
                   " refused, it cannot be negative");
        return;
    }
    points_.resize(static_cast<size_t>(n), Vec3(0));
}

Vec3 LineRenderer::position(int i) const {
    return i >= 0 && i < positionCount() ? points_[static_cast<size_t>(i)] : Vec3(0);
}

void LineRenderer::setPosition(int i, Vec3 p) {
    if (i < 0 || i >= positionCount()) {
        Log::error("LineRenderer on '" + object().path() + "': setPosition " + std::to_string(i) +
                   " refused, the line has " + std::to_string(positionCount()) + " points");
        return;
    }
    points_[static_cast<size_t>(i)] = p;
}

// An index outside the list becomes (0, 0, 0) before the transform, so with useWorldSpace off it
// gives the object's own origin.
Vec3 LineRenderer::worldPosition(int i) const {
    Vec3 p = position(i);
    return useWorldSpace ? p : object().transformPoint(p);
}

LineRenderer::List& LineRenderer::enabledList() {
    static List list;
    return list;
}

void LineRenderer::onEnable() {
    enabledList().add(*this);
}

void LineRenderer::onDisable() {
    enabledList().remove(*this);
}

SKY_REGISTER(LineRenderer)

}  // namespace sky
