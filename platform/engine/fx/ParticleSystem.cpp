/*
 * Emits, moves and retires particles in simulate(), which onFrame runs once a frame. A step first
 * ages and moves the live particles, then emits new ones, then decides whether the system has
 * ended, and delivers the collected hits last. Storage is reserved by play() and emit(), and
 * spawn() drops whatever would not fit. emitting_ covers emission alone, while playing_ outlasts
 * it until the last particle is gone; paused_ holds up both.
 */
#include "platform/engine/fx/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/core/Math.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/physics/Physics.h"

namespace sky {

namespace {
// Frame times do not add up exactly; a particle this close to its lifetime is done.
constexpr float kSlack = 1e-5f;
// A bounced particle restarts this far off the surface, so its next step does not hit it again.
constexpr float kSkin = 1e-3f;
constexpr float kTwoPi = 6.283185307179586f;

void tell(Object& target, Object& other) {
    // Index loop: a receiver may add components.
    for (size_t i = 0; i < target.components().size(); ++i) {
        Component* c = target.components()[i].get();
        // A component added by an earlier receiver can turn up in this loop before it is created;
        // it is passed over.
        if (c->created()) c->onParticleHit(other);
    }
}
}  // namespace

void ParticleSystem::reflect(Reflector<ParticleSystem>& r) {
    r.field("duration", &ParticleSystem::duration)
        .field("looping", &ParticleSystem::looping)
        .field("destroyWhenDone", &ParticleSystem::destroyWhenDone)
        .field("playOnAwake", &ParticleSystem::playOnAwake)
        .field("startLifetime", &ParticleSystem::startLifetime)
        .field("startSpeed", &ParticleSystem::startSpeed)
        .field("startSize", &ParticleSystem::startSize)
        .field("startColor", &ParticleSystem::startColor)
        .field("gravityModifier", &ParticleSystem::gravityModifier)
        .field("maxParticles", &ParticleSystem::maxParticles)
        .field("emissionRate", &ParticleSystem::emissionRate)
        .field("burstCount", &ParticleSystem::burstCount)
        .field("shape", &ParticleSystem::shape)
        .field("coneAngle", &ParticleSystem::coneAngle)
        .field("radius", &ParticleSystem::radius)
        .field("collision", &ParticleSystem::collision)
        .field("bounce", &ParticleSystem::bounce)
        .field("collidesWith", &ParticleSystem::collidesWith)
        .property("isPlaying", &ParticleSystem::isPlaying, &ParticleSystem::setPlaying)
        .property("isPaused", &ParticleSystem::isPaused, &ParticleSystem::setPaused)
        .property("particleCount", &ParticleSystem::particleCount, &ParticleSystem::setParticleCount)
        .method("play", &ParticleSystem::play)
        .method("stop", &ParticleSystem::stop)
        .method("pause", &ParticleSystem::pause)
        .method("clear", &ParticleSystem::clear)
        .method("emit", &ParticleSystem::emit);
}

// Clearing a vector keeps its capacity, so a copy built from a large enough Spare starts playing
// without a new allocation in reserve().
ParticleSystem::ParticleSystem(Spare s) : particles_(std::move(s.particles)), hits_(std::move(s.hits)) {
    particles_.clear();
    hits_.clear();
}

ParticleSystem::Spare ParticleSystem::takeSpare() {
    return Spare{std::move(particles_), std::move(hits_)};
}

int ParticleSystem::limit() const {
    return std::clamp(maxParticles, 0, kParticleLimit);
}

void ParticleSystem::reserve() {
    if (particles_.capacity() < static_cast<size_t>(limit()))
        particles_.reserve(static_cast<size_t>(limit()));
    if (hits_.capacity() == 0) hits_.reserve(16);
}

// Resuming a paused system that was still emitting keeps its cycle time, and one already emitting
// is left alone. Otherwise a new cycle begins with its burst due again; particles still in flight
// stay.
void ParticleSystem::play() {
    if (paused_) {
        paused_ = false;
        if (emitting_) return;  // resumed
    }
    if (playing_ && emitting_) return;
    reserve();
    playing_ = emitting_ = true;
    time_ = 0.f;
    emitCarry_ = 0;
    burstDone_ = false;
}

// With particles alive, playing_ stays set until the last is gone. With none it drops at once, and
// the destroyWhenDone test in simulate(), which needs playing_, is then not met.
void ParticleSystem::stop() {
    emitting_ = false;
    if (particles_.empty()) playing_ = false;
}

void ParticleSystem::pause() {
    paused_ = true;
}

void ParticleSystem::clear() {
    particles_.clear();
    if (!emitting_) playing_ = false;
}

// Leaves playing_ alone: on an idle system the particles still fly, since simulate() moves them
// regardless, but isPlaying() stays false. A count of zero or less spawns nothing.
void ParticleSystem::emit(int count) {
    reserve();
    for (int i = 0; i < count; ++i) spawn();
}

void ParticleSystem::setPlaying(bool on) {
    if (on) {
        play();
    } else {
        // stop() has to come first, because clear() ends playing_ only when emitting_ is already
        // off.
        stop();
        clear();
    }
}

// Unpausing goes through play(), so the paused_ test matters: without it, writing false to an idle
// system would start it.
void ParticleSystem::setPaused(bool on) {
    if (on)
        pause();
    else if (paused_)
        play();
}

// Growth is capped by spawn(): with a limit of 1000 and 990 alive, asking for 1200 ends at 1000. A
// negative n counts as 0.
void ParticleSystem::setParticleCount(int n) {
    if (n < particleCount())
        particles_.resize(static_cast<size_t>(std::max(n, 0)));
    else
        emit(n - particleCount());
    if (particles_.empty() && !emitting_) playing_ = false;
}

void ParticleSystem::onCreate() {
    rng_ = 0x9e3779b9u ^ (ref().index * 2654435761u);
    // A xorshift generator started at zero would yield zero forever.
    if (rng_ == 0) rng_ = 1;
}

ParticleSystem::List& ParticleSystem::enabledList() {
    static List list;
    return list;
}

void ParticleSystem::onEnable() {
    enabledList().add(*this);
    if (playOnAwake) play();
}

void ParticleSystem::onDisable() {
    enabledList().remove(*this);
    stop();
    clear();
    // Without this, a system disabled while paused and not set to playOnAwake would come back
    // frozen.
    paused_ = false;
}

void ParticleSystem::onFrame() {
    simulate(Time::deltaTime());
}

// One xorshift step. The top 24 bits over 2^24 give a value from 0 up to, but not including, 1,
// which a float holds exactly.
float ParticleSystem::random01() {
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    return static_cast<float>(rng_ >> 8) * (1.f / 16777216.f);
}

void ParticleSystem::spawn() {
    // The capacity test keeps push_back from reallocating when maxParticles was raised after the
    // last reserve().
    if (particles_.size() >= static_cast<size_t>(limit()) || particles_.size() >= particles_.capacity())
        return;
    Vec3 pos, dir;
    if (shape == ParticleShape::Sphere) {
        const float z = 2.f * random01() - 1.f, phi = kTwoPi * random01();
        const float rr = std::sqrt(std::max(0.f, 1.f - z * z));
        dir = Vec3(rr * std::cos(phi), rr * std::sin(phi), z);
        // The cube root fills the ball evenly: a draw of 0.125 gives half the radius, and that
        // inner ball holds one eighth of the volume.
        pos = dir * (radius * std::cbrt(random01()));
    } else {
        // The square root does the same for the disc: a draw of 0.25 gives half the radius, which
        // encloses a quarter of the area.
        const float a = kTwoPi * random01(), rr = radius * std::sqrt(random01());
        pos = Vec3(rr * std::cos(a), rr * std::sin(a), 0.f);
        const float theta = coneAngle * kDeg2Rad * random01(), phi = kTwoPi * random01();
        dir = Vec3(std::sin(theta) * std::cos(phi), std::sin(theta) * std::sin(phi), std::cos(theta));
    }
    const Object& o = object();
    const Quat rot = o.rotation();
    particles_.push_back(
        Particle{o.position() + rot * pos, rot * dir * startSpeed, 0.f, startLifetime, startSize});
}

void ParticleSystem::simulate(float dt) {
    // Written as a negated comparison so that a NaN dt is turned away along with zero and negative
    // ones.
    if (paused_ || !(dt > 0.f)) return;
    const Vec3 pull = Physics::gravity() * (gravityModifier * dt);
    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.age += dt;
        bool dead = p.age >= p.lifetime - kSlack;
        if (!dead) {
            p.velocity += pull;
            const Vec3 step = p.velocity * dt;
            Hit hit{};
            if (collision && castStep(p.position, step, hit)) {
                noteHit(*hit.object);
                if (hit.bodyObject && hit.bodyObject != hit.object) noteHit(*hit.bodyObject);
                if (bounce > 0.f) {
                    // Reflection keeps the length, so a bounce of 0.5 turns a speed of 10 into 5
                    // at any angle. The part of the step beyond the surface is dropped.
                    p.velocity = glm::reflect(p.velocity, hit.normal) * bounce;
                    p.position = hit.point + hit.normal * kSkin;
                } else {
                    dead = true;
                }
            } else {
                p.position += step;
            }
        }
        if (dead) {
            // The last particle fills the gap and i stays put, so the moved one gets its own step
            // next. The vector's order is not kept.
            p = particles_.back();
            particles_.pop_back();
        } else {
            ++i;
        }
    }

