/*
 * Samples the flight model every frame and writes four text lines from it. show() computes the
 * values and put() compares each with what its Line last recorded, so text is formatted only on a
 * change. bind() and onStart() call show() too, so the lines are filled without waiting for a
 * frame.
 */
#include "platform/kits/heli/FlightReadout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/engine/ui/Text.h"
#include "platform/kits/heli/FlightModel.h"

namespace sky {

SKY_REGISTER(FlightReadout)

void FlightReadout::reflect(Reflector<FlightReadout>& r) {
    using F = FlightReadout;
    r.field("model", &F::model)
        .field("engineView", &F::engineView)
        .field("liftView", &F::liftView)
        .field("climbView", &F::climbView)
        .field("heightView", &F::heightView);
}

// A line is rewritten only when its value, counted in steps, changes; formatted into a short buffer, so a
// steady flight writes and allocates nothing.
void FlightReadout::put(Line& line, const Handle<Object>& view, const FlightModel* m, float value,
                        const Format& f) {
    // Comparing whole steps hides changes too small to be seen: a climb of 1.46 at 10 steps a unit
    // becomes 15 and prints as +1.5.
    const int now = m ? static_cast<int>(std::lround(value * f.steps)) : 0;
    // Passes on the first call, when the model comes or goes, and when the step count changes.
    if (line.written && line.blank == !m && (!m || now == line.shown)) return;
    line.written = true;
    line.blank = !m;
    line.shown = now;
    Object* o = view.get();
    Text* t = o ? o->getComponent<Text>() : nullptr;
    if (!t) return;
    char buf[40];
    if (m) {
        const int n = std::snprintf(buf, sizeof buf, "%s ", f.name);
        // The name has to fit the buffer, since n counts its full length and the room left is
        // worked out from it.
        std::snprintf(buf + n, sizeof buf - static_cast<size_t>(n), f.fmt,
                      static_cast<double>(now) / f.steps);
    } else {
        std::snprintf(buf, sizeof buf, "%s -", f.name);
    }
    if (t->text != buf) t->text = buf;
}

namespace {
using Format = FlightReadout::Format;
// The steps have to match the decimals printed: 10 a unit for one decimal, 1 for none.
constexpr Format kEngine{"ENGINE", "%.0f%%", 1}, kLift{"LIFT", "%.0f%%", 1}, kClimb{"CLIMB", "%+.1f m/s", 10},
    kHeight{"ALT", "%.0f m", 1};
}  // namespace

void FlightReadout::bind(FlightModel* m) {
    model = m ? Handle<FlightModel>(*m) : Handle<FlightModel>();
    show();
}

void FlightReadout::onStart() {
    show();
}

void FlightReadout::onFrame() {
    show();
}

void FlightReadout::show() {
    const FlightModel* m = model.get();
    const float engine = m ? m->engineValue() * 100 : 0;
    const float lift = m ? m->lift * 100 : 0;
    const float climb = m ? m->climbRate : 0;
    // A probe distance of 13.5 with a rest height of 1.5 shows 12; standing lower than the rest
    // height shows 0, not a negative height.
    const float height = m ? std::max(0.f, m->groundDistance - m->restHeight) : 0;
    put(engine_, engineView, m, engine, kEngine);
    put(lift_, liftView, m, lift, kLift);
    put(climb_, climbView, m, climb, kClimb);
    put(height_, heightView, m, height, kHeight);
}

}  // namespace sky
