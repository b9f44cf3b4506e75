/*
 * Drives a traffic car one physics step at a time. Each step clears the brake, casts the sensor
 * rays and lets the hits set the side push, the brake and the blockage state; throttle and wheel
 * follow from those, and AIControl looks at the road nodes after that. The order matters: the
 * wheel turns towards the aim left by the previous step, and a red light's brake is added after
 * the throttle is worked out. carControls hands the results to the car, and carGauges brings back
 * the speed that the next step's ray rules read.
 */
#include "game/ai/AIVehicle.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/Math.h"
#include "platform/engine/core/Random.h"
#include "platform/engine/core/Scene.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/physics/Physics.h"
#include "platform/kits/character/HeroController.h"
#include "platform/kits/traffic/Traffic.h"

namespace sky {

namespace {

// The six sensor rays: origin offset along the sensor's x, and the local direction's x and z factors.
struct RaySpec {
    float o, x, z;
};
// With rayCastAngle and rayCastLentgh at 1, the first ray starts 1 to the left, points along (-1,
// 0, 7) and is 7 long. The order of the rows counts: onPhysicsStep picks its reaction by index.
// The row of zeros is the rear ray, whose z comes from sensorRay.
constexpr RaySpec kRaySpecs[AIVehicle::kRays] = {
    {-1, -1, 7}, {0, 0, 10}, {1, 1, 7}, {-1, -3, 6}, {0, 0, 0}, {1, 3, 6},
};
constexpr int kRearRay = 4;

// A way node's name: "1" leaves along nextNode, 2 or more along previousNode.
bool leavesBackwards(const std::string& name) {
    // The whole name has to be a number: "2" and "12" give true, while "1", "2a" and a number too
    // large for an int give false.
    int n = 0;
    const char* end = name.data() + name.size();
    const auto [p, ec] = std::from_chars(name.data(), end, n);
    return ec == std::errc() && p == end && n >= 2;
}

}  // namespace

void AIVehicle::reflect(Reflector<AIVehicle>& r) {
    r.field("vehicleStatus", &AIVehicle::vehicleStatus)
        .field("forwardSpeed", &AIVehicle::forwardSpeed)
        .field("steerSpeed", &AIVehicle::steerSpeed)
        .field("nextNodeDistance", &AIVehicle::nextNodeDistance)
        .field("rayCastLentgh", &AIVehicle::rayCastLentgh)
        .field("rayCastBackLentgh", &AIVehicle::rayCastBackLentgh)
        .field("rayCastAngle", &AIVehicle::rayCastAngle)
        .field("drawGozmos", &AIVehicle::drawGozmos)
        .field("raycastPoint", &AIVehicle::raycastPoint)
        .field("layerMask", &AIVehicle::layerMask)
        .field("trafficStop", &AIVehicle::trafficStop)
        .field("AIActive", &AIVehicle::AIActive)
        .field("currentNode", &AIVehicle::currentNode)
        .field("lastNode", &AIVehicle::lastNode)
        .field("nextNode", &AIVehicle::nextNode)
        .field("wayMove", &AIVehicle::wayMove)
        .field("myStatue", &AIVehicle::myStatue)
        .field("AIAccel", &AIVehicle::AIAccel)
        .field("AISteer", &AIVehicle::AISteer)
        .field("AIBrake", &AIVehicle::AIBrake)
        .field("oneWay", &AIVehicle::oneWay)
        .field("widthDistance", &AIVehicle::widthDistance)
        .field("minWidthDistance", &AIVehicle::minWidthDistance)
        .field("maxWidthDistance", &AIVehicle::maxWidthDistance)
        .field("vehicleSpeed", &AIVehicle::vehicleSpeed)
        .field("horn", &AIVehicle::horn)
        .field("automaticGear", &AIVehicle::automaticGear)
        .field("neutralGear", &AIVehicle::neutralGear)
        .field("currentGear", &AIVehicle::currentGear)
        .field("motorRPM", &AIVehicle::motorRPM)
        .field("powerShift", &AIVehicle::powerShift)
        .field("waitingTime", &AIVehicle::waitingTime)
        .field("raycastSteer", &AIVehicle::raycastSteer)
        .field("currentFwdSpeed", &AIVehicle::currentFwdSpeed)
        .field("stopTimer", &AIVehicle::stopTimer)
        .field("targetAngle", &AIVehicle::targetAngle)
        .field("randomWays", &AIVehicle::randomWays)
        .field("wayActive", &AIVehicle::wayActive)
        .field("waysActive", &AIVehicle::waysActive)
        .field("RearGear", &AIVehicle::RearGear)
        .field("player", &AIVehicle::player)
        .field("nodeComponenet", &AIVehicle::nodeComponenet)
        .field("isMM", &AIVehicle::isMM)
        .field("hittingTimer", &AIVehicle::hittingTimer)
        .method("AIControl", &AIVehicle::AIControl);
}

// Without a raycastPoint, or once that object is gone, the car's own object serves as the sensor.
Object& AIVehicle::sensor() const {
    Object* p = raycastPoint.get();
    return p ? *p : object();
}

AIVehicle::Ray AIVehicle::sensorRay(int i) const {
    return sensorRay(i, sensor().localToWorld());
}

AIVehicle::Ray AIVehicle::sensorRay(int i, const glm::mat4& m) const {
    const RaySpec& s = kRaySpecs[i];
    // The rear factor is multiplied by rayCastLentgh below like the others: a back length of 2 and
    // a rayCastLentgh of 1.5 give a length of -3.
    const float z = i == kRearRay ? -rayCastBackLentgh : s.z;
    // A direction turns with the sensor and ignores its scale, as transformDirection has it.
    const glm::mat3 turn(glm::normalize(Vec3(m[0])), glm::normalize(Vec3(m[1])), glm::normalize(Vec3(m[2])));
    // The origin goes through the full matrix, so the sensor's scale does move it. The length is
    // the z part alone, not the length of the direction vector, which is why callers normalize the
    // direction.
    return Ray{Vec3(m * glm::vec4(s.o, 0, 0, 1)), turn * Vec3(s.x * rayCastAngle, 0, z * rayCastLentgh),
               z * rayCastLentgh};
}

void AIVehicle::onStart() {
    if (isMM) {
        if (auto* hero = scene().findOne<HeroController>()) player = &hero->object();
    } else if (const TrafficSpawner* spawner = TrafficSpawner::find(scene())) {
        player = spawner->player;
    }
    // AIActive is worked out once, here; onPhysicsStep tests it and not vehicleStatus, so a later
    // change of status alone neither starts nor stops the driving.
    currentFwdSpeed = forwardSpeed;
    AIActive = vehicleStatus == VehicleStatus::AI;
    // This only ever sets oneWay; on a two-way road the value from the scene stays.
    if (AIActive)
        if (const Object* c = currentNode.get())
            if (const RoadNode* n = c->getComponent<RoadNode>(); n && n->oneWay()) oneWay = true;
}

void AIVehicle::blocked(float waitMin, float waitMax) {
    // The wait is drawn and the horn played only as a blockage begins. When several rays are
    // blocked in one step the first decides: ray 0 at 0.4 draws 2 to 5 seconds, and ray 1 at 4
    // then changes nothing.
    if (waitingTime == 0 && !RearGear) {
        waitingTime = Random::range(waitMin, waitMax);
        if (AudioSource* h = horn.get()) h->play();
    }
    RearGear = true;
}

void AIVehicle::onPhysicsStep() {
    if (!AIActive) return;
    const float dt = Time::deltaTime();

    // 1. A fresh start for this step's outputs.
    trafficStop = false;
    // The brake and trafficStop must be earned again each step; without the clearing, a car would
    // stay braked after its light turned green.
    AIBrake = false;
    // Starting again from forwardSpeed keeps the rays' slowdowns from adding up over steps. The
    // throttle below is this value over 50 going ahead and over -100 backing up: 40 gives 0.8 or
    // -0.4.
    currentFwdSpeed = forwardSpeed;
    if (raycastSteer != 0) raycastSteer = smoothStep(raycastSteer, 0, 10 * dt);
    float left = 0, right = 0;
    bool hitAny = false;

    // 2. The six rays, cast against what lies around the sensor fan, gathered once.
    Ray rays[kRays];
    // An inside-out box, which the first ray with a positive length turns into a real one. If
    // there is none, lo.x stays above hi.x and nothing is gathered; the second loop skips those
    // same rays.
    Vec3 lo(INFINITY), hi(-INFINITY);
    const glm::mat4 sensorToWorld = sensor().localToWorld();  // once for the six
    for (int i = 0; i < kRays; ++i) {
        rays[i] = sensorRay(i, sensorToWorld);
        if (!(rays[i].length > 0)) continue;  // the rear ray's negative length: it meets nothing
        const Vec3 end = rays[i].origin + normalizeSafe(rays[i].direction) * rays[i].length;
        lo = glm::min(lo, glm::min(rays[i].origin, end));
        hi = glm::max(hi, glm::max(rays[i].origin, end));
    }
    // The margin gives the box some thickness: on a level car the rays lie at one height and the
    // box would be flat.
    if (lo.x <= hi.x) rays_.gather(lo - Vec3(0.1f), hi + Vec3(0.1f), layerMask);
    RaycastHit hit;
    for (int i = 0; i < kRays; ++i) {
        const Ray& ray = rays[i];
        if (!(ray.length > 0) || !rays_.raycast(ray.origin, ray.direction, ray.length, hit)) continue;
        const float d = hit.distance;
        switch (i) {
            case 0:
            case 3:
                // A hit on the left pushes right and one on the right pushes left, harder the
                // nearer it is: at 4 this gives 6 and the other side -6, so equal distances cancel
                // out.
                left = 10 - d;
                // Only the four side rays slow the car: with all of them hitting, a forwardSpeed
                // of 50 drops to 46 and the throttle to 0.92.
                if (vehicleSpeed > kFastSpeed) currentFwdSpeed -= 1;
                if (d < kSideBlock) blocked(2, 5);
                break;
            case 2:
            case 5:
                right = d - 10;
                if (vehicleSpeed > kFastSpeed) currentFwdSpeed -= 1;
                if (d < kSideBlock) blocked(2.5f, 5);
                break;
            case 1:
                if (d < kAheadBlock) blocked(5, 10);
                // Something straight ahead is passed on the right. The rays run in index order, so
                // this replaces ray 0's push, and a hit by ray 3 replaces this one.
                left = 5;
                break;
            default:  // the rear ray
                if (vehicleSpeed > 0) AIBrake = true;
                break;
        }
        hitAny = true;
        // A car stopped at a red light ahead: stop with it when the two lie along one road.
        // The car the hit part belongs to: the nearest brain above it (cars may stand under a group object).
        if (Object* o = hit.object.get())
            if (const AIVehicle* other = o->getComponentInParent<AIVehicle>(); other && other->trafficStop)
                if (std::abs(glm::dot(object().rotation(), other->object().rotation())) > 0.5f)
                    AIBrake = other->AIBrake;
    }

    // 3. The hero close to the front.
    if (const Object* p = player.get())
        if (distance(p->position(), sensor().position()) < kHeroBrakeDistance) AIBrake = true;

    // 4. Blocked: wait (honking), brake while something is still there, then back up until the road is free.
    if (RearGear) {
        // The phases run in turn: while the wait lasts, hits count for neither timer. The exact
        // comparisons here rely on moveTowards landing on its target and not going past it.
        if (waitingTime != 0) {
            waitingTime = moveTowards(waitingTime, 0, dt);
        } else if (hitAny) {
            // The brake holds only until stopTimer is full; from then on the throttle rule gives a
            // negative value and the car backs away.
            if (stopTimer != kBrakeTime) {
                stopTimer = moveTowards(stopTimer, kBrakeTime, dt);
                AIBrake = true;
            }
            // A single hit starts the count again, so the free second has to be unbroken.
            hittingTimer = 0;
        } else {
            hittingTimer = moveTowards(hittingTimer, kFreeTime, dt);
            if (hittingTimer == kFreeTime) {
                RearGear = false;
                stopTimer = 0;
            }
        }
    }

    // 5. Throttle.
    if (!AIBrake && !RearGear)
        AIAccel = currentFwdSpeed / 50;
    else if (stopTimer != kBrakeTime)
        AIAccel = 0;
    else
        AIAccel = currentFwdSpeed / -100;

    // 6, 7. Steering: the side rays' push, then the wheel towards the last aim (mirrored when backing up).
    raycastSteer = smoothStep(raycastSteer, (left + right) * 50, 5 * dt);
    // stopTimer leaves 0 when the braking phase starts and returns to 0 when the blockage ends, so
    // it tells which way to turn the wheel. An aim of 30 degrees gives 0.5 going ahead and -0.75
    // in a blockage.
    AISteer = smoothStep(AISteer, stopTimer != 0 ? targetAngle / -40 : targetAngle / 60, steerSpeed / 3);

    // 8. Nodes.
    AIControl();

    // 9. Aim at the next node, offset sideways.
    if (const Object* n = nextNode.get()) {
        // In the car's own space x is to the right and z ahead. A node 10 straight ahead with a
        // widthDistance of 3 gives atan2(3, 10), about 16.7 degrees, so the car heads for a point
        // to the right of the node.
        const Vec3 local = object().inverseTransformPoint(n->position());
        targetAngle = std::atan2(local.x + widthDistance, local.z) * 57.29578f;
        // The side push is added before the clamp, so even a strong push of 300 ends at 65
        // degrees. With no next node the last aim stays.
        targetAngle = std::clamp(targetAngle + raycastSteer, -65.f, 65.f);
    }
}

void AIVehicle::AIControl() {
    Object* next = nextNode.get();
    // Arrival is measured from the sensor, not from the car's centre, and makes the next node the
    // current one; the rest of the method works on that node.
    if (next && distance(sensor().position(), next->position()) < nextNodeDistance &&
        currentNode.get() != next)
        currentNode = next;
    Object* current = currentNode.get();
    if (!current) return;
    // The node's parts, looked up when the car reaches it, not on every step it stays there.
    if (!(lookedAt_ == current->ref())) {
        // Missing parts are remembered as well, as empty handles, so a part added to the node
        // while the car is still on it goes unnoticed.
        lookedAt_ = current->ref();
        junction_ = current->getComponent<Junction>();
        road_ = current->getComponent<RoadNode>();
    }

    if (const Junction* j = junction_.get()) {
        // The car stays on the junction for many steps but must draw only once; the flag is
        // cleared when it reaches a road node.
        if (waysActive) return;
        nextNode = RandomWay(nextNode.get(), j->ways);
        waysActive = true;
        return;
    }
    RoadNode* node = road_.get();
    if (!node) return;
    nodeComponenet = node;
    widthDistanceRefrash(node);
    // myStatue is the state of the node by which the car entered this road, copied in RandomWay. A
    // light counts only at the opposite end: a car that came in at a kPrevious node obeys the
    // kNext one.
    const bool facingLight = (node->nodeState == RoadNode::kNext && myStatue == RoadNode::kPrevious) ||
                             (node->nodeState == RoadNode::kPrevious && myStatue == RoadNode::kNext);
    // Anything other than Go stops the car.
    if (facingLight && node->trafficMode != static_cast<int>(TrafficMode::Go)) {
        AIBrake = true;
        trafficStop = true;
        currentFwdSpeed = -1;
    }
    if (wayMove == WayMove::Left) {
        // RandomWay compares its draws with lastNode so as not to turn back, so it is recorded on
        // every road node passed. With WayMove::Center both lastNode and nextNode stay as they
        // are.
        lastNode = currentNode;
        nextNode = node->previousNode;
    } else if (wayMove == WayMove::Right) {
        lastNode = currentNode;
        nextNode = node->nextNode;
    }
    waysActive = false;
}

Object* AIVehicle::RandomWay(Object* node, int maxWays) {
    const Object* current = currentNode.get();
    const Junction* j = current ? current->getComponent<Junction>() : nullptr;
    if (!j) return node;
    Object* result = node;
    const Object* came = lastNode.get();
    // The draw repeats while it lands on the road the car came from; a junction that offers nothing else
    // would hold it for ever, so after a bounded number of draws the car keeps its node.
    for (int draw = 0; !wayActive && draw < kMaxDraws; ++draw) {
        // With a single way there is nothing to draw: the node passed in is kept, direction and
        // oneWay stay, and setting wayActive avoids the warning.
        if (maxWays == 1) {
            wayActive = true;
            randomWays = 1;
            break;
        }
        if (maxWays < 1) break;
        // The upper end is exclusive, hence the + 1. With two ways, one of them the road just
        // left, all 32 draws fail about once in 4 billion times.
        randomWays = Random::range(1, maxWays + 1);
        if (randomWays > Junction::kMaxWays) continue;
        Object* way = j->way(randomWays);
        if (!way || way == came) continue;  // a missing way node is no way to take either
        wayActive = true;
        oneWay = j->wayMode(randomWays) == 0;
        // The name of the way node sets the direction for the whole road: "1" makes AIControl
        // follow nextNode from node to node, "2" previousNode.
        wayMove = leavesBackwards(way->name()) ? WayMove::Left : WayMove::Right;
        result = way;
        if (const RoadNode* n = way->getComponent<RoadNode>()) myStatue = n->nodeState;
    }
    if (!wayActive)
        Log::warning("AIVehicle: junction " + current->path() +
                     " offers no way but the one the car came by; it keeps its node");
    // Cleared only after the warning has tested it; left true, it would keep the next junction
    // from drawing at all.
    wayActive = false;
    // Puts the stored width out of step with the road's, so that a new offset is drawn even when
    // the width is the same: 6 becomes 5.9, no longer equals 6, and the check in
    // widthDistanceRefrash lets the draw through.
    maxWidthDistance -= 0.1f;
    if (const Object* l = lastNode.get()) widthDistanceRefrash(l->getComponent<RoadNode>());
    return result;
}

void AIVehicle::widthDistanceRefrash(RoadNode* node) {
    if (!node) return;
    const float width = node->widthDistance;
    if (oneWay) {
        // AIControl calls this on every step at a road node; without the check the offset, and
        // with it the aim, would jump each time.
        if (maxWidthDistance == width) return;
        maxWidthDistance = width;
        // On a one-way road the car may use either side of the node line: a width of 6 gives -6 to
        // 6. A two-way road gives 3 to 6, always positive, which keeps the car on its right-hand
        // side.
        widthDistance = Random::range(-width, width);
    } else {
        minWidthDistance = 3;
        if (maxWidthDistance == width) return;
        // The lower limit keeps the range from turning over: a width of 2 becomes 3, and the
        // offset is then exactly 3.
        maxWidthDistance = std::clamp(width, 3.f, 20.f);
        widthDistance = Random::range(minWidthDistance, maxWidthDistance);
    }
}

void AIVehicle::carControls(CarControls& c) {
    // Converted by number, so VehicleStatus and CarStatus must keep matching values.
    c.status = static_cast<CarStatus>(vehicleStatus);
    c.throttle = AIAccel;
    c.steer = AISteer;
    c.brake = AIBrake;
    c.automaticGear = automaticGear;
    c.neutralGear = neutralGear;
}

void AIVehicle::carGauges(const CarGauges& g) {
    // The rays' slowdown and the rear ray's brake test this speed, so they work with the value
    // last reported by the car.
    vehicleSpeed = g.speed;
    currentGear = g.gear;
    motorRPM = g.rpm;
    powerShift = g.powerShift;
}

SKY_REGISTER(AIVehicle)

}  // namespace sky
