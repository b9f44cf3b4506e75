#pragma once
// FailCamMotion: the fail camera's slow drift, so the scene of the failure does not sit still behind the
// fail panel. It moves along its own axes and turns about the world's up axis; the gameplay controller
// switches it off when the panel opens.
//
//   moveSpeed   units per second along the camera's right, up and forward axes
//   turnSpeed   degrees per second about the world's up axis (positive turns right)
#include "platform/engine/core/Component.h"

namespace sky {

class FailCamMotion : public Component {
    SKY_COMPONENT(FailCamMotion, Component)
  public:
    Vec3 moveSpeed{0, 0, 0.5f};
    float turnSpeed = 6;

    static void reflect(Reflector<FailCamMotion>& r) {
        r.field("moveSpeed", &FailCamMotion::moveSpeed).field("turnSpeed", &FailCamMotion::turnSpeed);
    }

    void onFrame() override;
};

}  // namespace sky
