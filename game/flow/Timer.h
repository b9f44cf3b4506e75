#pragma once
// Timer: the city job's countdown, shown as minutes:seconds ("2:30") on a text. It counts down in game
// time and stops at 0:00; reaching zero calls nobody, the job decides what a late delivery means.
//
//   timeLeft          seconds still to run (300 at creation)
//   stop              set: no counting and no display updates; set by the timer at zero or by a caller
//   minutes, seconds  what the display shows; seconds never reads above 59
//   text              the display
//   startTimer(from)  start or restart at `from` seconds; the display is right in the same frame
#include <string>

#include "platform/engine/core/Component.h"

namespace sky {

class Text;

class Timer : public Component {
    SKY_COMPONENT(Timer, Component)
  public:
    float timeLeft = 300;
    bool stop = false;
    float minutes = 0;
    float seconds = 0;
    Handle<Text> text;

    static void reflect(Reflector<Timer>& r);

    void startTimer(float from);
    void onFrame() override;

    // "{0:0}:{1:00}": whole minutes, then seconds rounded half to even and padded to two digits. Writes
    // into `out` (32 bytes) and returns its length.
    static int formatDisplay(float minutes, float seconds, char* out);

  private:
    void step();
    void writeDisplay();
    Routine refresh();
};

}  // namespace sky
