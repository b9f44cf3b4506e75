#include "platform/kits/character/Ragdoll.h"

#include "platform/engine/anim/Rig.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/physics/CapsuleCollider.h"
#include "platform/engine/physics/ConeTwistJoint.h"
#include "platform/engine/physics/HingeJoint.h"
#include "platform/engine/physics/RigidBody.h"
#include "platform/engine/physics/SphereCollider.h"

namespace sky {

SKY_REGISTER(Ragdoll)

namespace {

enum class Shape { Box, Sphere, Capsule };
enum class Kind { Root, Cone, Hinge };

// One bone of the ragdoll, in the template rig's measures (metres, bone space; limbs hang along -y). A limb
// is given by its left side; its right side is the mirror, three bones on in Rig::Bone.
struct BonePart {
    int bone;
    int joinedTo;     // the bone whose body it hangs from (-1: none, the root)
    bool sided;       // a limb: there is a right one too
    bool joinedSide;  // joined to a bone of the same side (a forearm to its upper arm)
    Shape shape;
    Vec3 centre;
    Vec3 size;    // box: its size; sphere: x the radius; capsule: x the radius, y the height
    float share;  // of the whole mass, for each side
    Kind kind;
    Vec3 axis;    // twist axis of a cone, pin of a hinge
    Vec3 limits;  // cone: swing 1, swing 2, twist; hinge: lower, upper (degrees)
};
constexpr int kRightOfLeft = Rig::RightUpperArm - Rig::LeftUpperArm;
static_assert(Rig::RightThigh - Rig::LeftThigh == kRightOfLeft);

// clang-format off
constexpr BonePart kParts[] = {
    {Rig::Hips,         -1,               false, false, Shape::Box,     {0, 0.08f, 0},   {0.28f, 0.3f, 0.2f},   0.16f,  Kind::Root,  {},         {}},
    {Rig::Chest,        Rig::Hips,        false, false, Shape::Box,     {0, 0.1f, 0},    {0.34f, 0.36f, 0.22f}, 0.2f,   Kind::Cone,  {0, 1, 0},  {25, 25, 20}},
    {Rig::Head,         Rig::Chest,       false, false, Shape::Sphere,  {0, 0.11f, 0},   {0.13f, 0, 0},         0.08f,  Kind::Cone,  {0, 1, 0},  {40, 40, 45}},
    {Rig::LeftUpperArm, Rig::Chest,       true,  false, Shape::Capsule, {0, -0.145f, 0}, {0.055f, 0.34f, 0},    0.035f, Kind::Cone,  {0, -1, 0}, {80, 80, 30}},
    {Rig::LeftForearm,  Rig::LeftUpperArm, true, true,  Shape::Capsule, {0, -0.18f, 0},  {0.05f, 0.42f, 0},     0.025f, Kind::Hinge, {1, 0, 0},  {-130, 0, 0}},
    {Rig::LeftThigh,    Rig::Hips,        true,  false, Shape::Capsule, {0, -0.22f, 0},  {0.075f, 0.44f, 0},    0.1f,   Kind::Cone,  {0, -1, 0}, {60, 30, 15}},
    {Rig::LeftShin,     Rig::LeftThigh,   true,  true,  Shape::Capsule, {0, -0.22f, 0},  {0.06f, 0.48f, 0},     0.06f,  Kind::Hinge, {1, 0, 0},  {0, 130, 0}},
};
// clang-format on

Collider* addCollider(Object& bone, const BonePart& p, float s, float w) {
    switch (p.shape) {
        case Shape::Box: {
            auto* c = bone.addComponent<BoxCollider>();
            c->setSize(Vec3(p.size.x * w, p.size.y, p.size.z * w) * s);
            c->setCenter(p.centre * s);
            return c;
        }
        case Shape::Sphere: {
            auto* c = bone.addComponent<SphereCollider>();
            c->setRadius(p.size.x * s);
            c->setCenter(p.centre * s);
            return c;
        }
        case Shape::Capsule:
            break;
    }
    auto* c = bone.addComponent<CapsuleCollider>();
    c->setRadius(p.size.x * s * w);
    c->setHeight(p.size.y * s);
    c->setCenter(p.centre * s);
    return c;
}

// The bone's body, collider and joint; a copy of a character that has them already keeps them.
RigidBody* build(Object& bone, const BonePart& p, RigidBody* above, float s, float w, float mass) {
    if (RigidBody* kept = bone.getComponent<RigidBody>()) return kept;
    auto* body = bone.addComponent<RigidBody>();
    body->setIsKinematic(true);
    body->setDormantWhenKinematic(true);
    body->setMass(mass * p.share);
    Collider* c = addCollider(bone, p, s, w);
    c->setEnabled(false);
    c->prepare(false);  // a knock-down turns it on in the middle of play
    if (p.kind == Kind::Root) return body;
    Joint* j = nullptr;
    if (p.kind == Kind::Cone) {
        auto* c = bone.addComponent<ConeTwistJoint>();
        c->swingSpan1 = p.limits.x;
        c->swingSpan2 = p.limits.y;
        c->twistSpan = p.limits.z;
        j = c;
    } else {
        auto* h = bone.addComponent<HingeJoint>();
        h->lowerLimit = p.limits.x;
        h->upperLimit = p.limits.y;
        j = h;
    }
    j->axis = p.axis;
    j->connectedBody = Handle<RigidBody>(above);
    return body;
}

}  // namespace

void Ragdoll::reflect(Reflector<Ragdoll>& r) {
    r.field("mass", &Ragdoll::mass);
}

void Ragdoll::onCreate() {
    Rig* rig = getComponent<Rig>();
    if (!rig || !(rig->bound() || rig->bind())) {
        Log::warning(object().name() + ": Ragdoll needs a bound Rig on its object");
        return;
    }
    const float s = rig->scale();
    const float w = rig->build;
    RigidBody* bodies[Rig::kBones] = {};
    for (const BonePart& p : kParts)
        for (int side = 0; side < (p.sided ? 2 : 1); ++side) {
            const int bone = p.bone + side * kRightOfLeft;
            const int above = p.joinedTo < 0 ? -1 : p.joinedTo + (p.joinedSide ? side * kRightOfLeft : 0);
            if (!rig->bone(bone)) return;
            bodies[bone] = build(*rig->bone(bone), p, above < 0 ? nullptr : bodies[above], s, w, mass);
        }
    root_ = Handle<Object>(rig->bone(Rig::Hips));
}

}  // namespace sky
