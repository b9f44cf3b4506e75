#pragma once
// JobBot: drives one city job to its payment in free mode, for `skyhook autoplay --job K`, through the
// player's own inputs only. It walks the hero (as the Bot does) to the nearest parked vehicle of job kind K
// (0 taxi, 1 school bus, 2 ambulance, 3 garbage truck, 4 police car), taps the boarding input at its door,
// and once the job is offered drives where the arrow points: to the waiting figure (and waits beside him
// until he has climbed in) or through the garbage pile, then into the drop-off ring, until the coins have
// risen by a job's pay.
// Driving: a route along the traffic kit's road network (shortest by length, one-way ways only their way),
// kept right of the centre line; the wheel steers for a point ahead on it, the pedals hold a speed that
// drops for bends and for whatever a ray ahead meets; what holds it up for long it goes round, on the side
// with more room, and a car that makes no headway backs off and plans again. It reads the world (positions, the arrow's target, the road nodes) and never writes game state.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/Bot.h"
#include "platform/engine/core/Handle.h"
#include "platform/engine/core/Types.h"
#include "platform/engine/physics/Physics.h"

namespace sky {

class Object;
class Scene;

class JobBot {
  public:
    static constexpr int kKinds = 5;
    static const char* kindName(int kind);  // "taxi", "school bus", ...

    JobBot(int kind, uint32_t seed);
    ~JobBot();

    void think(Scene& scene);  // before each frame: this frame's inputs
    void letGo();
    Bot::State state() const { return state_; }
    const std::string& reason() const { return reason_; }
    std::string doing() const;

  private:
    enum class Phase { ToVehicle, Boarding, Driving };
    struct Road {  // the road network as a graph: nodes and junctions
        std::vector<Vec3> at;
        std::vector<float> lane;  // how far right of the centre line to drive
        std::vector<std::vector<int>> next;
    };

    bool read(const std::string& path, Value& v) const;
    int coins() const;
    void lose(const std::string& why);
    Object* pickVehicle(Scene& s);
    void buildRoad(Scene& s);
    void plan(const Object& car, Vec3 target, bool figure);
    void drive(Scene& s, Object& car);
    // Free metres ahead of the bonnet, up to reach, and what ends them.
    // (degrees: that far right of the bonnet's line)
    float obstacleAhead(const Object& car, float reach, Handle<Object>& what, float degrees = 0) const;
    float roomAt(const Object& car, float degrees) const;  // free metres that way, a few car lengths at most
    void pedals(float want, float speed);

    int kind_;
    std::unique_ptr<Bot> walker_;
    Bot::State state_ = Bot::State::Playing;
    std::string reason_;
    std::string goal_;
    Phase phase_ = Phase::ToVehicle;
    Handle<Object> hero_;
    Handle<Object> vehicle_;
    int startCoins_ = -1;
    double boardAt_ = 0;
    Road road_;
    std::vector<Vec3> route_;  // lane points, the target last
    size_t next_ = 0;          // the first route point not yet passed
    Vec3 routeFor_{1e9f};      // the target the route was planned for
    float halfLength_ = 2;     // of the driven car
    Vec3 lastAt_{0};
    double movedAt_ = 0;    // last time the car made headway
    double blockedAt_ = 0;  // since then held up by something ahead
    double reverseUntil_ = 0;
    float reverseSteer_ = 0;
    Handle<Object> dodgeFrom_;  // what it goes round
    float dodgeSide_ = -1;      // -1 its left, 1 its right
    double dodgeUntil_ = 0;
    mutable std::vector<RaycastHit> hits_;  // kept: no allocation a frame
};

}  // namespace sky
