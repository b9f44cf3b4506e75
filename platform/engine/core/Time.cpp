/*
 * Keeps all clocks in one static record that beginFrame advances: 0.02 s at scale 0.5 adds 0.01 to
 * game time.
 */
#include "platform/engine/core/Time.h"

namespace sky {

Time::State& Time::s() {
    static State st;
    return st;
}

void Time::beginFrame(double unscaledDt) {
    State& st = s();
    st.unscaledDelta = unscaledDt;
    st.unscaledTime += unscaledDt;
    st.delta = unscaledDt * st.scale;
    st.time += st.delta;
    ++st.frames;
}

void Time::reset() {
    s() = State{};
}

}  // namespace sky
