/*
 * Keeps a scene's navigation mesh and the Detour crowd that walks on it. rebuild() gathers
 * surfaces, loads or bakes tiles, and install() swaps the mesh in while carrying the agents over
 * to a new crowd. Each frame() first takes in outside moves of the objects, then steps the crowd,
 * then writes positions and path states back to the agents. A slot in members_ matches the crowd's
 * agent index and the agent's crowdIndex_, and agents without a crowd sit in waiting_. Queries go
 * through mesh(), which rebuilds a stale mesh first.
 */
#include "platform/engine/nav/NavWorld.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include <recastnavigation/DetourCommon.h>
#include <recastnavigation/DetourCrowd.h>

#include "platform/engine/core/Log.h"
#include "platform/engine/core/Math.h"
#include "platform/engine/nav/Nav.h"
#include "platform/engine/nav/NavAgent.h"
#include "platform/engine/nav/NavCache.h"
#include "platform/engine/nav/NavSettings.h"
#include "platform/engine/nav/NavSurface.h"

namespace sky {

namespace {

constexpr int kMaxCapacity = 16384;
// A destination is looked for this far around the point given (the hero may stand on a car roof).
const Vec3 kDestinationSearch(4.0f, 8.0f, 4.0f);
// Closer than this to the end of its path an agent has arrived even with no stopping distance.
constexpr float kArriveDistance = 0.05f;
// An arrived agent pushed this much past its stopping distance walks back.
constexpr float kResumeMargin = 0.25f;
// A destination that moves less than this slides the path's end along instead of asking for a new path.
constexpr float kRetargetNear = 0.5f;
// The object moved by someone else by more than this: the agent goes with it.
constexpr float kFollowEpsilon = 1e-3f;
constexpr float kTurnMinSpeed = 0.1f;

// The environment is read once, on the first call, and setCacheDir() then overwrites the result. A
// variable that is set but empty counts as unset. With neither variable the path is empty, and
// rebuild() neither reads nor writes a cache.
std::string& cacheDirSetting() {
    static std::string dir = [] {
        if (const char* x = std::getenv("XDG_CACHE_HOME"); x && *x) return std::string(x) + "/skyhook";
        if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.cache/skyhook";
        return std::string();
    }();
    return dir;
}

Vec3 vec(const float* p) {
    return Vec3(p[0], p[1], p[2]);
}

float dist2D(Vec3 a, Vec3 b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

dtCrowdAgentParams paramsOf(const NavAgent& a, int filter) {
    dtCrowdAgentParams p{};
    p.radius = a.radius();
    p.height = a.height();
    p.maxAcceleration = a.acceleration();
    p.maxSpeed = a.speed();
    // Both ranges grow with the radius, with a floor of 0.1 so a tiny agent still looks around:
    // radius 0.5 gives 6 and 15, radius 0.02 gives 1.2 and 3.
    p.collisionQueryRange = std::max(a.radius(), 0.1f) * 12.0f;
    p.pathOptimizationRange = std::max(a.radius(), 0.1f) * 30.0f;
    p.separationWeight = 2.0f;
    p.updateFlags = NavWorld::kCrowdUpdateFlags;
    p.obstacleAvoidanceType = 0;
    p.queryFilterType = static_cast<unsigned char>(filter);
    p.userData = nullptr;
    return p;
}

}  // namespace

void NavWorld::CrowdFree::operator()(dtCrowd* c) const {
    dtFreeCrowd(c);
}

NavWorld::NavWorld(Scene& scene) : scene_(scene) {}

NavWorld::~NavWorld() {
    // Agents outliving the world (a scene torn down without hooks) must not think they are in a crowd.
    for (auto& h : members_)
        if (NavAgent* a = h.get()) a->crowdIndex_ = -1;
}

void NavWorld::setCacheDir(std::string dir) {
    cacheDirSetting() = std::move(dir);
}
const std::string& NavWorld::cacheDir() {
    return cacheDirSetting();
}

void NavWorld::onSceneLive() {
    rebuild();
}

// ---- the mesh

void NavWorld::gather(NavGeometry& g, NavBakeSettings& s) const {
    bool haveSettings = false;
    // Objects as they will be once the scene is fully active: a bake during activation sees them all.
    auto walk = [&](auto& self, const Object& o) -> void {
        // An inactive or destroyed object cuts off its whole subtree, since the children are
        // visited below this return.
        if (!o.activeSelf() || o.destroyed()) return;
        for (const NavSurface* surf : o.getComponents<NavSurface>())
            if (surf->enabled()) surf->appendTo(g);
        // The walk is depth first, parents before children and roots in scene order, which decides
        // whose settings win when there are several.
        if (!haveSettings)
            for (const NavSettings* ns : o.getComponents<NavSettings>())
                if (ns->enabled() && !haveSettings) s = ns->settings(), haveSettings = true;
        for (const Object* ch : o.children()) self(self, *ch);
    };
    for (const Object* r : scene_.roots()) walk(walk, *r);
}

bool NavWorld::rebuild() {
    // Cleared before anything can fail, so a bake that fails is not run again by each following
    // query or frame.
    dirty_ = false;
    NavGeometry g;
    NavBakeSettings s;
    gather(g, s);
    const uint64_t key = NavBaker::hash(g, s);
    // Unchanged input keeps the mesh, the crowd and the agents' paths as they are. It also covers
    // a failed attempt: the same geometry and settings are not baked a second time, and the answer
    // is false again.
    if (tried_ && key == key_) return mesh_ != nullptr;
    tried_ = true;
    key_ = key;
    fromCache_ = false;
    if (g.empty()) {
        if (mesh_) Log::info("navmesh: no surfaces left");
        install(nullptr);
        return false;
    }
    std::vector<std::string> warnings;
    s = s.sanitized(&warnings);
    for (const auto& w : warnings) Log::warning("navmesh: " + w);
    // install() needs this before it makes the crowd, because makeCrowd() derives the largest
    // expected agent radius from it.
    agentRadius_ = s.agentRadius;

    const std::string path = cacheDir().empty()
                                 ? std::string()
                                 : (std::filesystem::path(cacheDir()) / NavCache::fileName(key)).string();
    std::unique_ptr<NavMesh> m;
    std::string err;
    if (!path.empty()) {
        NavTiles tiles;
        switch (NavCache::load(path, key, tiles, err)) {
            case NavCache::Result::Loaded:
                m = NavMesh::create(std::move(tiles), err);
                if (m) {
                    fromCache_ = true;
                    Log::info("navmesh: loaded from cache (" + path + "), " +
                              std::to_string(m->polygonCount()) + " polygons");
                    break;
                }
                // Tiles that were read but that NavMesh::create() refuses are handled like a bad
                // file, with err now holding the reason from create(). A missing file falls to the
                // bake without a warning.
                [[fallthrough]];
            case NavCache::Result::Bad:
                Log::warning("navmesh: cache " + path + " unusable (" + err + "), rebaking");
                break;
            case NavCache::Result::Missing:
                break;
        }
    }
    if (!m) {
        Log::info("navmesh: baking " + std::to_string(g.triangleCount()) + " triangles");
        const auto t0 = std::chrono::steady_clock::now();
        NavTiles tiles;
        if (!NavBaker::bake(g, s, tiles, err)) {
            Log::error("navmesh: bake failed: " + err);
            install(nullptr);
            return false;
        }
        // Serialized before create() takes the tiles by move. The bytes are written further down,
        // after create() has accepted the tiles, so a refused bake leaves no cache file.
        const std::vector<unsigned char> bytes =
            path.empty() ? std::vector<unsigned char>() : NavCache::serialize(key, tiles);
        m = NavMesh::create(std::move(tiles), err);
        if (!m) {
            Log::error("navmesh: baked tiles refused: " + err);
            install(nullptr);
            return false;
        }
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        char line[96];
        std::snprintf(line, sizeof line, "navmesh: done in %.1f ms, %d polygons", ms, m->polygonCount());
        Log::info(line);
        if (!path.empty() && !NavCache::save(path, bytes, err))
            Log::warning("navmesh: cache not written: " + err);
    }
    install(std::move(m));
    return true;
}

// Can run a whole bake inside a query when the mesh is stale. The pointer lasts until the next
// install(), which destroys the old mesh.
const NavMesh* NavWorld::mesh() {
    if (dirty_) rebuild();
    return mesh_.get();
}

// Replaces the mesh and crowd together; null means no mesh. The agents are taken out while the old
// crowd still exists, and the crowd goes before the mesh it was initialised with. Without a new
// crowd, rejoin() puts the active agents into waiting_, where the next install() picks them up.
void NavWorld::install(std::unique_ptr<NavMesh> m) {
    std::vector<Member> agents;
    detachAll(agents);
    // A crowd that has grown keeps its room across a rebuild: with crowdRoom() at 128 and a crowd
    // grown to 256, the new one gets 256. After a spell without a mesh capacity_ is 0, so the room
    // starts from crowdRoom() again.
    const int capacity = std::max(capacity_, std::clamp(Nav::crowdRoom(), 1, kMaxCapacity));
    crowd_.reset();
    members_.clear();
    capacity_ = 0;
    mesh_ = std::move(m);
    if (mesh_ && !makeCrowd(capacity)) mesh_.reset();
    rejoin(agents);
}

bool NavWorld::makeCrowd(int capacity) {
    crowd_.reset(dtAllocCrowd());
    // The crowd sizes its neighbour grid and placement search by the largest radius it expects.
    const float radius = std::max(1.0f, 2.0f * agentRadius_);
    if (!crowd_ || !crowd_->init(capacity, radius, mesh_->detour())) {
        Log::error("navmesh: crowd of " + std::to_string(capacity) + " agents could not be made");
        crowd_.reset();
        return false;
    }
    // Slot 0 is the one paramsOf() selects with obstacleAvoidanceType, so the tuning reaches the
    // agents added here.
    dtObstacleAvoidanceParams oa = *crowd_->getObstacleAvoidanceParams(0);
    oa.velBias = 0.5f;
    oa.adaptiveDivs = 5;
    oa.adaptiveRings = 2;
    oa.adaptiveDepth = 2;
    crowd_->setObstacleAvoidanceParams(0, &oa);
    // A new crowd starts with default filters, so the cost sets already handed out have to be
    // written into it again.
    applyFilters();
    members_.assign(static_cast<size_t>(capacity), Handle<NavAgent>());
    capacity_ = capacity;
    agentCount_ = 0;
    return true;
}

// Filter 0 costs 1 everywhere, and filter i takes filterCosts_[i - 1]. Areas past the end of a
// short list cost 1: with {1, 3}, area 1 is Detour area 2 and costs 3, and the areas from 2 up
// cost 1.
void NavWorld::applyFilters() {
    for (int i = 0; i < DT_CROWD_MAX_QUERY_FILTER_TYPE; ++i) {
        dtQueryFilter* f = crowd_->getEditableFilter(i);
        f->setIncludeFlags(0xffff);
        f->setExcludeFlags(0);
        const std::vector<float>* costs = i > 0 && i <= static_cast<int>(filterCosts_.size())
                                              ? &filterCosts_[static_cast<size_t>(i - 1)]
                                              : nullptr;
        // Detour's area ids are ours plus one.
        for (int area = 0; area < kNavAreaCount; ++area)
            f->setAreaCost(area + 1, costs && area < static_cast<int>(costs->size())
                                         ? (*costs)[static_cast<size_t>(area)]
                                         : 1.f);
    }
}

// Gives equal cost lists the same crowd filter, as an index where 0 means plain costs. Lists are
// compared element by element, so {1, 3} and {1, 3, 1} take two slots though they act alike.
// Indices stay valid across crowds because filterCosts_ is only appended to here.
int NavWorld::filterFor(const std::vector<float>& costs) {
    if (costs.empty()) return 0;
    for (size_t i = 0; i < filterCosts_.size(); ++i)
        if (filterCosts_[i] == costs) return static_cast<int>(i) + 1;
    // One slot is reserved for filter 0, hence the + 1. The warning is given once, as each further
    // agent with a new set would otherwise repeat it.
    if (filterCosts_.size() + 1 >= DT_CROWD_MAX_QUERY_FILTER_TYPE) {
        if (!filtersFullSaid_)
            Log::warning("navmesh: more than " + std::to_string(DT_CROWD_MAX_QUERY_FILTER_TYPE - 1) +
                         " different sets of area costs; the others walk as if every area cost 1");
        filtersFullSaid_ = true;
        return 0;
    }
    filterCosts_.push_back(costs);
    if (crowd_) applyFilters();
    return static_cast<int>(filterCosts_.size());
}

// ---- queries

bool NavWorld::samplePosition(Vec3 p, float maxDistance, NavHit& hit, int areaMask) {
    // Cleared first, so without a mesh the caller gets an empty hit and not the one from an
    // earlier call.
    hit = NavHit{};
    const NavMesh* m = mesh();
    return m && m->samplePosition(p, maxDistance, hit, areaMask);
}

bool NavWorld::calculatePath(Vec3 from, Vec3 to, NavPath& path, int areaMask) {
    path = NavPath{};
    const NavMesh* m = mesh();
    return m && m->calculatePath(from, to, path, areaMask);
}

bool NavWorld::raycast(Vec3 from, Vec3 to, NavHit& hit, int areaMask) {
    hit = NavHit{};
    const NavMesh* m = mesh();
    return m && m->raycast(from, to, hit, areaMask);
}

NavTriangulation NavWorld::triangulation() {
    const NavMesh* m = mesh();
    return m ? m->triangulation() : NavTriangulation{};
}

bool NavWorld::vertexBounds(Vec3& lo, Vec3& hi) {
    // Without a mesh this returns false and leaves lo and hi untouched.
    const NavMesh* m = mesh();
    return m && m->vertexBounds(lo, hi);
}

// ---- the crowd

void NavWorld::attach(NavAgent& a) {
    attachAt(a, a.feet());
}

void NavWorld::attachAt(NavAgent& a, Vec3 at) {
    // Makes a second attach harmless; a second entry would leave the first crowd slot without an
    // owner. The search of waiting_ below does the same for agents still queued.
    if (a.inCrowd()) return;
    if (!crowd_) {
        if (std::find(waiting_.begin(), waiting_.end(), Handle<NavAgent>(&a)) == waiting_.end())
            waiting_.emplace_back(&a);
        return;
    }
    if (!addToCrowd(a, at)) return;
    // A new crowd entry has no target, so an agent that was on its way asks for its path again.
    // One that has arrived stays put.
    if (a.hasDestination_ && a.path_ != NavAgent::Path::Arrived) requestMove(a);
}

void NavWorld::rejoin(const std::vector<Member>& agents) {
    for (const Member& m : agents)
        if (NavAgent* a = m.agent.get(); a && a->isActiveAndEnabled()) attachAt(*a, m.at);
}

void NavWorld::detach(NavAgent& a) {
    // The waiting list is cleaned before the inCrowd() test, because an agent queued there is not
    // in a crowd.
    std::erase_if(waiting_, [&](const Handle<NavAgent>& h) { return h.ref() == a.ref(); });
    if (!a.inCrowd()) return;
    removeFromCrowd(a);
    a.velocity_ = a.desiredVelocity_ = Vec3(0);
    // The path is lost with the crowd slot, so the agent is marked as owing a request.
    if (a.path_ == NavAgent::Path::Pending || a.path_ == NavAgent::Path::Moving) a.requestDue_ = true;
}

// Empties the crowd and the waiting list into out, with the place where each agent should rejoin:
// the crowd position for members, the feet for those waiting. The crowd must still exist if
// members_ has entries.
void NavWorld::detachAll(std::vector<Member>& out) {
    for (size_t i = 0; i < members_.size(); ++i) {
        if (!members_[i].ref().gen) continue;
        if (NavAgent* a = members_[i].get()) {
            out.push_back({members_[i], a->position_});
            removeFromCrowd(*a);
            if (a->path_ == NavAgent::Path::Pending || a->path_ == NavAgent::Path::Moving)
                a->requestDue_ = true;
        } else {
            // The agent has been destroyed but its handle still has a generation, so the slot is
            // freed by index.
            crowd_->removeAgent(static_cast<int>(i));
            members_[i].reset();
            --agentCount_;
        }
    }
    for (const auto& h : waiting_)
        if (NavAgent* a = h.get()) out.push_back({h, a->feet()});
    waiting_.clear();
}

bool NavWorld::addToCrowd(NavAgent& a, Vec3 at) {
    if (agentCount_ >= capacity_) {
        if (capacity_ >= kMaxCapacity) {
            Log::warning("navmesh: crowd full (" + std::to_string(capacity_) + " agents), " +
                         a.object().name() + " stays still");
            return false;
        }
        // Grow by remaking the crowd: everyone rejoins where they stand and asks for their path again.
        std::vector<Member> all;
        detachAll(all);
        if (!makeCrowd(std::min(capacity_ * 2, kMaxCapacity))) return false;
        rejoin(all);
    }
    // Written as a negated <= so that NaN fails it too: comparisons with NaN are false, which x >
    // 1e6 would let through.
    if (!(std::abs(at.x) <= 1e6f && std::abs(at.y) <= 1e6f && std::abs(at.z) <= 1e6f)) {
        Log::warning("navmesh: " + a.object().name() +
                     " is nowhere near the mesh; it stays out of the crowd");
        return false;
    }
    a.filter_ = filterFor(a.areaCosts_);
    const dtCrowdAgentParams p = paramsOf(a, a.filter_);
    const int idx = crowd_->addAgent(&at.x, &p);
    if (idx < 0) {
        Log::warning("navmesh: " + a.object().name() + " could not join the crowd");
        return false;
    }
    members_[static_cast<size_t>(idx)] = Handle<NavAgent>(&a);
    a.crowdIndex_ = idx;
    a.paramsDirty_ = false;
    // Detour may move the agent onto the nearest polygon, so the position is read back.
    // lastWritten_ takes the object's present position, or follow() would see the difference as an
    // outside move.
    a.position_ = vec(crowd_->getAgent(idx)->npos);
    a.lastWritten_ = a.object().position();
    ++agentCount_;
    return true;
}

// The agent must be in the crowd. Its path state and destination are left alone, which lets
// follow() and detach() decide what to do with them.
void NavWorld::removeFromCrowd(NavAgent& a) {
    crowd_->removeAgent(a.crowdIndex_);
    members_[static_cast<size_t>(a.crowdIndex_)].reset();
    a.crowdIndex_ = -1;
    --agentCount_;
}

bool NavWorld::requestMove(NavAgent& a) {
    a.requestDue_ = false;
    // A stopped agent keeps the request for later; applyStopped() sends it once the agent is
    // released.
    if (a.stopped_) {
        a.requestDue_ = true;
        return true;
    }
    dtPolyRef ref = 0;
    Vec3 p;
    if (!mesh_->nearest(a.destination_, kDestinationSearch, *crowd_->getFilter(0), ref, p) ||
        !crowd_->requestMoveTarget(a.crowdIndex_, ref, &p.x)) {
        a.path_ = NavAgent::Path::Failed;
        a.remaining_ = 0;
        return false;
    }
    ++pathSearches_;
    a.path_ = NavAgent::Path::Pending;
    a.pathEnd_ = p;
    // The length is unknown until the search finishes, and sync() replaces this once the target is
    // valid.
    a.remaining_ = INFINITY;
    return true;
}

bool NavWorld::requestDestination(NavAgent& a, Vec3 d) {
    if (!a.inCrowd() || !mesh_) return false;
    const dtQueryFilter& f = *crowd_->getFilter(0);
    dtPolyRef ref = 0;
    Vec3 p;
    // Checked before anything is stored, so a point with no mesh near it leaves the current
    // destination and path in place.
    if (!mesh_->nearest(d, kDestinationSearch, f, ref, p)) return false;
    a.destination_ = d;
    a.hasDestination_ = true;
    if (a.stopped_) {
        a.requestDue_ = true;
        return true;
    }
    dtCrowdAgent* ag = crowd_->getEditableAgent(a.crowdIndex_);
    const Vec3 pos = vec(ag->npos);
    // An agent already close enough to the new point stays arrived without a search: with a
    // stopping distance of 2, a point 1.5 away only updates the end and the remaining distance.
    if (a.path_ == NavAgent::Path::Arrived &&
        glm::distance(pos, p) <= std::max(a.stoppingDistance_, kArriveDistance)) {
        a.pathEnd_ = p;
        a.remaining_ = glm::distance(pos, p);
        return true;
    }
    // A target that creeps (a chased hero) slides the end of the current path rather than replanning, and
    // lets a path still being searched for finish; the further away, the more it may creep.
    const float creep = std::max(kRetargetNear, 0.1f * glm::distance(pos, p));
    // pathEnd_ is left at the point being searched for, so small steps add up against it and a
    // steady drift does lead to a new request.
    if (a.path_ == NavAgent::Path::Pending && glm::distance(p, a.pathEnd_) <= creep &&
        (ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
         ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH))
        return true;
    if (a.path_ == NavAgent::Path::Moving && ag->targetState == DT_CROWDAGENT_TARGET_VALID &&
        glm::distance(p, vec(ag->targetPos)) <= creep) {
        // Slides the target along the mesh surface, which can stop short at an edge. The end is
        // kept only if it lands within 0.01 of the wanted point on the ground plane; otherwise a
        // full request follows.
        ag->corridor.moveTargetPosition(&p.x, mesh_->query(), &f);
        const Vec3 t = vec(ag->corridor.getTarget());
        if (dist2D(t, p) <= 0.01f) {
            // The crowd keeps its own copy of the target next to the corridor, so both are brought
            // to the same point and polygon.
            dtVcopy(ag->targetPos, &t.x);
            ag->targetRef = ag->corridor.getLastPoly();
            a.pathEnd_ = t;
            return true;
        }
    }
    if (!crowd_->requestMoveTarget(a.crowdIndex_, ref, &p.x)) return false;
    ++pathSearches_;
    a.path_ = NavAgent::Path::Pending;
    a.pathEnd_ = p;
    a.remaining_ = INFINITY;
    a.requestDue_ = false;
    return true;
}

void NavWorld::applyStopped(NavAgent& a) {
    if (!a.inCrowd()) return;
    if (a.stopped_) {
        const float zero[3] = {0, 0, 0};
        // A velocity request replaces the move target, so the path is gone and has to be asked for
        // again on release.
        crowd_->requestMoveVelocity(a.crowdIndex_, zero);
        if (a.path_ == NavAgent::Path::Pending || a.path_ == NavAgent::Path::Moving) a.requestDue_ = true;
    } else if (a.requestDue_ && a.hasDestination_) {
        requestMove(a);
    }
}

void NavWorld::resetTarget(NavAgent& a) {
    if (a.inCrowd()) crowd_->resetMoveTarget(a.crowdIndex_);
}

// Puts the agent down at p and forgets its destination. True means that mesh was found near p and
// the agent rejoined there; an agent outside a crowd is left unchanged and gives false.
bool NavWorld::warp(NavAgent& a, Vec3 p) {
    if (!a.inCrowd()) return false;
    dtPolyRef ref = 0;
    Vec3 q = p;
    // Uses the crowd's own placement extents, so this search covers the same volume as the one in
    // addAgent().
    const float* e = crowd_->getQueryHalfExtents();
    const bool onMesh = mesh_->nearest(p, vec(e), *crowd_->getFilter(0), ref, q);
    removeFromCrowd(a);
    a.hasDestination_ = false;
    a.destination_ = Vec3(NAN);
    a.path_ = NavAgent::Path::None;
    a.requestDue_ = false;
    a.remaining_ = 0;
    a.velocity_ = a.desiredVelocity_ = Vec3(0);
    if (a.updatePosition_) a.object().setPosition(q + a.rise());
    if (!addToCrowd(a, q)) return false;
    a.lastWritten_ = a.object().position();
    return onMesh;
}

void NavWorld::paramsChanged(NavAgent& a) {
    if (!a.inCrowd()) return;
    a.filter_ = filterFor(a.areaCosts_);
    const dtCrowdAgentParams p = paramsOf(a, a.filter_);
    // This sets the maximum speed back to the agent's full speed; brake() lowers it again from
    // sync() when the end of the path is in sight.
    crowd_->updateAgentParameters(a.crowdIndex_, &p);
    a.paramsDirty_ = false;
}

// ---- the frame

void NavWorld::frame(float dt) {
    if (dirty_) rebuild();
    // The negated test turns away NaN as well as zero and negative steps.
    if (!crowd_ || !(dt > 0)) return;
    for (int i = 0; i < capacity_; ++i) {
        Handle<NavAgent>& h = members_[static_cast<size_t>(i)];
        if (!h.ref().gen) continue;
        NavAgent* a = h.get();
        if (!a) {  // gone without its hooks
            // Removed before the update, so the others do not steer around an agent that no longer
            // exists.
            crowd_->removeAgent(i);
            h.reset();
            --agentCount_;
            continue;
        }
        if (a->paramsDirty_) paramsChanged(*a);
        follow(*a);
    }
    crowd_->update(dt, nullptr);
    for (int i = 0; i < capacity_; ++i) {
        const Handle<NavAgent>& h = members_[static_cast<size_t>(i)];
        if (!h.ref().gen) continue;  // most of a crowd's room is empty
        if (NavAgent* a = h.get()) sync(*a, dt);
    }
}

void NavWorld::follow(NavAgent& a) {
    if (!a.updatePosition_) return;
    const Vec3 at = a.object().position();
    // lastWritten_ is where the object was when the crowd last placed it, so a larger difference
    // means that other code moved it.
    if (glm::distance(at, a.lastWritten_) <= kFollowEpsilon) return;
    const Vec3 feet = at - a.rise();
    dtCrowdAgent* ag = crowd_->getEditableAgent(a.crowdIndex_);
    // A nudge (a push, a slide) moves the agent along the mesh and keeps its path.
    if (ag->state == DT_CROWDAGENT_STATE_WALKING &&
        dist2D(feet, vec(ag->npos)) <= std::max(1.0f, 2.0f * a.radius_) &&
        ag->corridor.movePosition(&feet.x, mesh_->query(), crowd_->getFilter(0)) &&
        dist2D(vec(ag->corridor.getPos()), feet) <= 0.05f) {
        dtVcopy(ag->npos, ag->corridor.getPos());
        a.position_ = vec(ag->npos);
        a.lastWritten_ = at;
        return;
    }
    // A jump: rejoin there, still heading where it was going.
    removeFromCrowd(a);
    if (!addToCrowd(a, feet)) return;
    if (a.hasDestination_ && a.path_ != NavAgent::Path::Arrived && a.path_ != NavAgent::Path::None)
        requestMove(a);
}

// Brakes ahead of the end of the path, so the agent stops at its stopping distance instead of sliding past
// it while its acceleration bleeds the speed off.
void NavWorld::brake(NavAgent& a, const dtCrowdAgent& ag, float rest) {
    const float room = std::max(0.f, rest - a.stoppingDistance_);
    // Uses v = sqrt(2 * a * d), the speed that can be braked to zero over the room left:
    // acceleration 8 with 1 unit left allows 4, and with 0.25 left allows 2. The floor of 0.25
    // keeps the agent creeping over the last stretch.
    const float limit = std::min(a.speed_, std::max(std::sqrt(2.f * a.acceleration_ * room), 0.25f));
    if (std::abs(ag.params.maxSpeed - limit) < 1e-3f) return;
    dtCrowdAgentParams p = ag.params;
    p.maxSpeed = limit;
    crowd_->updateAgentParameters(a.crowdIndex_, &p);
}

void NavWorld::sync(NavAgent& a, float dt) {
    const dtCrowdAgent& ag = *crowd_->getAgent(a.crowdIndex_);
    const Vec3 pos = vec(ag.npos);
    a.position_ = pos;
    a.velocity_ = vec(ag.vel);
    a.desiredVelocity_ = vec(ag.dvel);

    // A stopped agent keeps its path state, which applyStopped() relies on to resume.
    if (!a.stopped_) {
        using P = NavAgent::Path;
        if (a.path_ == P::Pending || a.path_ == P::Moving) {
            switch (ag.targetState) {
                case DT_CROWDAGENT_TARGET_REQUESTING:
                case DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE:
                case DT_CROWDAGENT_TARGET_WAITING_FOR_PATH:
                    a.path_ = P::Pending;
                    a.remaining_ = INFINITY;
                    break;
                case DT_CROWDAGENT_TARGET_VALID: {
                    a.path_ = P::Moving;
                    float rest = 0;
                    Vec3 prev = pos;
                    // Adds up the legs through the corners the crowd knows: 3 to the first and 4
                    // on to the end give 7. When the last corner is not the end, a straight line
                    // to the target stands in for the rest, so the sum may be too short.
                    for (int k = 0; k < ag.ncorners; ++k) {
                        const Vec3 c = vec(&ag.cornerVerts[k * 3]);
                        rest += glm::distance(prev, c);
                        prev = c;
                    }
                    const bool endInSight =
                        ag.ncorners == 0 || (ag.cornerFlags[ag.ncorners - 1] & DT_STRAIGHTPATH_END) != 0;
                    if (!endInSight) rest += glm::distance(prev, vec(ag.targetPos));
                    a.remaining_ = rest;
                    if (endInSight) brake(a, ag, rest);
                    if (endInSight && rest <= std::max(a.stoppingDistance_, kArriveDistance)) {
                        a.path_ = P::Arrived;
                        // Taken before the zero velocity request below, which drops the move
                        // target. From then on the Arrived branch measures from this point.
                        a.pathEnd_ = ag.ncorners ? prev : vec(ag.corridor.getTarget());
                        const float zero[3] = {0, 0, 0};
                        crowd_->requestMoveVelocity(a.crowdIndex_, zero);
                    }
                    break;
                }
                case DT_CROWDAGENT_TARGET_FAILED:
                    a.path_ = P::Failed;
                    a.remaining_ = 0;
                    break;
                default:
                    break;
            }
        } else if (a.path_ == P::Arrived) {
            a.remaining_ = glm::distance(pos, a.pathEnd_);
            // The margin stops an agent at the edge of its stopping distance from flipping between
            // arrived and moving: with a distance of 1 it walks back beyond 1.25, with 0 beyond
            // 0.3.
            if (a.remaining_ > std::max(a.stoppingDistance_, kArriveDistance) + kResumeMargin) requestMove(a);
        }
    }

    if (a.updatePosition_) {
        a.object().setPosition(pos + a.rise());
        // Read back from the object, so a small difference left by setPosition() does not look
        // like an outside move to follow().
        a.lastWritten_ = a.object().position();
    }
    if (a.updateRotation_) {
        const Vec3 flat(a.velocity_.x, 0, a.velocity_.z);
        // Height is left out so the agent stays upright on slopes, and near standstill the heading
        // is kept because so small a velocity gives no steady direction.
        if (glm::length(flat) > kTurnMinSpeed) {
            const Quat want = lookRotation(flat);
            a.object().setRotation(rotateTowards(a.object().rotation(), want, a.angularSpeed_ * dt));
        }
    }
}

}  // namespace sky
