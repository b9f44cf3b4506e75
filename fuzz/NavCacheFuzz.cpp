// A navigation cache file as the game reads it, then used as the game uses it: nearest points, paths, rays
// and a crowd walking across it. The key, size and checksum fields are put right first, so the fuzzer
// reaches the tile checks instead of stopping at the checksum.
#include <recastnavigation/DetourCrowd.h>

#include <cstring>
#include <memory>
#include <vector>

#include "fuzz/FuzzHelp.h"
#include "platform/engine/nav/NavCache.h"
#include "platform/engine/nav/NavMesh.h"
#include "platform/engine/nav/NavWorld.h"

using namespace sky;

namespace {

constexpr size_t kHeader = 80, kHashAt = 16, kPayloadAt = 64, kChecksumAt = 72;

struct CrowdFree {
    void operator()(dtCrowd* c) const { dtFreeCrowd(c); }
};

void walk(const NavMesh& mesh) {
    const Vec3 lo = mesh.boundsMin(), hi = mesh.boundsMax(), mid = (lo + hi) * 0.5f;
    const Vec3 spots[] = {lo, hi, mid, {lo.x, mid.y, hi.z}, {hi.x, mid.y, lo.z}, lo - Vec3(3), hi + Vec3(3)};
    for (const Vec3& a : spots) {
        NavHit hit;
        mesh.samplePosition(a, 5.0f, hit);
        for (const Vec3& b : spots) {
            NavPath path;
            mesh.calculatePath(a, b, path);
            mesh.raycast(a, b, hit);
        }
    }
    (void)mesh.triangulation();

    std::unique_ptr<dtCrowd, CrowdFree> crowd(dtAllocCrowd());
    if (!crowd || !crowd->init(4, 1.0f, mesh.detour())) return;
    crowd->getEditableFilter(0)->setIncludeFlags(0xffff);
    dtCrowdAgentParams p{};
    p.radius = 0.4f;
    p.height = 2.0f;
    p.maxAcceleration = 8.0f;
    p.maxSpeed = 6.0f;
    p.collisionQueryRange = 2.4f;
    p.pathOptimizationRange = 12.0f;
    p.updateFlags = NavWorld::kCrowdUpdateFlags;  // steered as the game's agents are
    const dtQueryFilter filter = NavMesh::filter(kNavAllAreas);
    const Vec3 ends[][2] = {{lo, hi}, {{lo.x, mid.y, hi.z}, {hi.x, mid.y, lo.z}}, {mid, lo}};
    for (const auto& e : ends) {
        dtPolyRef from = 0, to = 0;
        Vec3 a, b;
        if (!mesh.nearest(e[0], Vec3(4), filter, from, a) || !mesh.nearest(e[1], Vec3(4), filter, to, b))
            continue;
        const int id = crowd->addAgent(&a.x, &p);
        if (id >= 0) crowd->requestMoveTarget(id, to, &b.x);
    }
    for (int i = 0; i < 40; ++i) crowd->update(0.1f, nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < kHeader || size > (size_t{1} << 20)) return 0;
    std::vector<unsigned char> bytes(data, data + size);
    const uint64_t payload = size - kHeader;
    const uint64_t sum = navHash(bytes.data() + kHeader, size - kHeader);
    std::memcpy(bytes.data() + kPayloadAt, &payload, sizeof payload);
    std::memcpy(bytes.data() + kChecksumAt, &sum, sizeof sum);
    uint64_t key;
    std::memcpy(&key, bytes.data() + kHashAt, sizeof key);

    NavTiles tiles;
    std::string error;
    if (!NavCache::parse(bytes.data(), bytes.size(), key, tiles, error)) return 0;
    auto mesh = NavMesh::create(std::move(tiles), error);
    if (mesh) walk(*mesh);
    return 0;
}
