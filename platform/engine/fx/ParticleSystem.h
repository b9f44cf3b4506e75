#pragma once
// ParticleSystem: emits particles from its object and flies them in world space: a start speed along the
// emission shape, gravity scaled by `gravityModifier`, death at their lifetime. Emission runs in cycles of
// `duration` seconds: `burstCount` particles at the start of each, then `emissionRate` a second; a
// looping system starts a new cycle, a non-looping one stops emitting and ends once its particles are gone
// (with `destroyWhenDone`, taking its object with it: a one-shot blast leaves nothing behind).
// Time is game time, advanced in onFrame, so a time scale of 0 freezes it.
//
// Storage for `maxParticles` is taken when the system starts playing; a frame never allocates, and
// emission beyond the limit is dropped.
//
// With `collision` on, each particle's step is a ray cast against the colliders in `collidesWith`. A
// particle that hits dies (`bounce` 0) or bounces off with that share of its speed. After the step, every
// object hit hears onParticleHit(this system's object), and this system's object hears onParticleHit(that
// object): once per object and frame, however many particles struck it.
//
// Playing: play() starts (or resumes after pause()); stop() ends emission and lets the particles live
// out; clear() removes them. Deactivating the object stops and clears; activating plays again when
// `playOnAwake` is set.
#include <cstdint>
#include <vector>

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Roster.h"

namespace sky {

enum class ParticleShape { Cone, Sphere };  // 0, 1 in scene files

class ParticleSystem : public Component {
    SKY_COMPONENT(ParticleSystem, Component)
    int listSlot_ = -1;  // place in enabledList()

  public:
    struct Particle {
        Vec3 position;
        Vec3 velocity;
        float age;
        float lifetime;
        float size;
    };
    using List = Roster<ParticleSystem, &ParticleSystem::listSlot_>;
    static List& enabledList();  // every enabled one on an active object, of any scene; the window draws them

    static constexpr int kParticleLimit = 100000;  // maxParticles above this is taken as this

    // A pooled copy's particle storage, kept (emptied) for the next copy.
    struct Spare {
        std::vector<Particle> particles;
        std::vector<Handle<Object>> hits;
    };
    ParticleSystem() = default;
    explicit ParticleSystem(Spare s);
    Spare takeSpare();

    // ---- main
    float duration = 5.f;  // seconds of one emission cycle
    bool looping = true;
    bool playOnAwake = true;
    bool destroyWhenDone = false;  // a one-shot effect: its object goes once the system has played out
    float startLifetime = 5.f;
    float startSpeed = 5.f;
    float startSize = 1.f;
    Vec4 startColor{1, 1, 1, 1};
    float gravityModifier = 0.f;  // times the world's gravity
    int maxParticles = 1000;
    // ---- emission
    float emissionRate = 10.f;  // particles a second
    int burstCount = 0;         // at the start of every cycle
    // ---- shape, around the object's forward (+z)
    ParticleShape shape = ParticleShape::Cone;
    float coneAngle = 25.f;  // cone: degrees off the forward axis
    float radius = 1.f;      // cone: of its base disc; sphere: of the ball they start in
    // ---- collision
    bool collision = false;
    float bounce = 0.f;     // 0: a hit kills the particle; else the share of speed kept on reflection
    int collidesWith = -1;  // layer mask

    static void reflect(Reflector<ParticleSystem>& r);

    void play();
    void stop();  // emission ends; live particles fly on
    void pause();
    void clear();
    void emit(int count);  // now, playing or not

    bool isPlaying() const { return playing_ && !paused_; }
    bool isEmitting() const { return emitting_ && !paused_; }
    bool isPaused() const { return paused_; }
    void setPlaying(bool on);  // the reflected `isPlaying`
    void setPaused(bool on);   // the reflected `isPaused`
    int particleCount() const { return static_cast<int>(particles_.size()); }
    void setParticleCount(int n);         // the reflected `particleCount`: fewer kills the newest, more emits
    float time() const { return time_; }  // into the current cycle
    const std::vector<Particle>& particles() const { return particles_; }
    size_t capacity() const { return particles_.capacity(); }

    void simulate(float dt);  // one step; onFrame runs it with the frame's game time

    void onCreate() override;
    void onEnable() override;
    void onDisable() override;
    void onFrame() override;

  private:
    struct Hit {
        Vec3 point, normal;
        Object* object;      // the collider's; only for the step it is found in
        Object* bodyObject;  // its rigid body's, when it has one
    };
    int limit() const;
    void reserve();
    void spawn();
    float random01();
    // Whether a particle moving `step` from `from` hits a solid collider on the way.
    bool castStep(Vec3 from, Vec3 step, Hit& hit) const;
    void noteHit(Object& o);
    void deliverHits();

    std::vector<Particle> particles_;
    std::vector<Handle<Object>> hits_;  // objects struck this frame
    float time_ = 0.f;
    double emitCarry_ = 0;  // fraction of a particle owed by the rate
    bool playing_ = false;
    bool emitting_ = false;
    bool paused_ = false;
    bool burstDone_ = false;
    uint32_t rng_ = 0x9e3779b9u;  // its own stream: effects must not shift the game's random numbers
};

}  // namespace sky
