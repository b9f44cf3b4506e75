#include "platform/engine/physics/VehicleBody.h"

#include <btBulletDynamicsCommon.h>
#include <algorithm>

#include "platform/engine/core/Math.h"
#include "platform/engine/physics/BulletMath.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/PhysicsActor.h"
#include "platform/engine/physics/PhysicsWorld.h"
#include "platform/engine/physics/RigidBody.h"

namespace sky {

namespace {

int layerOf(const PhysicsActor& a) {
    if (a.kind == PhysicsActor::Kind::Body) return a.body->object().layer();
    return a.collider->object().layer();
}

// Exact ray against a box in its own frame (slabs): Bullet's general convex ray test is off by centimetres
// on boxes as large as a street, which a wheel resting on one feels as a shaking spring. False when the ray
// misses or starts inside.
bool rayBox(const btVector3& from, const btVector3& to, const btTransform& t, const btVector3& half,
            btScalar& fraction, btVector3& normal) {
    const btTransform inv = t.inverse();
    const btVector3 a = inv * from, d = inv * to - a;
    btScalar lo = 0, hi = 1;
    int axis = -1;
    btScalar sign = 0;
    for (int i = 0; i < 3; ++i) {
        if (btFabs(d[i]) < SIMD_EPSILON) {
            if (btFabs(a[i]) > half[i]) return false;
            continue;
        }
        btScalar t0 = (-half[i] - a[i]) / d[i], t1 = (half[i] - a[i]) / d[i];
        btScalar s = -1;  // entering through the -i face
        if (t0 > t1) {
            std::swap(t0, t1);
            s = 1;
        }
        if (t0 > lo) {
            lo = t0;
            axis = i;
            sign = s;
        }
        hi = std::min(hi, t1);
        if (lo > hi) return false;
    }
    if (axis < 0) return false;  // starts inside
    btVector3 n(0, 0, 0);
    n[axis] = sign;
    fraction = lo;
    normal = t.getBasis() * n;
    return true;
}

}  // namespace

// Wheel rays: the closest solid thing the chassis' layer collides with, the chassis itself left out. What
// the wheels may meet is gathered once a step from the broadphase, around the chassis as far as the longest
// ray reaches, so the four rays cost one tree walk; boxes are met exactly, other shapes by Bullet's
// own ray test. A crowded spot (more than kNear candidates) falls back to a tree walk per ray.
class VehicleBody::Rays final : public btVehicleRaycaster {
  public:
    static constexpr int kNear = 16;

    Rays(btCollisionWorld& w, const btRigidBody& self, int layer) : world_(w), self_(self), layer_(layer) {}

    // The candidates for this step's rays, which reach at most `reach` out of the chassis' bounds (down, or
    // any way once the car tilts).
    void gather(int layer, float reach) {
        layer_ = layer;
        btVector3 lo, hi;
        self_.getAabb(lo, hi);
        lo -= btVector3(reach, reach, reach);
        hi += btVector3(reach, reach, reach);
        struct Near : btBroadphaseAabbCallback {
            Rays& r;
            const btVector3 &lo, &hi;
            Near(Rays& rays, const btVector3& l, const btVector3& h) : r(rays), lo(l), hi(h) {}
            bool process(const btBroadphaseProxy* p) override {
                // The tree's boxes reach ahead of moving bodies: only a body's own box counts.
                if (!TestAabbAgainstAabb2(p->m_aabbMin, p->m_aabbMax, lo, hi)) return true;
                const auto* o = static_cast<const btCollisionObject*>(p->m_clientObject);
                if (!r.accepts(o)) return true;
                if (r.count_ == kNear) {
                    r.crowded_ = true;
                    return false;
                }
                r.near_[r.count_++] = o;
                return true;
            }
        } near(*this, lo, hi);
        count_ = 0;
        crowded_ = false;
        world_.getBroadphase()->aabbTest(lo, hi, near);
    }

    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
        Hit hit{from, to};
        if (crowded_) {
            struct Walk : btBroadphaseRayCallback {
                Rays& r;
                Hit& hit;
                Walk(Rays& rays, Hit& h) : r(rays), hit(h) {
                    const btVector3 dir = (h.to - h.from).normalized();
                    for (int i = 0; i < 3; ++i) {
                        m_rayDirectionInverse[i] = dir[i] == 0 ? BT_LARGE_FLOAT : 1 / dir[i];
                        m_signs[i] = m_rayDirectionInverse[i] < 0;
                    }
                    m_lambda_max = dir.dot(h.to - h.from);
                }
                bool process(const btBroadphaseProxy* p) override {
                    const auto* o = static_cast<const btCollisionObject*>(p->m_clientObject);
                    if (r.accepts(o)) hit.test(o);
                    return true;
                }
            } walk(*this, hit);
            world_.getBroadphase()->rayTest(from, to, walk);
        } else {
            for (int i = 0; i < count_; ++i) hit.test(near_[i]);
        }
        if (!hit.best) return nullptr;
        result.m_hitPointInWorld = from.lerp(to, hit.fraction);
        result.m_hitNormalInWorld = hit.normal.normalized();
        result.m_distFraction = hit.fraction;
        return const_cast<btCollisionObject*>(hit.best);
    }