    if (emitting_) {
        if (!burstDone_) {
            burstDone_ = true;
            for (int i = 0; i < burstCount; ++i) spawn();
        }
        if (emissionRate > 0.f) {
            // At a rate of 10 and a dt of 0.016 each step owes 0.16; the seventh reaches 1.12,
            // spawns one and carries 0.12 on. The slack can round up a sum just short of a whole,
            // and the max then stops the carry from going below zero.
            emitCarry_ += static_cast<double>(emissionRate) * dt;
            const int n = static_cast<int>(std::floor(emitCarry_ + kSlack));
            emitCarry_ = std::max(0.0, emitCarry_ - n);
            for (int i = 0; i < n; ++i) spawn();
        }
        time_ += dt;
        if (time_ >= duration - kSlack) {
            if (!looping) {
                emitting_ = false;
                time_ = std::max(duration, 0.f);
            } else if (duration > 0.f) {
                time_ = std::fmod(time_, duration);
                // A time that passed as finished only through the slack survives fmod unchanged
                // and would end the next cycle at once.
                if (time_ >= duration - kSlack) time_ = 0.f;
                burstDone_ = false;
            } else {
                // burstDone_ stays set here: with no cycle length, re-arming it would fire the
                // burst on every step.
                time_ = 0.f;
            }
        }
    }
    if (!emitting_ && particles_.empty()) {
        if (playing_ && destroyWhenDone) object().destroy();
        playing_ = false;
    }
    // Receivers run after the particle loops because they may call emit() or clear() on this
    // system and change particles_.
    deliverHits();
}

