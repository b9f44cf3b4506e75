#pragma once
// Bot: plays the gameplay scene the way a player does, for `skyhook autoplay`. Each frame it reads the
// world (where the hero, the enemies and the objective arrow's target are, the hero's health, what is on
// screen) and sets only what a player can: the movement axes, the look (pointer) movement that turns the
// camera, the jump/strike button "A", the kick, the rope's grab and the crawl stick, and taps on the
// buttons on screen. It never writes game state and never calls game operations.
//
// What it does, in order of need: answers the briefing; in a free mission walks into the chosen offer and
// accepts it; fights the nearest enemy standing (walks up, strikes with "A" in reach, kicks between
// strikes; robots and the kit's fighters, which no strike hurts, with a ranged power: without one it buys
// the snow power at the city's power shop once the coins are there); with no enemy left, walks where the
// objective arrow points (the injured, the hospital, a finish line). It walks by the navigation mesh's paths;
// a target high above (a roof) it reaches by rope, fired up the wall in front of it, then crawls over the
// edge.
#include <cstdint>
#include <string>

#include "platform/engine/core/Handle.h"
#include "platform/engine/core/Types.h"
#include "platform/engine/core/Value.h"
#include "platform/engine/nav/NavMesh.h"

namespace sky {

class Object;
class Scene;

class Bot {
  public:
    enum class State { Playing, Won, Lost };

    // mission 0: a story level; K: the K-th free mission offered
    explicit Bot(int mission, uint32_t seed);

    void think(Scene& scene);  // before each frame: this frame's inputs
    void letGo();              // every input it holds let go
    State state() const { return state_; }
    const std::string& reason() const { return reason_; }
    std::string doing() const;  // a line for a person following the run: where he is, what he is after
    // Walks the hero there by the navigation mesh, at a sprint when it is far; whether he is there.
    bool walkTo(Scene& s, Vec3 target, float near);

  private:
    void decide(Scene& s);
    bool read(const std::string& path, Value& v) const;
    bool readBool(const std::string& path) const;
    bool tapWidget(Scene& s, Object& widget);  // a finger down this frame, up the next
    void judge(Scene& s);
    Object* pickEnemy(Scene& s, bool& onlyOthers);  // onlyOthers: none left that a strike hurts
    bool wantsShop(Scene& s) const;  // a ranged power, or the costume that makes it hurt more, within reach
    void shop(Scene& s);
    Object* pickOffer(Scene& s);
    Object* usablePower(Scene& s, bool ready);     // a ranged power's button shown (ready: and not locked)
    bool goTo(Scene& s, Vec3 target, float near);  // whether it is there
    bool climbTowards(Scene& s, Vec3 target);      // by rope; false when it cannot start
    void steer(Vec3 direction, float amount = 1);  // a world direction, through the camera's axes
    void look(float yaw, float pitch);             // turns the camera towards these angles
    void fight(Scene& s, Object& enemy);
    void fightFromAfar(Scene& s, Object& enemy);  // casts, and out of everyone's reach between them
    float keepOff(const Object& enemy) const;     // nearer than this, he gets hurt before a cast lands
    bool flee(Scene& s, float margin);  // from whoever is nearer than keep-off + margin; false: nobody is
    void sprint(Scene& s, bool on);     // a second finger held on the sprint button

    int mission_;
    uint32_t rng_;
    State state_ = State::Playing;
    std::string reason_;
    std::string goal_;  // what this frame's inputs are for
    Handle<Object> hero_;
    Handle<Object> offer_;  // the free mission's starter
    bool accepted_ = false;
    mutable int shopFor_ = -1;  // the shop item being bought
    bool rangedLevel_ = false;  // enemies a strike does not hurt are about
    double castUntil_ = 0;      // a cast started: facing the target until it has left
    bool fleeing_ = false;
    double commitUntil_ = 0;  // turning to cast after a flight: no new flight before
    bool sprinting_ = false;
    bool wantSprint_ = false;  // this frame's inputs ask for a sprint
    Vec2 sprintAt_{0};
    static constexpr int64_t kSprintFinger = 8;
    NavPath path_;
    Vec3 pathGoal_{1e9f};
    double pathAt_ = -1;
    double strikeAt_ = 0;
    int strikes_ = 0;
    Vec3 lastPos_{0};
    double progressAt_ = 0;
    double unstickUntil_ = 0;
    float unstickSide_ = 1;
    int climb_ = 0;  // 0 on foot; 1 aiming; 2 fired, flying or crawling
    double climbAt_ = 0;
    static constexpr int64_t kFinger = 7;  // the bot's finger, clear of a player's
    int64_t fingerUp_ = -1;                // frame count at which it lifts
    Vec2 fingerAt_{0};
};

}  // namespace sky
