#pragma once
// Collision: what onCollisionEnter / Stay / Exit receive about one pair of colliders in one physics step.
// It is filled for the receiving side ("this") about the other side. The record and its pointers are valid
// during the call only; keep a Handle to hold on to anything.
#include <span>

#include "platform/engine/core/Types.h"

namespace sky {

class Collider;
class Object;
class RigidBody;

struct ContactPoint {
    Vec3 point{0};         // world position, midway between the two surfaces
    Vec3 normal{0};        // from the other collider towards this one: the way this side is pushed
    float separation = 0;  // negative while the shapes overlap
    float impulse = 0;     // the push the solver applied at this point in the step
};

struct Collision {
    Collider* collider = nullptr;      // the other side's collider
    RigidBody* rigidBody = nullptr;    // the body it belongs to; null for a static collider
    Object* object = nullptr;          // the other collider's object
    Collider* thisCollider = nullptr;  // our side: a child collider when the body's object receives the hook
    Vec3 relativeVelocity{0};          // the other side's velocity minus ours, as the step began
    Vec3 otherVelocity{0};             // the other side's own velocity as the step began: how fast it came
    std::span<const ContactPoint> contacts;  // empty on exit

    Vec3 impulse() const {
        Vec3 sum(0);
        for (const ContactPoint& c : contacts) sum += c.normal * c.impulse;
        return sum;
    }
};

}  // namespace sky
