#pragma once
// DevOverlay: the developer's window over the game (F3): frame time, the scene's counters (objects,
// physics bodies, colliders and contacts, primitives drawn and culled) and the console, whose lines run on
// the running game between frames.
#include <array>
#include <string>
#include <vector>

namespace sky {

class Console;
class Scene;

class DevOverlay {
  public:
    explicit DevOverlay(Console& console) : console_(console) {}
    bool open = false;

    void noteFrame(double seconds);  // the real time of the last frame
    // The 3D pass's last frame: primitives drawn, the draw calls they took, renderers it left out.
    void draw(const Scene* scene, int primitivesDrawn, int drawCalls = 0, int culled = 0);

  private:
    Console& console_;
    std::array<float, 120> frameMs_{};
    int next_ = 0;
    char input_[512] = {};
    std::vector<std::string> history_;  // grows only when a line is run
    bool focus_ =
        false;  // back to the input line after a command; never taken on opening, keys stay the game's
};

}  // namespace sky
