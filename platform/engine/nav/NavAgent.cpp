/*
 * Holds one agent's settings and destination and passes its requests to the scene's NavWorld,
 * which runs the crowd. Setters clamp what they are given, and several only raise paramsDirty_
 * instead of calling the crowd. A new destination goes straight to NavWorld while the agent is a
 * member and is otherwise stored with requestDue_ set. Writes through reflection take more lenient
 * routes that warn at most.
 */
#include "platform/engine/nav/NavAgent.h"

#include <algorithm>

#include "platform/engine/core/Log.h"
#include "platform/engine/core/Scene.h"
#include "platform/engine/nav/NavBaker.h"
#include "platform/engine/nav/NavWorld.h"

namespace sky {

namespace {
bool finite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
// Settings stay where the crowd can work with them; not a number reads as the low end.
float within(float v, float lo, float hi) {
    // NaN needs its own test because comparisons with it are false, so clamp would hand it back.
    // Infinities land on the nearer bound.
    return std::isnan(v) ? lo : std::clamp(v, lo, hi);
}
}  // namespace

void NavAgent::reflect(Reflector<NavAgent>& r) {
    r.property("speed", &NavAgent::speed, &NavAgent::setSpeed)
        .property("acceleration", &NavAgent::acceleration, &NavAgent::setAcceleration)
        .property("angularSpeed", &NavAgent::angularSpeed, &NavAgent::setAngularSpeed)
        .property("stoppingDistance", &NavAgent::stoppingDistance, &NavAgent::setStoppingDistance)
        .property("radius", &NavAgent::radius, &NavAgent::setRadius)
        .property("height", &NavAgent::height, &NavAgent::setHeight)
        .property("baseOffset", &NavAgent::baseOffset, &NavAgent::setBaseOffset)
        .property("updatePosition", &NavAgent::updatePosition, &NavAgent::setUpdatePosition)
        .property("updateRotation", &NavAgent::updateRotation, &NavAgent::setUpdateRotation)
        .property("areaCosts", &NavAgent::areaCosts, &NavAgent::setAreaCosts)
        .property("isStopped", &NavAgent::isStopped, &NavAgent::setStopped)
        .property("destination", &NavAgent::destination, &NavAgent::setDestinationValue)
        .property("velocity", &NavAgent::velocity, &NavAgent::refuseVelocity)
        .property("desiredVelocity", &NavAgent::desiredVelocity, &NavAgent::refuseDesiredVelocity)
        .property("remainingDistance", &NavAgent::remainingDistance, &NavAgent::refuseRemainingDistance)
        .property("pathPending", &NavAgent::pathPending, &NavAgent::refusePathPending)
        .property("hasPath", &NavAgent::hasPath, &NavAgent::refuseHasPath)
        .method("resetPath", &NavAgent::resetPath);
}

void NavAgent::onEnable() {
    scene().system<NavWorld>().attach(*this);
}

void NavAgent::onDisable() {
    // The lookup can come back null, and then there is no crowd to leave.
    if (auto* w = scene().findSystem<NavWorld>()) w->detach(*this);
}

void NavAgent::setSpeed(float v) {
    speed_ = within(v, 0.f, 1000.f);
    paramsDirty_ = true;
}

void NavAgent::setAcceleration(float v) {
    acceleration_ = within(v, 0.f, 10000.f);
    paramsDirty_ = true;
}

void NavAgent::setRadius(float v) {
    radius_ = within(v, 0.f, 50.f);
    paramsDirty_ = true;
}

void NavAgent::setHeight(float v) {
    height_ = within(v, 0.01f, 100.f);
    paramsDirty_ = true;
}

// Cuts the list to kNavAreaCount, raises low costs to 1, then trims trailing 1s: {1, 3, 0.5, 1}
// ends as {1, 3}. Clamping must precede trimming, or the 0.5 would stop the trim and stay behind
// as a 1.
void NavAgent::setAreaCosts(const std::vector<float>& costs) {
    if (costs.size() > kNavAreaCount)
        Log::warning("navmesh: " + object().name() + " names costs for " + std::to_string(costs.size()) +
                     " areas; there are " + std::to_string(kNavAreaCount) + ", the rest are left out");
    areaCosts_.assign(costs.begin(), costs.begin() + std::min<size_t>(costs.size(), kNavAreaCount));
    for (float& c : areaCosts_) c = within(c, 1.f, 1e6f);
    // Trailing ones say nothing: two agents with the same real costs share one filter.
    while (!areaCosts_.empty() && areaCosts_.back() == 1.f) areaCosts_.pop_back();
    paramsDirty_ = true;
}

// Raises no flag: rise() and feet() read the offset on each call, so they follow a new value at
// once.
void NavAgent::setBaseOffset(float v) {
    baseOffset_ = within(v, -100.f, 100.f);
}

void NavAgent::setAngularSpeed(float v) {
    angularSpeed_ = within(v, 0.f, 100000.f);
}
void NavAgent::setStoppingDistance(float v) {
    stoppingDistance_ = within(v, 0.f, 1e6f);
}

// For a member of the crowd the answer is NavWorld's. Outside it, true means only that p was
// finite and has been stored; whether the mesh is near is not yet known.
bool NavAgent::setDestination(Vec3 p) {
    if (!finite(p)) return false;
    if (inCrowd()) {
        auto* w = scene().findSystem<NavWorld>();
        return w && w->requestDestination(*this, p);
    }
    // Out of the crowd: kept, and asked for when the agent joins.
    destination_ = p;
    hasDestination_ = true;
    requestDue_ = true;
    path_ = Path::Pending;
    return true;
}

// Writing the same value again returns early, so applyStopped() runs on real changes only, and
// with the new flag already in place.
void NavAgent::setStopped(bool on) {
    if (stopped_ == on) return;
    stopped_ = on;
    if (auto* w = scene().findSystem<NavWorld>()) w->applyStopped(*this);
}

void NavAgent::resetPath() {
    // NaN is how destination() reports that there is none, and setDestinationValue() skips it when
    // it is copied to another agent.
    destination_ = Vec3(NAN);
    hasDestination_ = false;
    requestDue_ = false;
    path_ = Path::None;
    remaining_ = 0;
    if (auto* w = scene().findSystem<NavWorld>()) w->resetTarget(*this);
}

// In the crowd, NavWorld makes the jump. Otherwise the object is placed at p exactly as given,
// with no search for the mesh, and the result is false although the object has moved.
bool NavAgent::warp(Vec3 p) {
    if (!finite(p)) return false;
    if (inCrowd())
        if (auto* w = scene().findSystem<NavWorld>()) return w->warp(*this, p);
    resetPath();
    object().setPosition(p);
    return false;
}

// Copies of a template and scene files go through these too: quietly skip what cannot be set there.
void NavAgent::setDestinationValue(Vec3 p) {
    if (!finite(p)) return;
    if (!setDestination(p) && created())
        Log::warning(object().name() + ": NavAgent.destination: no navigation mesh near that point");
}

namespace {
template <class T>
void refuse(const NavAgent& a, const char* name, const T& now, const T& given) {
    // Writing back the value already there passes in silence, an infinite distance included, since
    // infinity equals itself. Before the agent is created, any write does.
    if (a.created() && !(now == given))
        Log::warning(a.object().name() + ": NavAgent." + name + " is read-only");
}
}  // namespace

void NavAgent::refuseVelocity(Vec3 v) {
    refuse(*this, "velocity", velocity_, v);
}
void NavAgent::refuseDesiredVelocity(Vec3 v) {
    refuse(*this, "desiredVelocity", desiredVelocity_, v);
}
void NavAgent::refuseRemainingDistance(float v) {
    refuse(*this, "remainingDistance", remaining_, v);
}
// No field stores this state; the getter works it out from path_ and stopped_, so its result is
// what the given value is compared with.
void NavAgent::refusePathPending(bool v) {
    refuse(*this, "pathPending", pathPending(), v);
}
void NavAgent::refuseHasPath(bool v) {
    refuse(*this, "hasPath", hasPath(), v);
}

SKY_REGISTER(NavAgent)

}  // namespace sky
