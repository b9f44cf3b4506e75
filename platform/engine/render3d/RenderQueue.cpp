/*
 * Turns a scene's enabled renderers into sorted batches for instanced drawing. View::of derives
 * matrices and a pixel scale from a camera; build culls renderers against them and writes an
 * instance plus a small sortable entry for each survivor. It sorts the entries rather than the
 * large instances, copies the instances out in that order and starts a batch wherever the key
 * changes. World matrices are cached on the renderers by placed().
 */
#include "platform/engine/render3d/RenderQueue.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/core/Scene.h"
#include "platform/engine/render3d/Camera.h"
#include "platform/engine/render3d/ShapeMesh.h"

namespace sky {

namespace {

// Key layout: level in bits 0-1, shape in bits 2-6, then mirrored, transparent and textured. Shape
// 3 at level 2, mirrored, gives 128 + 12 + 2 = 142. build() unpacks the same layout, so change
// both together.
constexpr uint32_t kTransparentBit = 1u << 8, kMirroredBit = 1u << 7, kTexturedBit = 1u << 9;

uint32_t keyOf(bool transparent, bool mirrored, bool textured, int shape, int level) {
    return (transparent ? kTransparentBit : 0) | (mirrored ? kMirroredBit : 0) |
           (textured ? kTexturedBit : 0) | uint32_t(shape) << 2 | uint32_t(level);
}

// The frustum's planes from a view-projection matrix, inside where n.p + d >= 0, normalised so the
// distance is in units.
void planes(const glm::mat4& m, Vec4 out[6]) {
    // GLM stores columns first, so m[c][r] gathers each row here. A point is in view when -w <= x,
    // y, z <= w, which makes each plane the last row plus or minus another.
    const Vec4 r0(m[0][0], m[1][0], m[2][0], m[3][0]), r1(m[0][1], m[1][1], m[2][1], m[3][1]),
        r2(m[0][2], m[1][2], m[2][2], m[3][2]), r3(m[0][3], m[1][3], m[2][3], m[3][3]);
    out[0] = r3 + r0, out[1] = r3 - r0, out[2] = r3 + r1, out[3] = r3 - r1, out[4] = r3 + r2,
    out[5] = r3 - r2;
    for (int i = 0; i < 6; ++i) {
        const float len = glm::length(Vec3(out[i]));
        if (len > 0) out[i] /= len;
    }
}

}  // namespace

const Renderer::Placed& RenderQueue::placed(const Renderer& r) {
    Renderer::Placed& p = r.placed_;
    bool still = p.valid;
    // One ancestor stamped later than the cached matrix forces a rebuild, since its move carries
    // this object along.
    for (const Object* o = &r.object(); o && still; o = o->parent()) still = o->transformStamp() <= p.at;
    if (still) return p;
    p.valid = true;
    p.at = Object::transformEpoch();
    p.model = r.object().localToWorld();
    const glm::mat3 basis(p.model);
    p.det = glm::determinant(basis);
    // An object flattened to zero on an axis has no inverse, so its plain basis stands in.
    p.normal = std::fabs(p.det) > 1e-12f ? glm::inverseTranspose(basis) : basis;
    // The longest basis column, squared: a scale of (1, 2, 3) gives 9. Kept squared so that
    // build() needs a single root.
    p.scale2 =
        std::max({glm::dot(basis[0], basis[0]), glm::dot(basis[1], basis[1]), glm::dot(basis[2], basis[2])});
    return p;
}

RenderQueue::View RenderQueue::View::of(const Camera& cam, Vec2 screen) {
    View v;
    const Object& o = cam.object();
    const Quat rot = o.rotation();
    v.eye = o.position();
    v.forward = rot * Vec3(0, 0, 1);
    const float aspect = screen.x / std::max(screen.y, 1.f);
    v.view = glm::lookAtLH(v.eye, v.eye + v.forward, rot * Vec3(0, 1, 0));
    v.orthographic = cam.orthographic;
    if (cam.orthographic) {
        const float h = cam.orthographicSize;
        v.proj = glm::orthoLH_NO(-h * aspect, h * aspect, -h, h, cam.nearClip, cam.farClip);
        // A half height of 5 on a 1080-pixel screen gives 540 / 5 = 108 pixels per unit.
        v.pixelsPerUnit = screen.y * 0.5f / std::max(std::fabs(h), 1e-6f);
    } else {
        const float fov = glm::radians(std::clamp(cam.fieldOfView, 1.f, 179.f));
        v.proj = glm::perspectiveLH_NO(fov, aspect, std::max(cam.nearClip, 0.01f),
                                       std::max(cam.farClip, cam.nearClip + 0.1f));
        // At 60 degrees and 1080 pixels this is 540 / 0.577 = 935 pixels for one unit at depth
        // one.
        v.pixelsPerUnit = screen.y * 0.5f / std::tan(fov * 0.5f);
    }
    v.viewProj = v.proj * v.view;
    v.cullingMask = cam.cullingMask;
    return v;
}

void RenderQueue::build(const Scene& scene, const View& view) {
    gathered_.clear();
    entries_.clear();
    culled_ = textured_ = 0;
    Vec4 frustum[6];
    planes(view.viewProj, frustum);
    bool dead = false;
    for (const Handle<Renderer>& h : Renderer::enabledList().items()) {
        const Renderer* r = h.get();
        if (!r) {
            // Only noted here; pruning waits until the loop ends, as it would change the list
            // being walked.
            dead = true;
            continue;
        }
        const Object& o = r->object();
        if (&o.scene() != &scene || !r->isActiveAndEnabled() || !r->drawsShape()) continue;
        if ((view.cullingMask & (1 << (o.layer() & 31))) == 0) continue;
        const Renderer::Placed& at = placed(*r);
        const glm::mat4& model = at.model;
        const Bounds local = r->localBounds();
        const Vec3 centre(model * Vec4(local.center(), 1.f));
        // The sphere around the box, grown by the greatest scale of any axis: one square root.
        const float radius = 0.5f * std::sqrt(glm::dot(local.size(), local.size()) * at.scale2);
        bool inside = true;
        for (const Vec4& p : frustum)
            if (glm::dot(Vec3(p), centre) + p.w < -radius) {
                inside = false;
                break;
            }
        if (!inside) {
            ++culled_;
            continue;
        }
        const float depth = glm::dot(centre - view.eye, view.forward);
        // Its size on the screen picks the level of detail; a speck smaller than a pixel is left out.
        int level = 0;
        // An unknown shape from a file draws as the box its bounds are.
        int shape = static_cast<int>(r->shape);
        if (shape < 0 || shape >= ShapeMesh::kShapes) shape = static_cast<int>(Primitive::Box);
        // In perspective, a sphere reaching the eye's depth has no usable projected size, so it
        // skips both tests and keeps level 0.
        if (view.orthographic || depth > radius) {
            // Radius 0.87 at depth 20 with 935 pixels per unit covers about 41 pixels, which is
            // level 1 for a round shape.
            const float px = radius * view.pixelsPerUnit / (view.orthographic ? 1.f : depth);
            if (px < kSpeckPixels) {
                ++culled_;
                continue;
            }
            if (ShapeMesh::levels(Primitive(shape)) > 1)
                level = px >= kLevelPixels[0] ? 0 : px >= kLevelPixels[1] ? 1 : 2;
        }
        const Vec4 color = r->color();
        const bool transparent = color.w < 1.f;
        Vec4 surface(-1, -1, 1, 1);
        if (const Material* m = r->firstMaterial();
            m && (m->textureSlot() >= 0 || m->topTextureSlot() >= 0)) {
            surface = Vec4(float(m->textureSlot()), float(m->topTextureSlot()), m->tile().x, m->tile().y);
            ++textured_;
        }
        // The index is the place the push below will fill, so the two pushes must stay in this
        // order.
        entries_.push_back({keyOf(transparent, at.det < 0, surface.x >= 0 || surface.y >= 0, shape, level),
                            transparent ? depth : depth - radius, static_cast<int>(gathered_.size())});
        gathered_.push_back({model, at.normal, color, surface});
    }
    if (dead) Renderer::enabledList().prune();

    // Opaque by batch then nearest first; transparent (the greater keys) farthest first, whatever the shape.
    std::sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
        // The transparent bit is tested by itself because the textured bit lies above it: by key
        // alone, an opaque textured entry would sort after a plain transparent one.
        const bool ta = a.key & kTransparentBit, tb = b.key & kTransparentBit;
        if (ta != tb) return tb;
        if (ta) return a.depth > b.depth;
        return a.key != b.key ? a.key < b.key : a.depth < b.depth;
    });
    instances_.clear();
    batches_.clear();
    size_t opaqueBatches = 0;
    for (size_t i = 0; i < entries_.size(); ++i) {
        const Entry& e = entries_[i];
        // Opaque entries with equal keys are adjacent, so each key makes one batch. Transparent
        // shapes in the order A, B, A make three, because merging them would break the
        // back-to-front order.
        if (batches_.empty() || i == 0 || entries_[i - 1].key != e.key) {
            DrawBatch b;
            b.shape = Primitive((e.key >> 2) & 31);
            b.level = static_cast<int>(e.key & 3);
            b.transparent = e.key & kTransparentBit;
            b.mirrored = e.key & kMirroredBit;
            b.textured = e.key & kTexturedBit;
            b.first = static_cast<int>(instances_.size());
            b.nearest = e.depth;
            batches_.push_back(b);
            if (!b.transparent) ++opaqueBatches;
        }
        ++batches_.back().count;
        instances_.push_back(gathered_[e.index]);
    }
    // Only the opaque batches at the front move. Their ranges stay valid because instances_ is
    // untouched, and the first member's depth is the nearest since each opaque run was sorted that
    // way.
    std::sort(batches_.begin(), batches_.begin() + static_cast<long>(opaqueBatches),
              [](const DrawBatch& a, const DrawBatch& b) { return a.nearest < b.nearest; });
}

}  // namespace sky