void ParticleSystem::noteHit(Object& o) {
    for (const Handle<Object>& h : hits_)
        if (h == &o) return;
    hits_.emplace_back(&o);
}

void ParticleSystem::deliverHits() {
    if (hits_.empty()) return;
    Object& self = object();
    for (size_t k = 0; k < hits_.size(); ++k) {
        Object* o = hits_[k].get();
        // An earlier receiver may have destroyed or deactivated this object, so its state is
        // checked right before its turn.
        if (!o || o->destroyed() || !o->activeInHierarchy()) continue;
        tell(*o, self);
        if (o != &self) tell(self, *o);
    }
    hits_.clear();
}

// ---- collision against the physics world

bool ParticleSystem::castStep(Vec3 from, Vec3 step, Hit& hit) const {
    const float len = glm::length(step);
    if (!(len > 0.f)) return false;
    RaycastHit rh;
    if (!Physics::raycast(from, step / len, len, rh, collidesWith, QueryTriggers::Ignore)) return false;
    hit.point = rh.point;
    hit.normal = rh.normal;
    hit.object = rh.object.get();
    // The body's object hears it too, as with contacts; reached through the registry to stay off its header.
    auto* body = dynamic_cast<Component*>(Registry::get(rh.rigidBody.ref()));
    hit.bodyObject = body ? &body->object() : nullptr;
    return hit.object != nullptr;
}

SKY_REGISTER(ParticleSystem)

}  // namespace sky
