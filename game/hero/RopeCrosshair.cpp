/*
 * Tints the crosshair each late frame by the rope's answer.
 */
#include "game/hero/RopeCrosshair.h"

#include "game/hero/GrapplingHook.h"
#include "platform/engine/ui/Image.h"

namespace sky {

SKY_REGISTER(RopeCrosshair)

void RopeCrosshair::onStart() {
    image_ = getComponent<Image>();
}

void RopeCrosshair::onLateFrame() {
    const GrapplingHook* h = hook.get();
    // A missing or disabled hook counts as a miss, and wouldReach is not asked.
    reaches = h && h->isActiveAndEnabled() && h->wouldReach();
    if (Image* img = image_.get()) img->color = reaches ? reachColor : missColor;
}

}  // namespace sky
