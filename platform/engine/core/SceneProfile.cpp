/*
 * Adds each timed call to one running total per key and phase, found by a linear search, and sums
 * those totals on request.
 */
#include "platform/engine/core/SceneProfile.h"

namespace sky {

namespace {
// Indexed by Phase, so the order must match the enum; Delayed and Destroy have empty text, and
// their entries keep the bare name.
const char* kPhaseNames[] = {
    "onPhysicsStep", "onFrame", "onLateFrame", "physicsStep", "frame", "lateFrame", "", ""};
}

void SceneProfile::add(const void* key, int phase, const char* name, Clock::duration d) {
    for (Entry& e : entries_)
        if (e.key == key && e.phase == phase) {
            e.seconds += std::chrono::duration<double>(d).count();
            ++e.calls;
            return;
        }
    Entry e;
    e.key = key;
    e.phase = phase;
    e.name = name;
    if (*kPhaseNames[phase]) e.name = e.name + " " + kPhaseNames[phase];
    e.seconds = std::chrono::duration<double>(d).count();
    e.calls = 1;
    entries_.push_back(std::move(e));
}

double SceneProfile::total() const {
    double t = 0;
    for (const Entry& e : entries_) t += e.seconds;
    return t;
}

}  // namespace sky
