#pragma once
// FlightReadout: the helicopter's instruments as lines of text, from the flight model it is bound to (the
// game controller binds it with the display): the engine ("ENGINE 60%"), the lift against the weight
// ("LIFT 60%"), the vertical speed ("CLIMB +1.5 m/s") and the height over the ground below ("ALT 12 m").
// A line is rewritten only when what it shows changes; unbound, each shows its name and a dash.
//
//   model                                     the flight model read
//   engineView, liftView, climbView, heightView   the texts written (any may be unset)
#include <string>

#include "platform/engine/core/Component.h"

namespace sky {

class FlightModel;

class FlightReadout : public Component {
    SKY_COMPONENT(FlightReadout, Component)
  public:
    Handle<FlightModel> model;
    Handle<Object> engineView, liftView, climbView, heightView;

    static void reflect(Reflector<FlightReadout>& r);

    void bind(FlightModel* m);  // null unbinds

    void onStart() override;
    void onFrame() override;

    struct Format {
        const char* name;
        const char* fmt;  // of the value in its units
        float steps;      // a unit
    };

  private:
    struct Line {
        int shown = 0;  // the value in the line's steps (percent, tenths, metres)
        bool blank = false;
        bool written = false;
    };
    static void put(Line& line, const Handle<Object>& view, const FlightModel* m, float value,
                    const Format& f);
    void show();
    Line engine_, lift_, climb_, height_;
};

}  // namespace sky
