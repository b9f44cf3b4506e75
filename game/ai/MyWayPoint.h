#pragma once
// MyWayPoint: walks its object along the children of `path`, in order, backwards (`reverse`) or picking
// the next at random (`rand`), at `speed` units a second, without physics: each frame it faces the way
// point it approaches and steps forward, and within `minDistance` it takes the next one.
//
// A random pick draws among the first `waypoints.length` children; a list longer than the path's children
// draws only among those there are.
#include <vector>

#include "platform/engine/core/Component.h"

namespace sky {

class MyWayPoint : public Component {
    SKY_COMPONENT(MyWayPoint, Component)
  public:
    std::vector<Handle<Object>> waypoints;
    Handle<Object> path;
    int num = 0;
    float minDistance = 1;
    float speed = 1;
    bool rand = false;
    bool go = true;
    bool reverse = false;
    float distance = 0;  // to the way point approached, as measured this frame
    static void reflect(Reflector<MyWayPoint>& r);

    void Move();

    void onStart() override;
    void onFrame() override;

  private:
    const Object* target() const;  // the way point approached; null without a path of children
    void next(int count);
};

}  // namespace sky
