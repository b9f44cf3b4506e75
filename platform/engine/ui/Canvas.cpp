/*
 * Maps between window pixels and canvas units through one scale factor shared by both axes, and
 * enters or removes the canvas in its scene's UiSystem as it is enabled or disabled. The two
 * conversions flip y and undo each other for the same screen size.
 */
#include "platform/engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/core/Scene.h"
#include "platform/engine/ui/UiSystem.h"

namespace sky {

float Canvas::scaleFor(Vec2 screen) const {
    if (screen.x <= 0 || screen.y <= 0 || referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1;
    // Blended in log space, so a window twice as wide and half as high keeps scale 1 at match 0.5.
    float m = std::clamp(match, 0.f, 1.f);
    // A 3840 x 540 window against 1920 x 1080 gives log2(2) = 1 here and -1 below; at match 0.5
    // they blend to 0, a scale of 1.
    float byWidth = std::log2(screen.x / referenceResolution.x);
    float byHeight = std::log2(screen.y / referenceResolution.y);
    return std::exp2(byWidth + (byHeight - byWidth) * m);
}

Vec2 Canvas::screenToCanvas(Vec2 pixel, Vec2 screen) const {
    float s = scaleFor(screen);
    return {pixel.x / s, (screen.y - pixel.y) / s};
}

Vec2 Canvas::canvasToScreen(Vec2 point, Vec2 screen) const {
    float s = scaleFor(screen);
    return {point.x * s, screen.y - point.y * s};
}

void Canvas::onEnable() {
    scene().system<UiSystem>().add(*this);
}

void Canvas::onDisable() {
    if (UiSystem* ui = scene().findSystem<UiSystem>()) ui->remove(*this);
}

SKY_REGISTER(Canvas)

}  // namespace sky
