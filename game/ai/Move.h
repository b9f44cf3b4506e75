#pragma once
// Move: a keyboard previewer for a character played with legacy clips (Animation). Up walks ("walk"), and
// held long enough runs ("run"); released after a run the character coasts to a halt over 40 frames.
// Left and right turn it. V, C, E, Q, W, A, Z, S, X and D play the clips of the key table; a key whose
// clip the character lacks ends that frame's key handling, turning included. Without an Animation, Up only
// walks it forward and the arrows turn it. No keyboard, no effect.
#include <string>

#include "platform/engine/core/Component.h"

namespace sky {

class Animation;

class Move : public Component {
    SKY_COMPONENT(Move, Component)
  public:
    static constexpr float kTurnRate = 100;  // degrees a second
    static constexpr float kCoastStep = 0.025f;

    float move = 20;
    bool stop = false;
    float blend = 0;
    float delay = 0;
    float AddRunSpeed = 1;
    float AddWalkSpeed = 1;
    bool hasAniComp = false;
    static void reflect(Reflector<Move>& r);

    void MoveActive();
    bool CheckAniClip(std::string clipname) const;

    void onStart() override;
    void onFrame() override;

  private:
    Animation* anim() const;
    void forward(float d);
    Handle<Animation> anim_;  // found at the start
};

}  // namespace sky
