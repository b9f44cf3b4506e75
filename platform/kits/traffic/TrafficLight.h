#pragma once
// TrafficLight: the lights of a signalled junction (on the Junction's object). The ways arriving along one
// axis get Go while those along the other get Stop, for `greenTime` seconds, then Wait for `waitTime`, then
// the other axis has its turn. It writes the trafficMode of the junction's `incoming` nodes, where cars wait,
// and colours each light spot's lamp (its child "Lamp", else the spot itself) green, amber or red.
//
//   greenTime, waitTime   seconds of Go and of Wait for each axis
//   offset                seconds into the cycle at the start, so that neighbouring junctions differ
//   phase                 0 while the ways along x have their turn, 1 along z
//   timer                 seconds spent in the current phase
#include <vector>

#include "platform/engine/core/Component.h"

namespace sky {

class Renderer;

class TrafficLight : public Component {
    SKY_COMPONENT(TrafficLight, Component)
  public:
    float greenTime = 10;
    float waitTime = 2;
    float offset = 0;
    int phase = 0;
    float timer = 0;

    static void reflect(Reflector<TrafficLight>& r);

    // What this junction's lights say now to a car arriving along x (axis 0) or z (axis 1).
    int modeFor(int axis) const;

    void onStart() override;
    void onFrame() override;

  private:
    void apply();

    struct Arm {
        Handle<Object> node;
        Handle<Renderer> lamp;
        int axis = 0;
        int shown = 0;
    };
    std::vector<Arm> arms_;
};

}  // namespace sky
