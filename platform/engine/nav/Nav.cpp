/*
 * Forwards each query to the NavWorld of the running scene. The scene is looked up anew on every
 * call, so no pointer is held across a scene change; without a scene, callers get false, 0 or an
 * empty result.
 */
#include "platform/engine/nav/Nav.h"

#include "platform/engine/core/Engine.h"
#include "platform/engine/nav/NavWorld.h"

namespace sky {

NavWorld* Nav::world() {
    Scene* s = Engine::scene();
    return s ? &s->system<NavWorld>() : nullptr;
}

bool Nav::samplePosition(Vec3 p, float maxDistance, NavHit& hit, int areaMask) {
    // Emptied before the lookup, so a call that finds no world leaves no earlier result in hit.
    hit = NavHit{};
    NavWorld* w = world();
    return w && w->samplePosition(p, maxDistance, hit, areaMask);
}

bool Nav::calculatePath(Vec3 from, Vec3 to, NavPath& path, int areaMask) {
    path = NavPath{};
    NavWorld* w = world();
    return w && w->calculatePath(from, to, path, areaMask);
}

bool Nav::raycast(Vec3 from, Vec3 to, NavHit& hit, int areaMask) {
    hit = NavHit{};
    NavWorld* w = world();
    return w && w->raycast(from, to, hit, areaMask);
}

NavTriangulation Nav::triangulation() {
    NavWorld* w = world();
    return w ? w->triangulation() : NavTriangulation{};
}

bool Nav::rebuild() {
    NavWorld* w = world();
    return w && w->rebuild();
}

int Nav::polygonCount() {
    NavWorld* w = world();
    const NavMesh* m = w ? w->mesh() : nullptr;
    return m ? m->polygonCount() : 0;
}

SKY_REGISTER_STATIC(Nav)

}  // namespace sky
