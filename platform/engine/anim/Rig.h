#pragma once
// Rig: a humanoid skeleton made of scene objects below the character, and the body of primitive meshes its
// bones carry (scenes/templates/HumanRig.json, placed with its origin at the feet). An Animator on the same
// object poses the bones from its states' clips, then solves the hands' (and feet's) IK goals.
//
// Bone object names (stable: clips, scripts and the game name them):
//   Hips > Spine > Chest > Neck > Head
//   Chest > LeftUpperArm > LeftForearm > LeftHand        Chest > RightUpperArm > RightForearm > RightHand
//   Hips > LeftThigh > LeftShin > LeftFoot               Hips > RightThigh > RightShin > RightFoot
// The character faces +z; "Left" is its own left (-x). At rest every bone's local rotation is the
// template's (identity there: standing straight, arms hanging); clips turn bones from that rest.
//
// Body parts are the MeshRenderers below Hips. A part whose material is named in `slots` wears that slot
// of the SkinnedMeshRenderer on the rig's object, so recolouring the skin (the costume shops, LoadPlayer,
// a freeze tint) recolours the whole body; other parts keep their own material. While a rig carries its
// body, the skinned renderer draws no shape of its own.
//
// `attachments` are objects carried by bones: on binding, attachments[i] becomes a child of the bone named
// attachTo[i], its local position and rotation now taken from that bone (the rope's hand in the palm).
//
// Proportions are data, per character: `height` in metres (the template stands 1.8), `build` (thickness of
// limbs and torso, width of shoulders and hips) and `headSize`. Binding (on creation, or bind() after a
// change) brings the bones and parts from the proportions last applied to these, so binding twice changes
// nothing. Spawn characters from templates: a copy of a live one would start from proportions applied.
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/core/Component.h"

namespace sky {

class MeshRenderer;
class SkinnedMeshRenderer;
class Material;

class Rig : public Component {
    SKY_COMPONENT(Rig, Component)
  public:
    enum Bone {
        Hips,
        Spine,
        Chest,
        Neck,
        Head,
        LeftUpperArm,
        LeftForearm,
        LeftHand,
        RightUpperArm,
        RightForearm,
        RightHand,
        LeftThigh,
        LeftShin,
        LeftFoot,
        RightThigh,
        RightShin,
        RightFoot
    };
    static constexpr int kBones = 17;
    static constexpr float kTemplateHeight = 1.8f;
    static const char* boneName(int bone);
    static int boneIndex(std::string_view name);  // -1 for none

    // ---- reflected
    float height = kTemplateHeight;
    float build = 1;
    float headSize = 1;
    std::vector<std::string> slots{"Suit", "Skin", "Trim", "Hair"};  // material names by skin slot
    std::vector<Handle<Object>> attachments;
    std::vector<std::string> attachTo;  // bone names, one per attachment
    static void reflect(Reflector<Rig>& r);

    void onCreate() override;
    void onLateFrame() override;

    // ---- bones
    bool bind();  // finds the bones and parts (again); false when a bone is missing
    bool bound() const { return bound_; }
    Object* bone(int b) const { return bones_[b].get(); }
    Vec3 restPosition(int b) const { return restPos_[b]; }
    Quat restRotation(int b) const { return restRot_[b]; }
    float scale() const { return height / kTemplateHeight; }  // clip offsets are for the template
    size_t partCount() const { return parts_.size(); }

    // ---- colours
    void paint();  // parts take the skin's slot materials now (also checked every late frame)

  private:
    void proportion(Object& hips, float s, float w, float h);
    struct Part {
        Handle<MeshRenderer> renderer;
        int slot = -1;
    };
    bool bound_ = false;
    float appliedHeight_ = kTemplateHeight, appliedBuild_ = 1, appliedHead_ = 1;
    Handle<Object> bones_[kBones];
    Vec3 restPos_[kBones];
    Quat restRot_[kBones];
    std::vector<Part> parts_;
    std::vector<const Material*> painted_;  // per slot: what the parts wear now
    Handle<SkinnedMeshRenderer> skin_;
};

}  // namespace sky
