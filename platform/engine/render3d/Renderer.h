#pragma once
// Renderer: what draws an object: a primitive shape dressed in a list of materials, with world bounds and a
// visibility test. MeshRenderer and SkinnedMeshRenderer are the ones scenes use.
//
// Materials are shared (see Materials): sharedMaterial() is the one this renderer points at, possibly worn
// by others too. material() makes that slot this renderer's own copy the first time it is asked for, and
// keeps returning the copy, so a change through it tints this object only; sharedMaterial() then reads the
// copy as well. Setting shared materials puts them back to shared.
//
// Reflected: `shape` (Primitive as an int), `materials` (names in the library; a slot that already has its
// own copy keeps its colour when renamed, so a file's `color` and `materials` land in either order) and
// `color` (slot 0's "_Color"; writing a different colour makes slot 0 this renderer's own).
#include <string>
#include <vector>

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Roster.h"
#include "platform/engine/physics/Collider.h"  // Bounds
#include "platform/engine/render3d/Material.h"

namespace sky {

// Unit primitives, centred on the object: box 1x1x1, sphere of diameter 1, capsule and cylinder 1 across
// and 2 high along y, plane 10x10 in xz, quad 1x1 in xy facing -z.
enum class Primitive { Box, Sphere, Capsule, Cylinder, Plane, Quad };

class Renderer : public Component {
    SKY_COMPONENT(Renderer, Component)
    int listSlot_ = -1;  // place in enabledList()

  public:
    using List = Roster<Renderer, &Renderer::listSlot_>;
    // Every enabled renderer on an active object, of any scene; the 3D pass reads it.
    static List& enabledList();

    Primitive shape = Primitive::Box;

    Renderer();
    static void reflect(Reflector<Renderer>& r);

    // What a reused copy of a pooled template keeps of its old renderer: the lists' room and an own
    // material nobody else holds, so dressing it again allocates nothing. A renderer made from it is a
    // default one.
    struct Spare {
        std::vector<MaterialRef> mats;
        std::vector<bool> own;
        MaterialRef copy;
    };
    Spare takeSpare();
    explicit Renderer(Spare s);

    // ---- materials
    size_t materialCount() const { return mats_.size(); }
    MaterialRef sharedMaterial() const { return mats_.empty() ? nullptr : mats_[0]; }
    const Material* firstMaterial() const { return mats_.empty() ? nullptr : mats_[0].get(); }  // no count
    void setSharedMaterial(MaterialRef m);  // slot 0; an empty list gains it
    MaterialRef material() { return material(0); }
    MaterialRef material(size_t slot);  // this renderer's own copy; null past the list
    const std::vector<MaterialRef>& sharedMaterials() const { return mats_; }
    void setSharedMaterials(std::vector<MaterialRef> list);  // null entries become the default material
    const std::vector<MaterialRef>& materials();             // every slot made this renderer's own
    void setMaterials(std::vector<MaterialRef> list) { setSharedMaterials(std::move(list)); }
    bool ownsMaterial(size_t slot) const { return slot < own_.size() && own_[slot]; }
    // Another renderer's materials, its own copies copied again for this one (spawning a copy).
    void copyMaterialsFrom(const Renderer& other);

    Vec4 color() const;  // slot 0's "_Color"; white without materials
    void setColor(Vec4 c);
    std::vector<std::string> materialNames() const;
    void setMaterialNames(std::vector<std::string> names);

    // False when others draw this renderer's body (a skinned renderer with a rig).
    virtual bool drawsShape() const { return true; }

    // ---- space
    virtual Bounds localBounds() const = 0;  // in the object's own space
    Bounds bounds() const;                   // world-space box around it
    // The axis-aligned box around `local` carried by `m` (rotation makes it grow).
    static Bounds transformBounds(const Bounds& local, const glm::mat4& m);
    // Enabled, on an active object, and inside the view of an enabled camera of its scene.
    bool isVisible() const;

    void onEnable() override;
    void onDisable() override;

  private:
    friend class RenderQueue;
    // Its object's world matrix as the 3D pass last built it, kept while nothing on the object's parent
    // chain is written (Object::transformStamp): the city's thousands of still renderers cost no matrices.
    struct Placed {
        bool valid = false;
        uint64_t at = 0;  // the transform epoch it was built at
        glm::mat4 model{1};
        glm::mat3 normal{1};  // inverse transpose of the model's 3x3
        float det = 1;        // of the 3x3: negative when mirrored
        float scale2 = 1;     // the greatest squared scale of an axis
    };
    mutable Placed placed_;
    std::vector<MaterialRef> mats_;
    std::vector<bool> own_;  // per slot: a copy made for this renderer
    MaterialRef spare_;      // an own material kept from before, used for the next copy
    MaterialRef ownCopy(const Material& m);
};

}  // namespace sky
