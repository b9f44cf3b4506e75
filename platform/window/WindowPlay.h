#pragma once
// WindowPlay: playing in a window. Opens the window, starts the game through a Console (so the developer
// overlay's console acts on the running game), and runs frames in real time: events to the pointers and
// keys, a frame, the 3D pass, canvases, adverts, overlays.
//
// For tests and tools: `screenshotPath` + `screenshotAfter` write a PNG after that many seconds and end;
// `dumpUi` prints the usable buttons' rectangles (window pixels, top-left x y width height) whenever the
// set on screen changes, and `ui: click PATH` for clicks; `commands` reads console lines from standard
// input between frames (`screenshot FILE` among them, `exit` ends); `unpaced` runs frames back to back
// without vsync, each stepped by the frame time, for timing the work of a frame.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/console/Console.h"

namespace sky {

class Scene;

class WindowPlay {
  public:
    struct Options {
        Console::Config console;
        std::string scene;
        int width = 1280, height = 720;
        bool fullscreen = false;
        std::string screenshotPath;
        double screenshotAfter = 1.0;
        bool dumpUi = false;
        bool commands = false;
        int64_t frames = -1;
        bool unpaced = false;
        std::function<bool()> stopRequested;
        std::function<void(Console&)> onStarted;  // once, after the start and before the first scene loads
        std::function<void(Scene&)> onLoaded;     // once, after the first scene is loaded
        std::function<bool()> beforeFrame;        // before each frame; false ends the play
        uint64_t (*allocations)() = nullptr;      // heap allocations so far, for Stats; null: not counted
    };
    // Frames run to the end and the time they took from their events to their swap, without the pacing.
    struct Stats {
        int64_t frames = 0;
        double workSeconds = 0;
        // Heap allocations in the frames after the first kWarmFrames (buffers grow to the scene at first).
        static constexpr int64_t kWarmFrames = 60;
        int64_t steadyFrames = 0;
        uint64_t steadyAllocations = 0;
        int64_t allocatingFrames = 0;  // of the steady ones, those that allocated at all
    };
    // The process's exit code. Sets `noDisplay` (and returns 0) when no window could be opened, so the
    // caller can play headless instead.
    static int run(const Options& o, bool& noDisplay, Stats* stats = nullptr);
};

}  // namespace sky
