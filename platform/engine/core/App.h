#pragma once
// App: what the game asks of the application: quit, target frame rate, screen orientation.
#include <string>

namespace sky {

enum class Orientation { LandscapeLeft, LandscapeRight, Portrait, PortraitUpsideDown, AutoRotation };

class App {
  public:
    static void quit();  // the frame loop ends the application after this frame
    static bool quitRequested();
    static void setTargetFrameRate(int fps);
    static int targetFrameRate();
    static void setOrientation(Orientation o);
    static Orientation orientation();
    static bool headless();
    static void setHeadless(bool on);
    static void reset();  // an application start
};

}  // namespace sky
