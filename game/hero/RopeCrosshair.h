#pragma once
// RopeCrosshair: the crosshair at the screen's centre, on its image. Every frame it asks the rope whether
// a grab now would anchor, and tints the image: `reachColor` when it would, `missColor` when not.
#include "platform/engine/core/Component.h"

namespace sky {

class GrapplingHook;
class Image;

class RopeCrosshair : public Component {
    SKY_COMPONENT(RopeCrosshair, Component)
  public:
    Handle<GrapplingHook> hook;
    Vec4 reachColor{0.3f, 1, 0.4f, 0.9f};
    Vec4 missColor{1, 1, 1, 0.5f};
    bool reaches = false;  // the last frame's answer

    static void reflect(Reflector<RopeCrosshair>& r) {
        r.field("hook", &RopeCrosshair::hook)
            .field("reachColor", &RopeCrosshair::reachColor)
            .field("missColor", &RopeCrosshair::missColor)
            .field("reaches", &RopeCrosshair::reaches);
    }

    void onStart() override;
    void onLateFrame() override;

  private:
    Handle<Image> image_;  // the crosshair's own, found at the start
};

}  // namespace sky
