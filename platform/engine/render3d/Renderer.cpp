/*
 * Keeps a renderer's material slots, shared until one is changed, and works out its world box. Two
 * parallel lists hold the slots: mats_ the materials, own_ whether a slot is this renderer's
 * private copy; code that resizes one resizes the other. Reading leaves a slot shared, while
 * material(slot) swaps in a copy, and setColor() and materials() go through that call. Bounds run
 * from localBounds() through the object's matrix to the camera test.
 */
#include "platform/engine/render3d/Renderer.h"

#include "platform/engine/render3d/Camera.h"
#include "platform/engine/render3d/Materials.h"

namespace sky {

namespace {
MaterialRef orDefault(MaterialRef m) {
    return m ? std::move(m) : Materials::get("Default");
}
}  // namespace

Renderer::Renderer() : mats_{Materials::get("Default")}, own_{false} {}

Renderer::Renderer(Spare s) : mats_(std::move(s.mats)), own_(std::move(s.own)), spare_(std::move(s.copy)) {
    // clear() keeps a vector's capacity, so the default slot goes into the room the old lists
    // already had.
    mats_.clear();
    own_.clear();
    mats_.push_back(Materials::get("Default"));
    own_.push_back(false);
}

Renderer::Spare Renderer::takeSpare() {
    Spare s;
    s.copy = std::move(spare_);
    for (size_t i = 0; i < mats_.size() && !s.copy; ++i)
        if (own_[i] && mats_[i].use_count() == 1) s.copy = std::move(mats_[i]);  // no one else sees it
    // Cleared before the move, so this renderer's hold on the remaining materials ends here and
    // just the capacity travels on.
    mats_.clear();
    own_.clear();
    s.mats = std::move(mats_);
    s.own = std::move(own_);
    return s;
}

void Renderer::reflect(Reflector<Renderer>& r) {
    r.field("shape", &Renderer::shape)
        .property<[](Renderer& to, const Renderer& from) { to.copyMaterialsFrom(from); }>(
            "materials", &Renderer::materialNames, &Renderer::setMaterialNames)
        .property("color", &Renderer::color, &Renderer::setColor);
}

void Renderer::setSharedMaterial(MaterialRef m) {
    if (mats_.empty()) {
        mats_.push_back(nullptr);
        own_.push_back(false);
    }
    mats_[0] = orDefault(std::move(m));
    own_[0] = false;
}

MaterialRef Renderer::material(size_t slot) {
    if (slot >= mats_.size()) return nullptr;
    if (!own_[slot]) {
        mats_[slot] = ownCopy(*mats_[slot]);
        own_[slot] = true;
    }
    return mats_[slot];
}

MaterialRef Renderer::ownCopy(const Material& m) {
    // Moving spare_ out below leaves it null, so it serves one copy and the next one allocates.
    if (!spare_) return std::make_shared<Material>(m);
    *spare_ = m;
    return std::move(spare_);
}

void Renderer::copyMaterialsFrom(const Renderer& other) {
    if (&other == this) return;
    own_.resize(other.mats_.size());
    mats_.resize(other.mats_.size());
    // own_[i] describes this renderer's old slot until the end of the loop body, which decides
    // whether its copy can be refilled. Slots added by the resize are null and not own, so they
    // skip the in-place branch.
    for (size_t i = 0; i < mats_.size(); ++i) {
        if (!other.own_[i]) {
            mats_[i] = other.mats_[i];
        } else if (own_[i] && mats_[i].use_count() == 1) {
            *mats_[i] = *other.mats_[i];  // a copy no one else holds: filled in place
        } else {
            mats_[i] = ownCopy(*other.mats_[i]);
        }
        own_[i] = other.own_[i];
    }
}

void Renderer::setSharedMaterials(std::vector<MaterialRef> list) {
    for (MaterialRef& m : list) m = orDefault(std::move(m));
    mats_ = std::move(list);
    own_.assign(mats_.size(), false);
}

const std::vector<MaterialRef>& Renderer::materials() {
    for (size_t i = 0; i < mats_.size(); ++i) material(i);
    return mats_;
}

Vec4 Renderer::color() const {
    return mats_.empty() ? Vec4(1) : mats_[0]->color();
}

void Renderer::setColor(Vec4 c) {
    if (mats_.empty()) setSharedMaterial(nullptr);
    // Writing back the current colour makes no copy, so slot 0 stays shared.
    if (mats_[0]->color() != c) material(0)->setColor(c);
}

std::vector<std::string> Renderer::materialNames() const {
    std::vector<std::string> out;
    out.reserve(mats_.size());
    for (const MaterialRef& m : mats_) out.push_back(m->name());
    return out;
}

void Renderer::setMaterialNames(std::vector<std::string> names) {
    std::vector<MaterialRef> next;
    std::vector<bool> own;
    next.reserve(names.size());
    // Built aside, because ownsMaterial(i) and the colour to keep are read from the old lists.
    for (size_t i = 0; i < names.size(); ++i) {
        MaterialRef shared = Materials::get(names[i]);
        if (ownsMaterial(i)) {
            auto copy = std::make_shared<Material>(*shared);
            copy->setColor(mats_[i]->color());
            next.push_back(std::move(copy));
            own.push_back(true);
        } else {
            next.push_back(std::move(shared));
            own.push_back(false);
        }
    }
    mats_ = std::move(next);
    own_ = std::move(own);
}

Bounds Renderer::transformBounds(const Bounds& local, const glm::mat4& m) {
    glm::mat3 a(m);
    // With absolute axes the reaches add up: a unit box turned 45 degrees about y gets a half
    // width of 0.5 * 0.707 + 0.5 * 0.707 = 0.707, so it is 1.414 wide.
    for (int c = 0; c < 3; ++c) a[c] = glm::abs(a[c]);
    const Vec3 centre(m * Vec4(local.center(), 1.f));
    const Vec3 half = a * (local.size() * 0.5f);
    return {centre - half, centre + half};
}

Bounds Renderer::bounds() const {
    return transformBounds(localBounds(), object().localToWorld());
}

bool Renderer::isVisible() const {
    if (!isActiveAndEnabled()) return false;
    return Camera::anySees(scene(), bounds(), object().layer());
}

Renderer::List& Renderer::enabledList() {
    static List list;
    return list;
}

void Renderer::onEnable() {
    enabledList().add(*this);
}

void Renderer::onDisable() {
    enabledList().remove(*this);
}

SKY_REGISTER(Renderer)

}  // namespace sky
