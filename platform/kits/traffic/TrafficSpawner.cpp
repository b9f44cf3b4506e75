/*
 * Fills the surroundings of the player with copies of pedestrian and car templates until the live
 * counts reach their targets. onStart collects the scene's road nodes, and onFrame spends a
 * limited number of tries on spawnHuman and spawnVehicle. Each try picks one random place, tests
 * it against the ring, the cameras and nearby bodies, and gives up at the first failure, leaving
 * the next try to draw afresh. Counts rise only after a copy exists; lowering them is left to
 * whoever removes it. A new car is also handed its route through steer.
 */
#include "platform/kits/traffic/TrafficSpawner.h"

#include <cmath>

#include "platform/engine/core/Math.h"
#include "platform/engine/core/Random.h"
#include "platform/engine/core/Scene.h"
#include "platform/engine/nav/NavWorld.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/render3d/Camera.h"
#include "platform/kits/traffic/RoadNode.h"

namespace sky {

SKY_REGISTER(TrafficSpawner)

namespace {

constexpr float kSnap = 4;                    // how far a ring point may be from the mesh
constexpr Vec3 kHumanSize{0.8f, 1.9f, 0.8f};  // the box nobody may see, feet at the bottom
constexpr Vec3 kVehicleSize{2.4f, 2.0f, 5.0f};
constexpr float kHumanRoom = 0.5f;  // radius kept free of bodies, about the middle
constexpr float kVehicleRoom = 2.6f;

// False when the class has no such field or the field refuses the value; the error text is
// dropped.
bool setField(Component& c, const char* name, const Value& v) {
    const FieldInfo* f = c.classInfo().field(name);
    std::string err;
    return f && f->set(&c, v, err);
}

}  // namespace

void TrafficSpawner::reflect(Reflector<TrafficSpawner>& r) {
    using T = TrafficSpawner;
    r.field("player", &T::player)
        .field("currentHumans", &T::currentHumans)
        .field("currentVehicles", &T::currentVehicles)
        .field("maxHumans", &T::maxHumans)
        .field("maxVehicles", &T::maxVehicles)
        .field("humans", &T::humans)
        .field("vehicles", &T::vehicles)
        .field("minRadius", &T::minRadius)
        .field("maxRadius", &T::maxRadius)
        .field("spawnsPerFrame", &T::spawnsPerFrame)
        .field("laneOffset", &T::laneOffset)
        .field("lastVehicle", &T::lastVehicle)
        .method("spawnHuman", &T::spawnHuman)
        .method("spawnVehicle", &T::spawnVehicle);
}

// Built on first use and shared by all scenes, which is why find compares the scene of each entry.
TrafficSpawner::List& TrafficSpawner::enabledList() {
    static List list;
    return list;
}

void TrafficSpawner::onEnable() {
    enabledList().add(*this);
}

void TrafficSpawner::onDisable() {
    enabledList().remove(*this);
}

TrafficSpawner* TrafficSpawner::find(const Scene& s) {
    for (const Handle<TrafficSpawner>& h : enabledList().items())
        if (TrafficSpawner* t = h.get(); t && &t->scene() == &s && t->object().activeInHierarchy()) return t;
    return s.findOne<TrafficSpawner>();
}

void TrafficSpawner::onStart() {
    if (!player) player = Handle<Object>(scene().findWithTag("Player"));
    nodes_.clear();
    // Nodes are gathered once, so a road node added later is not drawn for cars; one that has gone
    // gives null and costs spawnVehicle a try.
    for (RoadNode* n : scene().findAllOf<RoadNode>()) nodes_.emplace_back(n);
    overlaps_.reserve(16);
}

void TrafficSpawner::onFrame() {
    if (!player) return;
    // The counts are read again for each try, so a success cannot carry them past the target. With
    // both short, four tries go human, car, human, car; a failed try is spent all the same.
    for (int i = 0; i < spawnsPerFrame; ++i) {
        const bool wantHuman = currentHumans < maxHumans && !humans.empty();
        const bool wantCar = currentVehicles < maxVehicles && !vehicles.empty() && !nodes_.empty();
        if (!wantHuman && !wantCar) return;
        // Alternate between the two while both are short.
        if (wantCar && (!wantHuman || (i & 1)))
            spawnVehicle();
        else
            spawnHuman();
    }
}

Vec3 TrafficSpawner::ringPoint(Vec3 around) const {
    const float angle = Random::range(0.f, 6.2831853f);
    // Uniform over the ring's area, not bunched at its inner edge.
    const float r2 = Random::range(minRadius * minRadius, maxRadius * maxRadius);
    const float r = std::sqrt(std::max(r2, 0.f));
    return around + Vec3(std::cos(angle) * r, 0, std::sin(angle) * r);
}

// Height is left out, so a place on a hill or a bridge is judged by its ground distance alone.
bool TrafficSpawner::inRing(Vec3 p, Vec3 around) const {
    const Vec3 d(p.x - around.x, 0, p.z - around.z);
    const float dist = glm::length(d);
    return dist >= minRadius && dist <= maxRadius;
}

// `feet` is the middle of the box's underside, not of the box. The camera test comes first, and
// the body search runs only for a place out of sight.
bool TrafficSpawner::clear(Vec3 feet, float room, Vec3 size) const {
    const Vec3 half = size * 0.5f;
    const Bounds box{feet - Vec3(half.x, 0, half.z), feet + Vec3(half.x, size.y, half.z)};
    if (Camera::anySees(scene(), box, 0)) return false;
    // For a pedestrian the lift is 0.95, so the sphere spans 0.5 to 1.5 m above the feet; for a
    // car it is 2.6, spanning 0.05 to 5.25 m.
    const float lift = std::max(room, half.y);  // the sphere's middle, clear of the ground it stands on
    Physics::overlapSphere(feet + Vec3(0, lift + 0.05f, 0), room, overlaps_, Physics::kAllLayers,
                           QueryTriggers::Ignore);
    for (const Collider* c : overlaps_)
        if (c->attachedRigidBody()) return false;
    return true;
}

bool TrafficSpawner::spawnHuman() {
    const Object* hero = player.get();
    if (!hero || humans.empty()) return false;
    const Vec3 around = hero->position();
    NavHit hit;
    // The ring point has the hero's height, so the walkable mesh must lie within kSnap of that
    // level.
    if (!scene().system<NavWorld>().samplePosition(ringPoint(around), kSnap, hit, kWalkableMask))
        return false;
    // Snapping to the mesh can move the point across the ring's edge, so the distance is checked
    // on the final position.
    if (!inRing(hit.position, around) || !clear(hit.position, kHumanRoom, kHumanSize)) return false;
    const Object* templ =
        humans[static_cast<size_t>(Random::range(0, static_cast<int>(humans.size())))].get();
    if (!templ) return false;
    const Quat facing = angleAxis(Random::range(0.f, 360.f), Vec3(0, 1, 0));
    if (!scene().instantiate(*templ, hit.position, facing)) return false;
    ++currentHumans;
    return true;
}

// The cheap tests on node, ring and direction come before the camera and physics queries in clear.
bool TrafficSpawner::spawnVehicle() {
    const Object* hero = player.get();
    if (!hero || vehicles.empty() || nodes_.empty()) return false;
    const Vec3 around = hero->position();
    RoadNode* node = nodes_[static_cast<size_t>(Random::range(0, static_cast<int>(nodes_.size())))].get();
    if (!node || !inRing(node->object().position(), around)) return false;
    // Along nextNode ("PreviousPoint", Right), or back along previousNode ("NextPoint", Left).
    const bool right = node->oneWay() || Random::range(0, 2) == 0;
    Object* toward = (right ? node->nextNode : node->previousNode).get();
    if (!toward) return false;
    Vec3 ahead = toward->position() - node->object().position();
    ahead.y = 0;
    // Two nodes at the same ground position give no direction, and normalizing a zero vector would
    // put NaN into the car's position and rotation.
    if (glm::length(ahead) < 1e-3f) return false;
    ahead = glm::normalize(ahead);
    // Heading along +z (0, 0, 1) gives the side +x (1, 0, 0). With the default laneOffset of 3.5
    // and widthDistance of 3, the car starts 3 m out.
    const Vec3 side(ahead.z, 0, -ahead.x);  // to the right of the way
    const float offset = node->oneWay() ? 0.f : std::min(laneOffset, node->widthDistance);
    const Vec3 at = node->object().position() + side * offset;
    if (!clear(at, kVehicleRoom, kVehicleSize)) return false;
    const Object* templ =
        vehicles[static_cast<size_t>(Random::range(0, static_cast<int>(vehicles.size())))].get();
    if (!templ) return false;
    Object* car = scene().instantiate(*templ, at, lookRotation(ahead));
    if (!car) return false;
    steer(*car, node->object(), *toward, right);
    lastVehicle = car;
    ++currentVehicles;
    return true;
}

// The brain is found by class name, so the kit needs no header for it. Without that class or
// component the car stays as its template made it.
void TrafficSpawner::steer(Object& car, Object& node, Object& toward, bool right) const {
    const ClassInfo* brain = ClassInfo::find(kBrain);
    Component* c = brain ? car.getComponent(*brain) : nullptr;
    if (!c) return;
    setField(*c, "vehicleStatus", Value(kStatusAI));
    setField(*c, "currentNode", Value(node.ref()));
    // The brain's nextNode is the node ahead of the car, which for a car going left is the road
    // node's previousNode.
    setField(*c, "nextNode", Value(toward.ref()));
    setField(*c, "wayMove", Value(right ? kWayRight : kWayLeft));
    setField(*c, "myStatue", Value(right ? RoadNode::kPrevious : RoadNode::kNext));
    setField(*c, "player", Value(player.ref()));  // the hero the brain brakes for
}

}  // namespace sky
