/*
 * Finds a character's bones by name below its object, fits them and their meshes to the set
 * proportions, and keeps the body's colours matched to the skinned renderer's materials. Creation
 * runs the binding, which records the rest pose, hangs the attachments on their bones, sorts the
 * meshes into material slots and ends with a first painting. From then on each late frame repaints
 * the slots whose material changed, provided the last binding succeeded.
 */
#include "platform/engine/anim/Rig.h"

#include <algorithm>

#include "platform/engine/core/Log.h"
#include "platform/engine/core/Object.h"
#include "platform/engine/render3d/MeshRenderer.h"
#include "platform/engine/render3d/SkinnedMeshRenderer.h"

namespace sky {

namespace {

// Indexed by Bone, so the order here must follow the enum exactly.
constexpr const char* kNames[Rig::kBones] = {
    "Hips",        "Spine",    "Chest",         "Neck",         "Head",      "LeftUpperArm",
    "LeftForearm", "LeftHand", "RightUpperArm", "RightForearm", "RightHand", "LeftThigh",
    "LeftShin",    "LeftFoot", "RightThigh",    "RightShin",    "RightFoot"};

// Direct children win over deeper objects; after that the first matching subtree in child order
// wins. The starting object itself is not tested.
Object* findBelow(const Object& o, std::string_view name) {
    for (Object* c : o.children())
        if (c->name() == name) return c;
    for (Object* c : o.children())
        if (Object* f = findBelow(*c, name)) return f;
    return nullptr;
}

}  // namespace

const char* Rig::boneName(int bone) {
    return bone >= 0 && bone < kBones ? kNames[bone] : "";
}

int Rig::boneIndex(std::string_view name) {
    for (int b = 0; b < kBones; ++b)
        if (name == kNames[b]) return b;
    return -1;
}

void Rig::reflect(Reflector<Rig>& r) {
    r.field("height", &Rig::height)
        .field("build", &Rig::build)
        .field("headSize", &Rig::headSize)
        .field("slots", &Rig::slots)
        .field("attachments", &Rig::attachments)
        .field("attachTo", &Rig::attachTo)
        .method("bind", &Rig::bind)
        .method("paint", &Rig::paint);
}

void Rig::onCreate() {
    bind();
}

void Rig::onLateFrame() {
    if (bound_) paint();
}

bool Rig::bind() {
    // Cleared first, so a binding that stops at a missing bone leaves the late-frame painting off.
    bound_ = false;
    parts_.clear();
    Object* hips = findBelow(object(), kNames[Hips]);
    if (!hips) {
        Log::error("Rig on " + object().path() + ": no bone 'Hips' below it");
        return false;
    }
    bones_[Hips] = hips;
    for (int b = 1; b < kBones; ++b) {
        Object* o = findBelow(*hips, kNames[b]);
        if (!o) {
            Log::error("Rig on " + object().path() + ": no bone '" + kNames[b] + "' below " + hips->path());
            return false;
        }
        bones_[b] = o;
    }
    // The limits are written back to the fields. Their positive lower ends also keep a height of 0
    // from becoming a zero divisor at the next bind.
    height = std::clamp(height, 0.1f, 20.0f);
    build = std::clamp(build, 0.2f, 5.0f);
    headSize = std::clamp(headSize, 0.2f, 5.0f);
    // Factors are relative to what the bones already have: going from 1.8 to 0.9 scales by 0.5,
    // and going back scales by 2. An unchanged value gives 1.
    proportion(*hips, height / appliedHeight_, build / appliedBuild_, headSize / appliedHead_);
    appliedHeight_ = height;
    appliedBuild_ = build;
    appliedHead_ = headSize;
    // Taken after the proportions, so the rest positions already include height and build.
    for (int b = 0; b < kBones; ++b) {
        restPos_[b] = bones_[b]->localPosition();
        restRot_[b] = bones_[b]->localRotation();
    }
    // Done after the proportions, so an object first attached here keeps its own size, and before
    // the mesh search, so its meshes count as parts. A bad entry is logged and skipped without
    // failing the binding.
    for (size_t i = 0; i < attachments.size(); ++i) {
        Object* o = attachments[i].get();
        const int b = i < attachTo.size() ? boneIndex(attachTo[i]) : -1;
        if (!o || b < 0) {
            Log::error("Rig on " + object().path() + ": attachment " + std::to_string(i) + " " +
                       (o ? "has no bone '" + (i < attachTo.size() ? attachTo[i] : std::string()) + "'"
                          : "is missing"));
            continue;
        }
        if (o->parent() != bones_[b].get()) o->setParent(bones_[b].get(), false);
    }
    std::vector<MeshRenderer*> found;
    hips->getComponentsInChildren<MeshRenderer>(found, true);
    for (MeshRenderer* m : found) {
        // Slot -1 matches nothing in paint(), so such a part keeps its material.
        Part p{m, -1};
        if (const auto& mat = m->sharedMaterial()) {
            auto it = std::find(slots.begin(), slots.end(), mat->name());
            if (it != slots.end()) p.slot = static_cast<int>(it - slots.begin());
        }
        parts_.push_back(p);
    }
    skin_ = getComponent<SkinnedMeshRenderer>();
    if (SkinnedMeshRenderer* s = skin_.get()) s->rootBone = hips;
    // Null entries make the paint() below apply every slot that has a material, including to newly
    // found parts.
    painted_.assign(slots.size(), nullptr);
    bound_ = true;
    paint();
    return true;
}

// Bones spread with the height (and the shoulders and hips with the build); parts grow with the height and
// thicken with the build, the head's with the head size. s, w, h: factors from what was applied before.
void Rig::proportion(Object& hips, float s, float w, float h) {
    if (s == 1 && w == 1 && h == 1) return;
    Object* head = bones_[Head].get();
    for (int b = 0; b < kBones; ++b) {
        Object& o = *bones_[b];
        Vec3 p = o.localPosition() * s;
        // Only the sideways offset widens: at half height and build 2, a shoulder at x 0.2 stays
        // at 0.2.
        if (b == LeftUpperArm || b == RightUpperArm || b == LeftThigh || b == RightThigh) p.x *= w;
        o.setLocalPosition(p);
    }
    std::vector<MeshRenderer*> found;
    hips.getComponentsInChildren<MeshRenderer>(found, true);
    for (MeshRenderer* m : found) {
        Object& o = m->object();
        if (boneIndex(o.name()) >= 0) continue;  // a bone drawing itself keeps the bone's transform
        const bool onHead = head && (&o == head || o.isChildOf(*head));
        Vec3 size = o.localScale() * s;
        Vec3 at = o.localPosition() * s;
        if (onHead) {
            size *= h;
            at *= h;
        } else {
            size.x *= w;
            size.z *= w;
        }
        o.setLocalScale(size);
        o.setLocalPosition(at);
    }
}

void Rig::paint() {
    SkinnedMeshRenderer* skin = skin_.get();
    if (!skin) return;
    const std::vector<MaterialRef>& mats = skin->sharedMaterials();
    for (size_t s = 0; s < painted_.size(); ++s) {
        const Material* m = s < mats.size() ? mats[s].get() : nullptr;
        // Compares pointers, so an unchanged slot costs no walk over the parts.
        if (m == painted_[s]) continue;
        painted_[s] = m;
        if (!m) continue;  // the parts keep their own material
        for (Part& p : parts_)
            if (p.slot == static_cast<int>(s))
                if (MeshRenderer* r = p.renderer.get()) r->setSharedMaterial(mats[s]);
    }
}

SKY_REGISTER(Rig)

}  // namespace sky
