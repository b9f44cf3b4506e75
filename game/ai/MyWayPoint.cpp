/*
 * Each frame measures the gap to the current child of the path, then either steps towards that
 * child or changes the index, not both. The index `num` ties the methods together: onStart seeds
 * it, next moves it on, and target turns it into an object for both onFrame and Move.
 */
#include "game/ai/MyWayPoint.h"

#include <algorithm>

#include "platform/engine/core/Random.h"
#include "platform/engine/core/Time.h"

namespace sky {

SKY_REGISTER(MyWayPoint)

void MyWayPoint::reflect(Reflector<MyWayPoint>& r) {
    using W = MyWayPoint;
    r.field("waypoints", &W::waypoints)
        .field("path", &W::path)
        .field("num", &W::num)
        .field("minDistance", &W::minDistance)
        .field("speed", &W::speed)
        .field("rand", &W::rand)
        .field("go", &W::go)
        .field("reverse", &W::reverse)
        .field("distance", &W::distance)
        .method("Move", &W::Move);
}

void MyWayPoint::onStart() {
    const Object* p = path.get();
    const int count = p ? static_cast<int>(p->childCount()) : 0;
    num = reverse ? count - 1 : 0;
}

const Object* MyWayPoint::target() const {
    const Object* p = path.get();
    if (!p || p->childCount() == 0) return nullptr;
    // The clamp keeps an index out of range usable: with 4 children, 7 reads child 3, and the -1 a
    // reversed start leaves on an empty path reads child 0 once there is one.
    return p->child(static_cast<size_t>(std::clamp(num, 0, static_cast<int>(p->childCount()) - 1)));
}

void MyWayPoint::onFrame() {
    const Object* t = target();
    if (!t) return;
    distance = glm::distance(object().position(), t->position());
    if (!go) return;
    if (distance > minDistance)
        Move();
    else
        next(static_cast<int>(path->childCount()));
}

void MyWayPoint::Move() {
    const Object* t = target();
    if (!t) return;
    // Turn first: the step below follows the forward axis this sets.
    object().lookAt(t->position());
    object().translate(object().forward() * (speed * Time::deltaTime()), true);
}

void MyWayPoint::next(int count) {
    if (rand) {
        num = Random::range(0, std::min(static_cast<int>(waypoints.size()), count));
    } else if (reverse) {
        // With 4 children the order is 3, 2, 1, 0, then 3 again.
        num = num <= 0 ? count - 1 : num - 1;
    } else {
        num = num >= count - 1 ? 0 : num + 1;
    }
}

}  // namespace sky
