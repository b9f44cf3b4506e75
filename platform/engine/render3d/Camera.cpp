/*
 * Keeps one process-wide list of enabled cameras and one screen size, and answers projection,
 * picking and visibility questions from them. onEnable and onDisable keep the list; the static
 * lookups walk it and filter by scene. Points pass from world to camera space, to viewport 0..1,
 * to screen pixels, and back by the reverse steps, with halfView giving the view's size at a
 * depth. Results follow the object's current transform and the screen size last set.
 */
#include "platform/engine/render3d/Camera.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Math.h"

namespace sky {

namespace {
struct State {
    std::vector<Handle<Camera>> enabled;  // enable order; handles, since a killed scene says no goodbye
    Vec2 screen{1920, 1080};
};
State& st() {
    static State s;
    return s;
}
// Readers skip dead handles themselves, so this only stops the list from growing as scenes come
// and go.
void prune() {
    auto& v = st().enabled;
    v.erase(std::remove_if(v.begin(), v.end(), [](const Handle<Camera>& h) { return !h; }), v.end());
}
// Depths nearer zero than this are pushed out to it, so the perspective divide stays finite.
constexpr float kTiny = 1e-6f;
}  // namespace

void Camera::reflect(Reflector<Camera>& r) {
    r.field("fieldOfView", &Camera::fieldOfView)
        .field("nearClip", &Camera::nearClip)
        .field("farClip", &Camera::farClip)
        .field("depth", &Camera::depth)
        .field("orthographic", &Camera::orthographic)
        .field("orthographicSize", &Camera::orthographicSize)
        .field("cullingMask", &Camera::cullingMask)
        .field("backgroundColor", &Camera::backgroundColor);
}

void Camera::onEnable() {
    prune();
    st().enabled.emplace_back(this);
}

void Camera::onDisable() {
    auto& v = st().enabled;
    v.erase(std::remove(v.begin(), v.end(), Handle<Camera>(this)), v.end());
}

// Tagged and untagged winners are tracked apart, so a tagged camera of depth -5 beats an untagged
// one of depth 10. With no running scene, the cameras of all scenes compete.
Camera* Camera::main() {
    const Scene* scene = Engine::scene();
    Camera* tagged = nullptr;
    Camera* any = nullptr;
    for (const Handle<Camera>& h : st().enabled) {
        Camera* c = h.get();
        if (!c || (scene && &c->scene() != scene)) continue;
        if (!any || c->depth > any->depth) any = c;
        if (c->compareTag("MainCamera") && (!tagged || c->depth > tagged->depth)) tagged = c;
    }
    return tagged ? tagged : any;
}

void Camera::enabledIn(const Scene& scene, std::vector<Camera*>& out) {
    for (const Handle<Camera>& h : st().enabled)
        if (Camera* c = h.get(); c && &c->scene() == &scene) out.push_back(c);
}

bool Camera::anySees(const Scene& scene, const Bounds& b, int layer) {
    for (const Handle<Camera>& h : st().enabled) {
        Camera* c = h.get();
        if (c && &c->scene() == &scene && (c->cullingMask & (1 << layer)) && c->sees(b)) return true;
    }
    return false;
}

Vec2 Camera::screenSize() {
    return st().screen;
}

void Camera::setScreenSize(Vec2 pixels) {
    // NaN fails the >= tests and infinity the isfinite ones, so the stored size stays at least 1
    // by 1 and can be divided by unchecked.
    if (pixels.x >= 1 && pixels.y >= 1 && std::isfinite(pixels.x) && std::isfinite(pixels.y))
        st().screen = pixels;
}

float Camera::aspect() const {
    return st().screen.x / st().screen.y;
}

Vec3 Camera::toCamera(Vec3 world) const {
    // The conjugate undoes the rotation only while the quaternion has unit length. Scale is left
    // out, so depths stay in world units.
    return glm::conjugate(object().rotation()) * (world - object().position());
}

Vec2 Camera::halfView(float distance) const {
    if (orthographic) return Vec2(orthographicSize * aspect(), orthographicSize);
    // At 60 degrees and distance 10 the half height is tan(30) * 10 = 5.77, and at 16:9 the half
    // width is 10.26. A negative distance gives negative halves, which worldToViewportPoint relies
    // on.
    const float h = std::tan(fieldOfView * 0.5f * kDeg2Rad) * distance;
    return Vec2(h * aspect(), h);
}

Vec3 Camera::worldToViewportPoint(Vec3 world) const {
    const Vec3 c = toCamera(world);
    float z = c.z;
    if (!orthographic && std::fabs(z) < kTiny) z = z < 0 ? -kTiny : kTiny;
    // Perspective divides by the signed depth, so a point behind the camera lands mirrored, as engines do.
    const Vec2 half = orthographic ? halfView(1.f) : halfView(z);
    // z is the true depth, not the nudged one. With orthographicSize 5, a point 2.5 above the axis
    // gets y = 0.5 + 0.5 * 2.5 / 5 = 0.75.
    return Vec3(0.5f + 0.5f * c.x / half.x, 0.5f + 0.5f * c.y / half.y, c.z);
}

Vec3 Camera::viewportToWorldPoint(Vec3 v) const {
    const Vec2 half = halfView(v.z);
    const Vec3 c((v.x * 2.f - 1.f) * half.x, (v.y * 2.f - 1.f) * half.y, v.z);
    return object().position() + object().rotation() * c;
}

Vec3 Camera::screenToViewportPoint(Vec3 s) const {
    return Vec3(s.x / st().screen.x, s.y / st().screen.y, s.z);
}

Vec3 Camera::viewportToScreenPoint(Vec3 v) const {
    return Vec3(v.x * st().screen.x, v.y * st().screen.y, v.z);
}

Vec3 Camera::worldToScreenPoint(Vec3 world) const {
    return viewportToScreenPoint(worldToViewportPoint(world));
}

Vec3 Camera::screenToWorldPoint(Vec3 screen) const {
    return viewportToWorldPoint(screenToViewportPoint(screen));
}

Ray Camera::viewportPointToRay(Vec3 v) const {
    const Vec3 origin = viewportToWorldPoint(Vec3(v.x, v.y, nearClip));
    if (orthographic) return {origin, object().forward()};
    // Perspective rays fan out from the camera through the near-plane point, so nearClip must not
    // be 0, or the two points coincide and leave no direction.
    return {origin, normalizeSafe(origin - object().position())};
}

Ray Camera::screenPointToRay(Vec3 screen) const {
    return viewportPointToRay(screenToViewportPoint(screen));
}

bool Camera::sees(const Bounds& b) const {
    // The box into the camera's space (it grows to stay axis-aligned), then against the view's planes
    // there, each written as n.p + d >= 0 inside.
    const glm::mat3 r = glm::mat3_cast(glm::conjugate(object().rotation()));
    glm::mat3 a = r;
    // Absolute values make the rotated half-size cover every corner: a cube of half-size 1 turned
    // 45 degrees about y reaches 0.71 + 0.71 = 1.41 along x.
    for (int i = 0; i < 3; ++i) a[i] = glm::abs(a[i]);
    const Vec3 c = r * (b.center() - object().position());
    const Vec3 e = a * (b.size() * 0.5f);
    // The last term is the box's furthest reach along n, so a negative sum means even its best
    // corner is outside. Only the sign matters, so n needs no unit length.
    auto outside = [&](Vec3 n, float d) { return glm::dot(n, c) + d + glm::dot(glm::abs(n), e) < 0.f; };
    if (outside({0, 0, 1}, -nearClip) || outside({0, 0, -1}, farClip)) return false;
    if (orthographic) {
        const Vec2 h = halfView(1.f);
        return !(outside({-1, 0, 0}, h.x) || outside({1, 0, 0}, h.x) || outside({0, -1, 0}, h.y) ||
                 outside({0, 1, 0}, h.y));
    }
    // These planes pass through the camera, hence d = 0: the right one reads x <= t.x * z.
    const Vec2 t = halfView(1.f);  // slopes of the side planes
    return !(outside({-1, 0, t.x}, 0) || outside({1, 0, t.x}, 0) || outside({0, -1, t.y}, 0) ||
             outside({0, 1, t.y}, 0));
}

SKY_REGISTER(Camera)

}  // namespace sky