  private:
    struct Hit {
        const btVector3 &from, &to;
        const btCollisionObject* best = nullptr;
        btScalar fraction = 1;
        btVector3 normal{0, 1, 0};

        void test(const btCollisionObject* o) {
            const btCollisionShape* shape = o->getCollisionShape();
            if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
                btScalar f;
                btVector3 n;
                const auto* box = static_cast<const btBoxShape*>(shape);
                if (rayBox(from, to, o->getWorldTransform(), box->getHalfExtentsWithMargin(), f, n) &&
                    f < fraction) {
                    fraction = f;
                    normal = n;
                    best = o;
                }
                return;
            }
            btVector3 lo, hi;
            o->getCollisionShape()->getAabb(o->getWorldTransform(), lo, hi);
            btScalar lambda = 1;
            btVector3 n;
            if (!btRayAabb(from, to, lo, hi, lambda, n)) return;
            btCollisionWorld::ClosestRayResultCallback one(from, to);
            btCollisionWorld::rayTestSingle(
                btTransform(btQuaternion::getIdentity(), from), btTransform(btQuaternion::getIdentity(), to),
                const_cast<btCollisionObject*>(o), shape, o->getWorldTransform(), one);
            if (one.hasHit() && one.m_closestHitFraction < fraction) {
                fraction = one.m_closestHitFraction;
                normal = one.m_hitNormalWorld;
                best = o;
            }
        }
    };

    bool accepts(const btCollisionObject* o) const {
        if (o == &self_ || !o->hasContactResponse()) return false;
        const PhysicsActor* a = PhysicsActor::of(o);
        return a && Physics::layersCollide(layer_, layerOf(*a));
    }

    btCollisionWorld& world_;
    const btRigidBody& self_;
    int layer_;
    const btCollisionObject* near_[kNear] = {};
    int count_ = 0;
    bool crowded_ = true;  // until gathered: every ray walks the tree
};

VehicleBody::VehicleBody(RigidBody& chassis) : chassis_(chassis) {}

VehicleBody::~VehicleBody() = default;

bool VehicleBody::live() const {
    const RigidBody* c = chassis_.get();
    if (!c || c->isKinematic()) return false;
    const btRigidBody* rb = c->bullet();
    return rb && rb->getBroadphaseHandle();
}

