#pragma once
// PathMover: carries its object along a path of points at `speed` units per second, writing the transform
// every frame (no physics). The points are the children of `path` in child order, read where they stand
// each frame, else `points` (world positions). It walks from where it stands to the first point, then on.
//
//   speed         units per second of game time
//   moveOnStart   begin when the scene starts; otherwise startMove() begins
//   loop          after the last point go on with the first; pingPong: turn back at either end; neither:
//                 the move ends at the last point (finished)
//   turnToPath    face the way it goes (turned about y only)
//   startMove()   from where it stands to the first point, again from the start
//   pause()       hold still where it is; resume() goes on from there to the same point
//   stop()        the move ends; resume() does nothing after it, startMove() begins again
//   disabled      (the component's `enabled`) it does not move; enabled again, it goes on as it was
//
// State: moving (on its way and not paused), paused, finished, currentPoint (the point it walks to).
#include <vector>

#include "platform/engine/core/Component.h"

namespace sky {

class PathMover : public Component {
    SKY_COMPONENT(PathMover, Component)
  public:
    Handle<Object> path;
    std::vector<Vec3> points;
    float speed = 2;
    bool moveOnStart = true;
    bool loop = true;
    bool pingPong = false;
    bool turnToPath = true;

    static void reflect(Reflector<PathMover>& r);

    void startMove();
    void pause();
    void resume();
    void stop();

    bool moving() const { return running_ && !paused_; }
    bool paused() const { return paused_; }
    bool finished() const { return finished_; }
    int currentPoint() const { return index_; }
    int pointCount() const;
    Vec3 point(int i) const;  // world position of point i (0 <= i < pointCount())

    void onStart() override;
    void onFrame() override;

  private:
    void advance();  // index_ to the next point, or the move ends
    void ignoreBool(bool) {}
    void ignoreInt(int) {}

    bool running_ = false;
    bool paused_ = false;
    bool finished_ = false;
    int index_ = 0;
    int direction_ = 1;  // +1 forward, -1 back (ping-pong)
};

}  // namespace sky
