#include "app/JobBot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <queue>
#include <unordered_map>

#include "platform/console/ConsolePath.h"
#include "platform/engine/core/Component.h"
#include "platform/engine/core/Input.h"
#include "platform/engine/core/Math.h"
#include "platform/engine/core/Scene.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/physics/RigidBody.h"
#include "platform/kits/traffic/CarController.h"
#include "platform/kits/traffic/Junction.h"
#include "platform/kits/traffic/RoadNode.h"

namespace sky {

namespace {

constexpr int kPay = 300;            // a delivery's pay
constexpr float kAtDoor = 1.2f;      // near enough the handle for the boarding input
constexpr float kBoardTime = 3;      // from the input until he sits at the wheel, at most
constexpr float kLaneShare = 0.45f;  // of a two-way road's usable half width: clear of cars at the kerb
constexpr float kPassed = 5;         // a route point nearer than this is passed
constexpr float kTopSpeed = 12;      // units/s on a straight
constexpr float kBendSpeed = 5;      // through a junction's turn
constexpr float kDecel = 4;          // units/s² the bot brakes with when it plans ahead
constexpr float kGap = 3;            // metres kept to what is ahead
constexpr float kWaitNear = 8;       // stopped this near a waiting figure
constexpr float kStuckTime = 2;      // seconds without headway while the pedal is down
constexpr float kReverseTime = 4;    // backing off at most (until it faces the route, after a second)
constexpr float kShort = 2;          // a pile or a ring is aimed at this far short of its centre
constexpr float kTurnCost = 60;      // metres a route starting behind the car is dearer
constexpr float kOffRoute = 25;      // farther than this from the route: plan again
constexpr float kDodgeAfter = 2.5f;  // held up this long by what is ahead: round it
constexpr float kDodgeBack = 1.2f;   // backing off it first
constexpr float kDodgeTime = 7;      // going round it at most
constexpr float kDodgeWidth = 4;     // metres to the side of the route
constexpr float kDodgeSpeed = 5;
constexpr float kProbeAngle = 30;  // degrees off the bonnet the room either side is looked at
constexpr float kProbeReach = 12;

Vec3 flat(Vec3 v) {
    return Vec3(v.x, 0, v.z);
}

float flatDistance(Vec3 a, Vec3 b) {
    return glm::length(flat(a - b));
}

Object* refOf(const Value& v) {
    return v.kind() == Value::Kind::Ref ? dynamic_cast<Object*>(Registry::get(v.asRef())) : nullptr;
}

// Signed degrees from a to b about the vertical, positive to the right.
float turnTo(Vec3 a, Vec3 b) {
    a = flat(a);
    b = flat(b);
    if (glm::length(a) < 1e-4f || glm::length(b) < 1e-4f) return 0;
    const Vec3 right(a.z, 0, -a.x);
    return std::atan2(glm::dot(b, right), glm::dot(b, a)) * kRad2Deg;
}

}  // namespace

const char* JobBot::kindName(int kind) {
    static const char* const names[kKinds] = {"taxi", "school bus", "ambulance", "garbage truck",
                                              "police car"};
    return kind >= 0 && kind < kKinds ? names[kind] : "vehicle";
}

JobBot::JobBot(int kind, uint32_t seed) : kind_(kind), walker_(std::make_unique<Bot>(0, seed)) {}

JobBot::~JobBot() = default;

bool JobBot::read(const std::string& path, Value& v) const {
    std::string err;
    return ConsolePath::evaluate(path, v, err);
}

int JobBot::coins() const {
    Value v;
    return read("prefs.currency", v) && v.kind() == Value::Kind::Int ? v.asInt() : 0;
}

void JobBot::lose(const std::string& why) {
    state_ = Bot::State::Lost;
    reason_ = "lost: " + why;
    letGo();
}

void JobBot::letGo() {
    walker_->letGo();
    Input::setButton("Brake", false);
}

std::string JobBot::doing() const {
    const Object* hero = hero_.get();
    if (!hero) return "no hero yet";
    const Vec3 p = hero->position();
    char line[128];
    std::snprintf(line, sizeof line, "at (%.0f, %.0f, %.0f), wheel %.2f, pedal %.2f: ", p.x, p.y, p.z,
                  Input::getAxis("Horizontal"), Input::getAxis("Vertical"));
    return line + goal_;
}

Object* JobBot::pickVehicle(Scene& s) {
    if (Object* v = vehicle_.get(); v && v->activeInHierarchy()) return v;
    const ClassInfo* cls = ClassInfo::find("VehicleControl");
    const Object* hero = hero_.get();
    if (!cls || !hero) return nullptr;
    Object* best = nullptr;
    float bestD = 1e9f;
    for (Component* c : s.findAll(*cls, false)) {
        const FieldInfo* f = c->classInfo().field("type");
        if (!f || f->get(c).asInt() != kind_) continue;
        // A parked one: nobody at its wheel.
        const auto* cc = c->object().getComponent<CarController>();
        if (cc && cc->status == static_cast<int>(CarStatus::AI)) continue;
        const float d = flatDistance(c->object().position(), hero->position());
        if (d < bestD) {
            bestD = d;
            best = &c->object();
        }
    }
    if (best) vehicle_ = Handle<Object>(*best);
    return best;
}

void JobBot::think(Scene& s) {
    if (state_ != Bot::State::Playing) return;
    if (!hero_) hero_ = Handle<Object>(dynamic_cast<Object*>(s.findId("player")));
    if (!hero_) return;
    if (startCoins_ < 0) startCoins_ = coins();
    if (coins() >= startCoins_ + kPay) {
        state_ = Bot::State::Won;
        reason_ = "won: paid " + std::to_string(coins() - startCoins_) + " coins for the " + kindName(kind_) +
                  " job";
        letGo();
        return;
    }
    Value v;
    const int seated = read("DriveVehicle.state", v) && v.kind() == Value::Kind::Int ? v.asInt() : 0;
    const double now = Time::timeExact();
    switch (phase_) {
        case Phase::ToVehicle: {
            Object* car = pickVehicle(s);
            if (!car) {
                lose(std::string("no parked ") + kindName(kind_) + " in the city");
                return;
            }
            goal_ = std::string("to the ") + kindName(kind_) + " " + car->name();
            Vec3 door = car->position();
            if (const ClassInfo* cls = ClassInfo::find("VehicleControl"))
                if (Component* vc = car->getComponent(*cls))
                    if (const FieldInfo* f = vc->classInfo().field("doorHandle"))
                        if (Object* h = refOf(f->get(vc))) door = h->position();
            if (walker_->walkTo(s, door, kAtDoor) && read("DriveVehicle.getInButton.activeInHierarchy", v) &&
                v.kind() == Value::Kind::Bool && v.asBool()) {
                walker_->letGo();
                Input::tapButton("GetIn");
                phase_ = Phase::Boarding;
                boardAt_ = now;
            }
            return;
        }
        case Phase::Boarding:
            goal_ = "getting in";
            if (seated == 3) {
                Object* in = read("DriveVehicle.vehicle", v) ? refOf(v) : nullptr;
                if (!in || in != vehicle_.get()) {
                    lose("got into " + (in ? in->name() : std::string("nothing")) + " instead");
                    return;
                }
                phase_ = Phase::Driving;
                if (road_.at.empty()) buildRoad(s);
                if (const auto* box = in->getComponent<BoxCollider>()) halfLength_ = box->size().z * 0.5f;
                lastAt_ = in->position();
                movedAt_ = now;
            } else if (seated == 0 && now - boardAt_ > kBoardTime) {
                phase_ = Phase::ToVehicle;  // the input went nowhere: walk up again
            }
            return;
        case Phase::Driving: {
            Object* car = vehicle_.get();
            if (seated != 3 || !car) {
                lose("the hero left the vehicle");
                return;
            }
            drive(s, *car);
            return;
        }
    }
}

void JobBot::buildRoad(Scene& s) {
    std::unordered_map<const Object*, int> index;
    auto node = [&](const Object* o) {
        auto [it, fresh] = index.try_emplace(o, static_cast<int>(road_.at.size()));
        if (fresh) {
            road_.at.push_back(o->position());
            road_.lane.push_back(0);
            road_.next.emplace_back();
        }
        return it->second;
    };
    auto link = [&](int a, int b) {
        if (std::find(road_.next[a].begin(), road_.next[a].end(), b) == road_.next[a].end())
            road_.next[a].push_back(b);
    };
    for (RoadNode* n : s.findAllOf<RoadNode>()) {
        const int i = node(&n->object());
        road_.lane[i] = n->oneWay() ? 0 : n->widthDistance * kLaneShare;
        for (const Handle<Object>* h : {&n->previousNode, &n->nextNode})
            if (const Object* o = h->get()) node(o);
        const Object* prev = n->previousNode.get();
        const Object* next = n->nextNode.get();
        if (next) link(i, node(next));
        if (prev) link(node(prev), i);
        if (!n->oneWay()) {
            if (next) link(node(next), i);
            if (prev) link(i, node(prev));
        }
    }
}

// The shortest way along the network from the nodes ahead of the car to the node nearest the target, never
// turning back on itself but at a dead end; each node moved right of its way's centre line. It ends beside
// a waiting figure (he walks to the car), or as near a pile or a ring off the road as reaches it.
void JobBot::plan(const Object& car, Vec3 target, bool figure) {
    routeFor_ = target;
    route_.clear();
    next_ = 0;
    const size_t n = road_.at.size();
    if (n == 0) {
        route_.push_back(target);
        return;
    }
    const Vec3 at = car.position();
    const Vec3 fwd = glm::normalize(flat(car.forward()) + Vec3(1e-6f, 0, 0));
    constexpr int kStart = -2;
    std::vector<float> cost(n, 1e9f);
    std::vector<int> from(n, -1);
    using Item = std::pair<float, int>;
    std::priority_queue<Item, std::vector<Item>, std::greater<>> open;
    // No road ahead (it faces a wall off the road): from any node near, those behind dearer.
    for (const bool anyWay : {false, true}) {
        if (!open.empty()) break;
        for (size_t i = 0; i < n; ++i) {
            const Vec3 to = flat(road_.at[i] - at);
            const float d = glm::length(to);
            const bool ahead = glm::dot(to, fwd) >= 0.5f * d;
            if (d > (anyWay ? 60 : 40) || (!anyWay && !ahead)) continue;
            cost[i] = d + (ahead ? 0.f : kTurnCost);
            from[i] = anyWay ? -1 : kStart;
            open.push({cost[i], static_cast<int>(i)});
        }
    }
    int goal = 0;
    for (size_t i = 1; i < n; ++i)
        if (flatDistance(road_.at[i], target) < flatDistance(road_.at[goal], target))
            goal = static_cast<int>(i);
    while (!open.empty()) {
        auto [c, i] = open.top();
        open.pop();
        if (c > cost[i]) continue;
        if (i == goal) break;
        const std::vector<int>& out = road_.next[i];
        for (int j : out) {
            const bool back = from[i] == kStart ? glm::dot(flat(road_.at[j] - road_.at[i]), fwd) < 0
                                                : j == from[i] && out.size() > 1;
            if (back) continue;
            const float cj = c + glm::distance(road_.at[i], road_.at[j]);
            if (cj < cost[j]) {
                cost[j] = cj;
                from[j] = i;
                open.push({cj, j});
            }
        }
    }
    std::vector<int> path;
    if (cost[goal] < 1e9f)
        for (int i = goal; i >= 0; i = from[i]) path.push_back(i);
    std::reverse(path.begin(), path.end());
    Vec3 dir = fwd;
    for (size_t k = 0; k < path.size(); ++k) {
        const Vec3 p = road_.at[path[k]];
        if (k + 1 < path.size()) {
            const Vec3 d = flat(road_.at[path[k + 1]] - p);
            if (glm::length(d) > 1e-3f) dir = glm::normalize(d);
        }
        route_.push_back(p + Vec3(dir.z, 0, -dir.x) * road_.lane[path[k]]);
    }
    if (route_.empty()) {
        route_.push_back(target);
        return;
    }
    // The last stretch: along the goal's way, then across to the target as far as needed.
    const Vec3 end = route_.back();
    const Vec3 side(dir.z, 0, -dir.x);
    const Vec3 beside = end + dir * glm::dot(flat(target - end), dir);
    const float across = glm::dot(flat(target - end), side);
    route_.push_back(figure ? beside : beside + side * (across - std::clamp(across, -kShort, kShort)));
}

float JobBot::roomAt(const Object& car, float degrees) const {
    Handle<Object> what;
    return obstacleAhead(car, kProbeReach, what, degrees);
}

float JobBot::obstacleAhead(const Object& car, float reach, Handle<Object>& what, float degrees) const {
    const Object* skip = dodgeFrom_.get();
    const Vec3 fwd = glm::angleAxis(degrees * kDeg2Rad, Vec3(0, 1, 0)) * car.forward();
    const Vec3 side = glm::normalize(glm::cross(fwd, Vec3(0, -1, 0)));
    float free = reach;
    std::vector<RaycastHit>& hits = hits_;
    // Three rays at the height of a bonnet: the middle and both wings.
    for (float off : {0.f, -0.8f, 0.8f}) {
        const Vec3 from = car.position() + Vec3(0, 0.9f, 0) + side * off;
        Physics::raycastAll(from, fwd, halfLength_ + reach, hits);
        for (const RaycastHit& h : hits) {
            const Object* o = h.object.get();
            if (!o || o == &car || o->isChildOf(car) || o == hero_.get() || (hero_ && o->isChildOf(*hero_)))
                continue;
            // A body's parts count as the body.
            const Object* body = h.rigidBody ? &h.rigidBody->object() : o;
            if (skip && (body == skip || body->isChildOf(*skip))) continue;
            if (h.distance - halfLength_ < free) {
                free = h.distance - halfLength_;
                what = Handle<Object>(*const_cast<Object*>(body));
            }
            break;
        }
    }
    return free;
}

void JobBot::pedals(float want, float speed) {
    float throttle = 0;
    bool hold = false;
    if (want < 0.3f) {
        throttle = speed > 1 ? -1.f : 0.f;
        hold = speed <= 1;
    } else if (speed < want) {
        throttle = std::min(1.f, 0.3f + (want - speed) * 0.4f);
    } else if (speed > want + 1.5f) {
        throttle = -std::min(1.f, (speed - want) * 0.3f);
    }
    Input::setAxis("Vertical", throttle);
    Input::setButton("Brake", hold);
}

void JobBot::drive(Scene&, Object& car) {
    const double now = Time::timeExact();
    Value v;
    // What the arrow points at (it hides within a few metres, its target stays): a job's figure, pile or
    // ring.
    Object* target = read("#arrow.MyLookAt.target", v) ? refOf(v) : nullptr;
    if (target && !target->compareTag("passenger") && !target->compareTag("garbage") &&
        !target->compareTag("next"))
        target = nullptr;
    const auto* cc = car.getComponent<CarController>();
    const float speed = cc ? cc->forwardSpeed : 0;
    if (!target || !target->activeInHierarchy()) {
        goal_ = "waiting for a job";
        Input::setAxis("Horizontal", 0);
        pedals(0, speed);
        movedAt_ = blockedAt_ = now;
        lastAt_ = car.position();
        return;
    }
    const Vec3 goal = target->position();
    const Vec3 at = car.position();
    const float toGoal = flatDistance(goal, at);
    const bool figure = target->compareTag("passenger");
    char line[128];
    std::snprintf(line, sizeof line, "%s %s at (%.0f, %.0f), %.0f m, %.1f m/s",
                  figure ? "to the figure" : "to", target->name().c_str(), goal.x, goal.z, toGoal, speed);
    goal_ = line;

    // Backing off after no headway: nose out of the way, then a fresh route.
    if (now < reverseUntil_) {
        goal_ += ", backing off";
        Input::setAxis("Horizontal", reverseSteer_);
        Input::setAxis("Vertical", -1);
        Input::setButton("Brake", false);
        const bool facing =
            !dodgeFrom_ && next_ < route_.size() && std::abs(turnTo(car.forward(), route_[next_] - at)) < 35;
        if (now + Time::deltaTime() >= reverseUntil_ || (facing && now > reverseUntil_ - kReverseTime + 1)) {
            reverseUntil_ = 0;
            routeFor_ = Vec3(1e9f);
        }
        return;
    }
    if (flatDistance(goal, routeFor_) > 3) plan(car, goal, figure);

    // The route: points passed drop off; far from every one, plan again.
    while (next_ + 1 < route_.size()) {
        const Vec3 p = route_[next_], q = route_[next_ + 1];
        const bool behind = glm::dot(flat(p - at), flat(q - p)) < 0;
        if (flatDistance(p, at) < kPassed || behind)
            ++next_;
        else
            break;
    }
    if (flatDistance(route_[next_], at) >
        kOffRoute + flatDistance(route_[next_], route_[std::max<size_t>(next_, 1) - 1])) {
        plan(car, goal, figure);
    }
    // Steer for a point ahead on the route, farther the faster.
    const float ahead = 6 + std::abs(speed) * 0.6f;
    Vec3 aim = route_[next_];
    {
        float left = ahead - flatDistance(aim, at);
        for (size_t k = next_; left > 0 && k + 1 < route_.size(); ++k) {
            const Vec3 seg = flat(route_[k + 1] - route_[k]);
            const float len = glm::length(seg);
            if (len < 1e-3f) continue;
            if (len >= left) {
                aim = route_[k] + seg * (left / len);
                break;
            }
            aim = route_[k + 1];
            left -= len;
        }
    }
    // Going round what held it up: the aim moved to one side of the route until that is behind.
    if (const Object* around = dodgeFrom_.get(); around && now < dodgeUntil_) {
        const Vec3 from = next_ > 0 ? route_[next_ - 1] : at;
        Vec3 dir = flat(route_[next_] - from);
        dir = glm::length(dir) > 1e-3f ? glm::normalize(dir) : flat(car.forward());
        aim += Vec3(dir.z, 0, -dir.x) * (dodgeSide_ * kDodgeWidth);
        goal_ += std::string(", round ") + around->name();
        if (glm::dot(flat(around->position() - at), flat(car.forward())) < -(halfLength_ + 1))
            dodgeUntil_ = 0;
    } else {
        dodgeFrom_ = nullptr;
    }
    const float turn = turnTo(car.forward(), aim - at);
    const float maxSteer = cc ? cc->maxSteerAngle : 35;
    Input::setAxis("Horizontal", std::clamp(turn / maxSteer * 1.5f, -1.f, 1.f));

    // The speed: slower for bends within braking reach, for the goal, and for what is ahead.
    float want = kTopSpeed;
    float along = flatDistance(route_[next_], at);
    for (size_t k = next_; k + 2 < route_.size() && along < 45; ++k) {
        const float bend = std::abs(turnTo(route_[k + 1] - route_[k], route_[k + 2] - route_[k + 1]));
        along += flatDistance(route_[k + 1], route_[k]);
        if (bend > 25) want = std::min(want, std::sqrt(kBendSpeed * kBendSpeed + 2 * kDecel * along));
    }
    if (std::abs(turn) > 30) want = std::min(want, kBendSpeed);
    want = std::min(want, 2 + toGoal * 0.4f);
    const float toEnd = flatDistance(route_.back(), at);
    if (figure) want = std::min(want, 1 + toEnd * 0.4f);
    if (figure && (toGoal < kWaitNear || toEnd < kPassed)) {
        want = 0;  // beside him: he walks up and climbs in
        goal_ += ", waiting for him";
    }
    const float reach = kGap + speed * speed / (2 * kDecel) + 4;
    Handle<Object> what;
    const float free = obstacleAhead(car, reach, what);
    const bool blocked = free < reach && what;
    if (blocked) {
        want = std::min(want, std::max(0.f, (free - kGap) * 0.8f));
        goal_ += ", " + what->name() + " ahead";
        if (dodgeFrom_) want = std::min(want, kDodgeSpeed);
    }
    pedals(want, speed);

    // Held up by the same thing for long (a car that waits for the hero to go, a parked one): back off a
    // little and go round it, on the side away from it.
    if (!blocked || std::abs(speed) > 0.5f || (figure && toGoal < kWaitNear)) blockedAt_ = now;
    if (now - blockedAt_ > kDodgeAfter) {
        // To the side with more room ahead, the blocker left out.
        dodgeFrom_ = what;
        const float left = roomAt(car, -kProbeAngle), right = roomAt(car, kProbeAngle);
        dodgeSide_ = right > left ? 1.f : -1.f;
        dodgeUntil_ = now + kDodgeTime;
        reverseUntil_ = now + (std::max(left, right) < kGap * 2 ? kDodgeBack * 2 : kDodgeBack);
        reverseSteer_ = -dodgeSide_;  // backing with the wheel one way swings the nose the other
        blockedAt_ = movedAt_ = reverseUntil_;
        lastAt_ = at;
        return;
    }
    // No headway with the pedal down: back off, the wheel the other way.
    if (glm::distance(at, lastAt_) > 1 || want < 0.3f) {
        lastAt_ = at;
        movedAt_ = now;
    } else if (now - movedAt_ > kStuckTime) {
        reverseUntil_ = now + kReverseTime;
        blockedAt_ = reverseUntil_;
        dodgeFrom_ = nullptr;
        reverseSteer_ = turn > 0 ? -1.f : 1.f;
        movedAt_ = now + kReverseTime;
        lastAt_ = at;
    }
}

}  // namespace sky
