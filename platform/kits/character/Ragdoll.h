#pragma once
// Ragdoll: gives the eleven big bones of the Rig on its object (hips, chest, head, upper and lower arms and
// legs) a rigid body, a collider and a joint to the bone above (cone-twist at hips, shoulders and neck,
// hinges at elbows and knees), built when it is created. The bodies start kinematic and their colliders
// off, so the animation poses the bones as usual and physics never meets them; whoever knocks the character
// down makes the bodies dynamic and turns the colliders on (My_AI_Controller::DisableRagdoll), and the
// bones fall as one body held together at the joints.
//
// Sizes are the template rig's, scaled by the Rig's height (lengths) and build (thickness); `mass` is
// shared out among the bones as a body's weight is.
#include "platform/engine/core/Component.h"

namespace sky {

class Ragdoll : public Component {
    SKY_COMPONENT(Ragdoll, Component)
  public:
    static constexpr int kBones = 11;

    float mass = 70;
    static void reflect(Reflector<Ragdoll>& r);

    void onCreate() override;

    Object* root() const { return root_.get(); }  // the hips: every ragdoll body is at or below it
    bool built() const { return root_.get() != nullptr; }

  private:
    Handle<Object> root_;
};

}  // namespace sky
