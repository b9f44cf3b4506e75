/*
 * Enabling takes the renderer's material and tints it at once; randomColor, also callable by name,
 * then reuses that handle.
 */
#include "game/ai/ChangeColor.h"

#include "platform/engine/core/Random.h"
#include "platform/engine/render3d/SkinnedMeshRenderer.h"

namespace sky {

SKY_REGISTER(ChangeColor)

void ChangeColor::reflect(Reflector<ChangeColor>& r) {
    r.method("randomColor", &ChangeColor::randomColor);
}

void ChangeColor::onEnable() {
    if (SkinnedMeshRenderer* skin = getComponent<SkinnedMeshRenderer>()) mat = skin->material();
    randomColor();
}

void ChangeColor::randomColor() {
    if (!mat) return;
    // Draws index 0 to 3 afresh, so the present colour can come up again.
    mat->setColor(Material::kMainColor, kColors[Random::range(0, 4)]);
}

}  // namespace sky
