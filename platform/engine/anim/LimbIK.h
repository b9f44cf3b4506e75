#pragma once
// LimbIK: two-bone inverse kinematics on a limb of scene objects: the upper bone (shoulder or hip), the
// middle one (elbow or knee) and the end (wrist or ankle). The bones keep their lengths; the middle joint
// bends so that the end reaches the goal, and the limb then turns about the line to the goal so that the
// middle joint points toward `hint` (a world direction: behind for elbows, ahead for knees). A goal out
// of reach stretches the limb straight toward it; a goal too close folds it as far as the lengths allow.
#include "platform/engine/core/Types.h"

namespace sky {

class Object;

class LimbIK {
  public:
    // Moves the end toward `goal` by `weight` (0 leaves the limb as it is, 1 reaches it).
    static void solve(Object& upper, Object& middle, Object& end, Vec3 goal, float weight, Vec3 hint);
    // Turns the end toward `goal` in world space by `weight`.
    static void orient(Object& end, Quat goal, float weight);
};

}  // namespace sky
