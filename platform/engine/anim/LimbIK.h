#pragma once
// LimbIK: two-bone inverse kinematics on a limb of scene objects: the upper bone (shoulder or hip), the
// middle one (elbow or knee) and the end (wrist or ankle). The bones keep their lengths; the middle joint
// bends so that the end reaches the goal, and the limb then turns about the line to the goal so that the
// middle joint points toward `hint` (a world direction: behind for elbows, ahead for knees). A goal out
// of reach stretches the limb straight toward it; a goal too close folds it as far as the lengths allow.
// The end then turns toward `goalRotation` (world) by `rotationWeight`.
//
// The chain's world transforms are worked out once from its parent's, so a solve costs a few dozen
// quaternion products however deep the limb sits; the bones themselves are taken as unscaled.
#include "platform/engine/core/Types.h"

namespace sky {

class Object;

class LimbIK {
  public:
    // Moves the end toward `goal` by `weight` (0 leaves the limb as it is, 1 reaches it).
    static void solve(Object& upper, Object& middle, Object& end, Vec3 goal, float weight, Vec3 hint,
                      Quat goalRotation = Quat(1, 0, 0, 0), float rotationWeight = 0);
};

}  // namespace sky
