/*
 * Walks an object from point to point by spending each frame's travel distance on the way to the
 * current point. onFrame() does the walking and calls advance() at each point reached, which picks
 * the next index or ends the move. Pausing leaves the index and direction alone, so the walk can
 * go on from there.
 */
#include "platform/kits/path/PathMover.h"

#include <cmath>

#include "platform/engine/core/Math.h"
#include "platform/engine/core/Time.h"

namespace sky {

SKY_REGISTER(PathMover)

void PathMover::reflect(Reflector<PathMover>& r) {
    using P = PathMover;
    r.field("path", &P::path)
        .field("points", &P::points)
        .field("speed", &P::speed)
        .field("moveOnStart", &P::moveOnStart)
        .field("loop", &P::loop)
        .field("pingPong", &P::pingPong)
        .field("turnToPath", &P::turnToPath)
        .property("moving", &P::moving, &P::ignoreBool)
        .property("paused", &P::paused, &P::ignoreBool)
        .property("finished", &P::finished, &P::ignoreBool)
        .property("currentPoint", &P::currentPoint, &P::ignoreInt)
        .method("startMove", &P::startMove)
        .method("pause", &P::pause)
        .method("resume", &P::resume)
        .method("stop", &P::stop);
}

int PathMover::pointCount() const {
    // A live path object wins over the points list even when it has no children; point() makes the
    // same choice, so count and index agree.
    if (const Object* p = path.get()) return static_cast<int>(p->childCount());
    return static_cast<int>(points.size());
}

Vec3 PathMover::point(int i) const {
    if (const Object* p = path.get()) return p->child(static_cast<size_t>(i))->position();
    return points[static_cast<size_t>(i)];
}

void PathMover::onStart() {
    if (moveOnStart) startMove();
}

void PathMover::startMove() {
    // With no points the move does not begin, and finished_ stays false.
    running_ = pointCount() > 0;
    paused_ = false;
    finished_ = false;
    index_ = 0;
    direction_ = 1;
}

void PathMover::pause() {
    if (running_) paused_ = true;
}

void PathMover::resume() {
    paused_ = false;
}

void PathMover::stop() {
    running_ = false;
    paused_ = false;
}

void PathMover::advance() {
    const int n = pointCount();
    if (pingPong && n > 1) {
        // Ping-pong comes before loop and does not finish. With 3 points, index 2 and direction 1,
        // the next would be 3, so the direction flips and the index becomes 1.
        if (index_ + direction_ < 0 || index_ + direction_ >= n) direction_ = -direction_;
        index_ += direction_;
    } else if (index_ + 1 < n) {
        index_ += 1;
    } else if (loop) {
        index_ = 0;
    } else {
        // index_ stays on the last point.
        running_ = false;
        finished_ = true;
    }
}

void PathMover::onFrame() {
    if (!moving() || !(speed > 0)) return;
    const int n = pointCount();
    if (n == 0) {
        stop();
        return;
    }
    if (index_ >= n) index_ = n - 1;  // the path lost points since the last frame
    Object& self = object();
    Vec3 at = self.position();
    float step = speed * Time::deltaTime();
    Vec3 heading{0};
    // A frame may pass several close points; a path whose points all coincide would pass them for ever,
    // so one frame goes round the path at most once.
    for (int passed = 0; step > 0 && running_ && passed <= n; ++passed) {
        const Vec3 target = point(index_);
        const Vec3 to = target - at;
        const float d = glm::length(to);
        if (d > step) {
            heading = to / d;
            at += heading * step;
            break;
        }
        if (d > 0) heading = to / d;
        at = target;
        // What is left carries on to the next point: a step of 5 with the point 2 away leaves 3,
        // so speed holds across corners.
        step -= d;
        advance();
    }
    self.setPosition(at);
    if (turnToPath) {
        heading.y = 0;
        // A purely vertical move leaves no heading once y is dropped; normalising it would give
        // NaN, so the old rotation stays.
        if (glm::length(heading) > 1e-4f) self.setRotation(lookRotation(glm::normalize(heading)));
    }
}

}  // namespace sky
