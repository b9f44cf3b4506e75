/*
 * Runs a two-phase signal over the nodes arriving at a junction. onStart sorts those nodes into
 * arms by axis and places the clock within the cycle; onFrame then advances timer and phase. Both
 * finish in apply, which asks modeFor for each arm's state and passes it to the road node and the
 * lamp.
 */
#include "platform/kits/traffic/TrafficLight.h"

#include <cmath>

#include "platform/engine/core/Time.h"
#include "platform/engine/render3d/Renderer.h"
#include "platform/kits/traffic/Junction.h"
#include "platform/kits/traffic/RoadNode.h"

namespace sky {

namespace {

Vec4 colourOf(int mode) {
    switch (static_cast<TrafficMode>(mode)) {
        case TrafficMode::Go:
            return {0.1f, 0.9f, 0.2f, 1};
        case TrafficMode::Wait:
            return {1, 0.7f, 0.05f, 1};
        default:
            return {0.95f, 0.1f, 0.1f, 1};
    }
}

}  // namespace

void TrafficLight::reflect(Reflector<TrafficLight>& r) {
    r.field("greenTime", &TrafficLight::greenTime)
        .field("waitTime", &TrafficLight::waitTime)
        .field("offset", &TrafficLight::offset)
        .field("phase", &TrafficLight::phase)
        .field("timer", &TrafficLight::timer);
}

// With the default times the axis in turn has Go below 10 s and Wait from 10 to 12 s. The other
// axis stays at Stop throughout, so the two never have Go together.
int TrafficLight::modeFor(int axis) const {
    if (axis != phase) return static_cast<int>(TrafficMode::Stop);
    return static_cast<int>(timer < greenTime ? TrafficMode::Go : TrafficMode::Wait);
}

void TrafficLight::onStart() {
    arms_.clear();
    const Junction* j = getComponent<Junction>();
    if (!j) return;
    const Vec3 centre = object().position();
    // The arms are built only here, so later changes to the junction's lists do not reach them.
    for (size_t i = 0; i < j->incoming.size(); ++i) {
        Arm a;
        a.node = j->incoming[i];
        if (const Object* n = a.node.get()) {
            const Vec3 d = centre - n->position();
            // The larger horizontal distance decides: a node 20 m away in x and 3 m in z is on
            // axis 0, as is the one facing it. A tie goes to x.
            a.axis = std::abs(d.x) >= std::abs(d.z) ? 0 : 1;
        }
        if (i < j->lightSpots.size())
            if (const Object* spot = j->lightSpots[i].get()) {
                const Object* lamp = spot->findChild("Lamp");
                a.lamp = (lamp ? lamp : spot)->getComponent<Renderer>();
            }
        arms_.push_back(a);
    }
    // Start `offset` seconds into the cycle.
    const float cycle = greenTime + waitTime;
    if (cycle > 0 && offset > 0) {
        // A full round is two cycles, one for each axis. With cycles of 12 s, an offset of 17
        // passes one, so the phase flips and the timer starts at 5; an offset of 30 wraps to 6 and
        // keeps the phase.
        float t = std::fmod(offset, 2 * cycle);
        if (t >= cycle) {
            phase = 1 - phase;
            t -= cycle;
        }
        timer = t;
    }
    apply();
}

void TrafficLight::onFrame() {
    // The phase is a published field and may hold another number; the flip below works only
    // between 0 and 1.
    phase = phase ? 1 : 0;
    timer += Time::deltaTime();
    if (timer >= greenTime + waitTime) {
        timer = 0;
        phase = 1 - phase;
    }
    apply();
}

void TrafficLight::apply() {
    for (Arm& a : arms_) {
        const int mode = modeFor(a.axis);
        if (RoadNode* n = a.node.get() ? a.node.get()->getComponent<RoadNode>() : nullptr)
            n->trafficMode = mode;
        // The node is written on every call, the lamp only on a change. `shown` starts at 0, which
        // is no TrafficMode, so the first pass colours every lamp.
        if (mode == a.shown) continue;
        a.shown = mode;
        if (Renderer* r = a.lamp.get()) r->setColor(colourOf(mode));
    }
}

SKY_REGISTER(TrafficLight)

}  // namespace sky
