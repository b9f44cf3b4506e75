#pragma once
// KeyboardInput: desktop play. Movement keys drive the movement stick's axes, or the crawl stick's while
// the game shows it (the hero on a wall); key pairs drive the helicopter's sticks' axes; keys hold the
// "grab", "A" and "kick" buttons, Shift holds the sprint button and number keys tap the power buttons on
// screen (found by name in the running scene, so they act only when the game shows them). Space (the rope's
// reset) and R (the gun) are only themselves, read by the game as keys. Escape is the back key. Every key is
// also passed to Input as itself; no key means two things. The same table prints as the help overlay.
#include <SDL_keycode.h>

#include <string>

#include "platform/engine/core/Input.h"

namespace sky {

class Scene;

class KeyboardInput {
  public:
    // What a key does, besides being itself in Input.
    struct Binding {
        SDL_Keycode key;
        const char* keyLabel;
        enum Kind { MoveX, MoveY, Axis, Button, HoldWidget, TapWidget, Self, Back } kind;
        float sign;          // MoveX / MoveY / Axis: which way
        const char* target;  // Axis: input axis name; Button: input button name; HoldWidget / TapWidget:
                             // the object's name
        const char* help;
    };
    static const Binding* bindings(int& count);

    // False when the key is not the game's (the window's own keys are read before this).
    bool key(Scene& scene, SDL_Keycode key, bool down, bool repeat);
    void frame(Scene& scene);  // before each frame: follows the crawl stick coming and going
    void releaseAll();         // focus lost: nothing stays held
    void drawHelp(bool* open) const;

  private:
    void feedMovement(Scene* scene);
    void feedAxis(const char* axis);
    bool held_[4] = {false, false, false, false};  // left, right, down, up
    // Keys held on the other axes (the helicopter's), by axis: the key pair's minus and plus.
    struct AxisKeys {
        const char* axis = nullptr;
        bool minus = false, plus = false;
    };
    AxisKeys axes_[8];
    bool moving_ = false;
    std::string axisX_, axisY_;  // the axes fed last
};

}  // namespace sky
