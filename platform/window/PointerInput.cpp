/*
 * Hands each pointer's press, moves and release to the scene's UiSystem by id, so one gesture has
 * to keep the same id throughout.
 */
#include "platform/window/PointerInput.h"

#include <iostream>

#include "platform/engine/core/Object.h"
#include "platform/engine/core/Scene.h"
#include "platform/engine/ui/UiSystem.h"
#include "platform/engine/ui/Widget.h"

namespace sky {

void PointerInput::down(Scene& scene, int64_t id, Vec2 pixel, Vec2 screen) {
    scene.system<UiSystem>().pointerDown(id, pixel, screen);
}

void PointerInput::move(Scene& scene, int64_t id, Vec2 pixel, Vec2 screen) {
    if (UiSystem* ui = scene.findSystem<UiSystem>()) ui->pointerMove(id, pixel, screen);
}

// The widget that pointerUp returns is used only for the click log.
void PointerInput::up(Scene& scene, int64_t id, Vec2 pixel, Vec2 screen) {
    UiSystem* ui = scene.findSystem<UiSystem>();
    if (!ui) return;
    const Widget* acted = ui->pointerUp(id, pixel, screen);
    if (acted && logClicks) std::cout << "ui: click " << acted->object().path() << std::endl;
}

// A null scene or a missing UiSystem leaves nothing to let go.
void PointerInput::releaseAll(Scene* scene) {
    if (UiSystem* ui = scene ? scene->findSystem<UiSystem>() : nullptr) ui->releaseAll();
}

}  // namespace sky