void VehicleBody::build(btRigidBody& rb) {
    RigidBody& c = *chassis_.get();
    PhysicsWorld& w = PhysicsWorld::of(c.scene());
    const PhysicsActor& a = *PhysicsActor::of(&rb);
    frameOffset_ = toVec(a.frame.getOrigin());
    rays_ = std::make_unique<Rays>(w.bullet(), rb, c.object().layer());
    btRaycastVehicle::btVehicleTuning tuning;
    vehicle_ = std::make_unique<btRaycastVehicle>(tuning, &rb, rays_.get());
    vehicle_->setCoordinateSystem(0, 1, 2);  // x right, y up, z forward, as our objects
    const float mass = c.mass();
    for (const Wheel& wh : wheels_) {
        const WheelTuning& t = wh.tuning;
        // Mounts are in the chassis object's space; Bullet's chassis space is centred on the centre of mass.
        btWheelInfo& info =
            vehicle_->addWheel(toBt(wh.mount - frameOffset_), btVector3(0, -1, 0), btVector3(-1, 0, 0),
                               t.restLength, t.radius, tuning, wh.steered);
        info.m_suspensionStiffness = t.stiffness;
        info.m_wheelsDampingCompression = t.compression;
        info.m_wheelsDampingRelaxation = t.relaxation;
        info.m_frictionSlip = t.grip;
        info.m_rollInfluence = t.rollInfluence;
        info.m_maxSuspensionTravelCm = t.maxTravel * 100;
        // Room for the whole car on one wheel, pressed hard.
        info.m_maxSuspensionForce = mass * 9.81f * 4;
    }
    bound_ = &rb;
    w.countVehicleBuild();
}

int VehicleBody::addWheel(Vec3 mount, bool steered, const WheelTuning& t) {
    wheels_.push_back(Wheel{mount, steered, t});
    vehicle_.reset();  // built again with every wheel on the next step
    bound_ = nullptr;
    return static_cast<int>(wheels_.size()) - 1;
}

int VehicleBody::wheelCount() const {
    return static_cast<int>(wheels_.size());
}

void VehicleBody::setEngineForce(int wheel, float force) {
    if (vehicle_ && wheel >= 0 && wheel < vehicle_->getNumWheels()) vehicle_->applyEngineForce(force, wheel);
}

void VehicleBody::setBrake(int wheel, float impulse) {
    if (vehicle_ && wheel >= 0 && wheel < vehicle_->getNumWheels()) vehicle_->setBrake(impulse, wheel);
}

void VehicleBody::setSteering(int wheel, float radians) {
    if (vehicle_ && wheel >= 0 && wheel < vehicle_->getNumWheels())
        vehicle_->setSteeringValue(radians, wheel);
}

float VehicleBody::steering(int wheel) const {
    if (!vehicle_ || wheel < 0 || wheel >= vehicle_->getNumWheels()) return 0;
    return vehicle_->getWheelInfo(wheel).m_steering;
}

WheelPose VehicleBody::wheelPose(int wheel) const {
    WheelPose p;
    if (wheel < 0 || wheel >= wheelCount()) return p;
    const Wheel& wh = wheels_[static_cast<size_t>(wheel)];
    p.position = wh.mount - Vec3(0, wh.tuning.restLength, 0);
    if (!vehicle_) return p;
    const btWheelInfo& info = vehicle_->getWheelInfo(wheel);
    p.position = wh.mount - Vec3(0, info.m_raycastInfo.m_suspensionLength, 0);
    p.rotation = angleAxis(info.m_steering * kRad2Deg, Vec3(0, 1, 0)) *
                 angleAxis(info.m_rotation * kRad2Deg, Vec3(1, 0, 0));
    p.grounded = info.m_raycastInfo.m_isInContact;
    return p;
}

void VehicleBody::step(float dt) {
    if (!live()) return;
    btRigidBody* rb = chassis_.get()->bullet();
    if (!vehicle_ || bound_ != rb) build(*rb);
    // The chassis may have been moved by code since the last step: the rays start from where it is now.
    PhysicsWorld::of(chassis_.get()->scene()).syncTransforms();
    float reach = 0;
    for (const Wheel& w : wheels_) reach = std::max(reach, w.tuning.restLength + w.tuning.radius);
    rays_->gather(chassis_.get()->object().layer(), reach + 0.1f);
    vehicle_->updateVehicle(dt);
}

float VehicleBody::forwardSpeed() const {
    const RigidBody* c = chassis_.get();
    if (!c) return 0;
    return glm::dot(c->velocity(), c->object().forward());
}

}  // namespace sky
