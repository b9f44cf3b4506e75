#include "app/Bot.h"

#include <algorithm>
#include <cmath>

#include "platform/console/ConsolePath.h"
#include "platform/engine/core/Component.h"
#include "platform/engine/core/Input.h"
#include "platform/engine/core/Math.h"
#include "platform/engine/core/Scene.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/nav/Nav.h"
#include "platform/engine/nav/NavAgent.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/UiSystem.h"
#include "platform/kits/character/Character.h"

namespace sky {

namespace {

constexpr float kReach = 1.9f;         // centre to centre: the strike's trigger meets the enemy's body
constexpr float kStrikeEvery = 0.75f;  // a little over the strike's 0.7 s
constexpr float kRepath = 0.5f;        // seconds between two path queries to a still target
constexpr float kCorner = 0.45f;       // a path corner nearer than this is passed
constexpr float kStuckTime = 2.5f;     // no progress for this long: jump and sidestep
constexpr float kUnstickTime = 0.8f;   // backing off an obstacle
constexpr float kHigh = 6.f;           // a target this far above is out of walking reach
constexpr float kEdge = 0.15f;         // the stick while casting: slow steps that keep him facing the target
constexpr float kCastTime = 0.95f;     // from the tap until the power leaves his hand (0.9 s)
constexpr float kCastClear = 3.f;      // nearer than this the power is born inside the target and misses
constexpr float kCastReach = 5.f;      // how much farther than a target's keep-off distance he casts from
constexpr float kAim = 8.f;            // degrees off the target at most when a cast starts
constexpr float kSprintFrom = 12.f;    // a target farther than this is run to at a sprint
constexpr float kFleeLook = 6.f;       // metres of clear mesh wanted ahead when fleeing
constexpr float kFleeMargin =
    2.5f;                        // fleeing goes on until everyone is this much farther than their keep-off
constexpr float kCommit = 0.7f;  // seconds after a flight in which he turns and casts whoever comes

// What the shops sell the bot: the cheapest ranged power, and the costume that makes it hurt most.
struct ShopItem {
    const char* shop;   // its entrance's tag: "power", "shirt"
    const char* panel;  // the store panel's id prefix
    const char* name;   // the entry's name on the panel
    const char* global;
    int value;  // of `global` once chosen
    int price;
};
constexpr ShopItem kShopItems[] = {
    {"power", "storePower", "Snow Power", "GameConstants.activePower", 2, 5000},
    {"shirt", "storeCostume", "Flame Suit", "GameConstants.activeCharacter", 3, 10000},
};
constexpr float kAimUp = -38.f;  // the camera's pitch when firing the rope up a wall

float wrap180(float a) {
    while (a > 180) a -= 360;
    while (a < -180) a += 360;
    return a;
}

Vec3 flat(Vec3 v) {
    return Vec3(v.x, 0, v.z);
}

// A reflected field of a component, by name (the bot reads game components it does not link against).
bool fieldOf(const Component& c, const char* name, Value& v) {
    const FieldInfo* f = c.classInfo().field(name);
    if (!f) return false;
    v = f->get(const_cast<Component*>(&c));
    return true;
}

bool boolField(const Component& c, const char* name) {
    Value v;
    return fieldOf(c, name, v) && v.kind() == Value::Kind::Bool && v.asBool();
}

Object* refField(const Component& c, const char* name) {
    Value v;
    if (!fieldOf(c, name, v) || v.kind() != Value::Kind::Ref) return nullptr;
    return dynamic_cast<Object*>(Registry::get(v.asRef()));
}

// An enemy's health, whichever kind it is (-1 for none).
int healthOf(const Object& o) {
    for (const auto& [cls, field] :
         {std::pair{"EnemyBrawler", "currentHealth"}, std::pair{"RobotController", "currentHealth"},
          std::pair{"AiCharacter", "health"}}) {
        const ClassInfo* c = ClassInfo::find(cls);
        const Component* comp = c ? o.getComponent(*c) : nullptr;
        Value v;
        if (comp && fieldOf(*comp, field, v) && v.kind() == Value::Kind::Int) return v.asInt();
    }
    return -1;
}

std::vector<Component*> all(Scene& s, const char* cls) {
    const ClassInfo* c = ClassInfo::find(cls);
    return c ? s.findAll(*c, false) : std::vector<Component*>{};
}

}  // namespace

Bot::Bot(int mission, uint32_t seed) : mission_(mission), rng_(seed ? seed : 1) {}

bool Bot::read(const std::string& path, Value& v) const {
    std::string err;
    return ConsolePath::evaluate(path, v, err);
}

bool Bot::readBool(const std::string& path) const {
    Value v;
    return read(path, v) && v.kind() == Value::Kind::Bool && v.asBool();
}

std::string Bot::doing() const {
    const Object* hero = hero_.get();
    if (!hero) return "no hero yet";
    Value h;
    const int health = read("HeroController.health", h) && h.kind() == Value::Kind::Int ? h.asInt() : -1;
    const Vec3 p = hero->position();
    char line[96];
    std::snprintf(line, sizeof line, "at (%.0f, %.0f, %.0f), health %d, stick (%.2f, %.2f): ", p.x, p.y, p.z,
                  health, Input::getAxis("Horizontal"), Input::getAxis("Vertical"));
    return line + goal_;
}

bool Bot::walkTo(Scene& s, Vec3 target, float near) {
    if (!hero_) hero_ = Handle<Object>(dynamic_cast<Object*>(s.findId("player")));
    if (!hero_) return false;
    wantSprint_ = false;
    const bool there = goTo(s, target, near);
    sprint(s, wantSprint_);
    return there;
}

void Bot::letGo() {
    Input::setAxis("Horizontal", 0);
    Input::setAxis("Vertical", 0);
    Input::setAxis("Mouse X1", 0);
    Input::setAxis("Mouse Y1", 0);
    Input::setButton("A", false);
    Input::setButton("kick", false);
    Input::setButton("grab", false);
}

bool Bot::tapWidget(Scene& s, Object& widget) {
    if (fingerUp_ >= 0) return false;  // one finger, one tap at a time
    Vec2 tl, br;
    if (!UiSystem::screenRect(widget, Canvas::kReference, tl, br)) return false;
    fingerAt_ = (tl + br) * 0.5f;
    s.system<UiSystem>().pointerDown(kFinger, fingerAt_, Canvas::kReference);
    fingerUp_ = Time::frameCount() + 1;
    return true;
}

void Bot::judge(Scene&) {
    if (readBool("GamePlayManager.levelCompletePanel.active")) {
        state_ = State::Won;
        reason_ = "won";
        return;
    }
    if (readBool("GameConstants.isLevelFail") || readBool("GamePlayManager.levelFailPanel.active")) {
        state_ = State::Lost;
        Value h;
        reason_ = read("HeroController.health", h) && h.asInt() <= 0 ? "lost: the hero died"
                                                                     : "lost: the level failed";
    }
}

void Bot::think(Scene& s) {
    wantSprint_ = false;
    decide(s);
    sprint(s, wantSprint_ && state_ == State::Playing);
}

void Bot::decide(Scene& s) {
    if (fingerUp_ >= 0 && Time::frameCount() >= fingerUp_) {
        s.system<UiSystem>().pointerUp(kFinger, fingerAt_, Canvas::kReference);
        fingerUp_ = -1;
    }
    if (state_ != State::Playing) return;
    judge(s);
    if (state_ != State::Playing) {
        letGo();
        return;
    }
    if (!hero_) hero_ = Handle<Object>(dynamic_cast<Object*>(s.findId("player")));
    Object* hero = hero_.get();
    if (!hero) return;
    // The briefing (and any message) first: its OK.
    if (readBool("#dialog.activeInHierarchy")) {
        goal_ = "the briefing's OK";
        letGo();
        if (Object* ok = dynamic_cast<Object*>(s.findId("dialogOkBtn"))) tapWidget(s, *ok);
        return;
    }
    // A free mission: to the chosen offer, and accept it.
    if (mission_ > 0 && !accepted_) {
        Object* starter = pickOffer(s);
        if (!starter) {
            state_ = State::Lost;
            reason_ = "lost: no free mission " + std::to_string(mission_) + " is offered";
            return;
        }
        const Component* ms = starter->getComponent(*ClassInfo::find("MissionStarter"));
        Object* panel = ms ? refField(*ms, "missionBoxPanel") : nullptr;
        goal_ = "to the offer";
        if (panel && panel->activeInHierarchy()) {
            goal_ = "accepting the offer";
            letGo();
            if (Object* accept = panel->findChild("AcceptButton"); accept && tapWidget(s, *accept))
                accepted_ = true;
            return;
        }
        goTo(s, starter->position(), 0.5f);
        return;
    }
    // Enemies a strike does not hurt, no ranged power yet (or not its strongest costume) and the coins for
    // it: the shops first, before anyone has seen him.
    rangedLevel_ = false;
    for (const char* cls : {"RobotController", "AiCharacter"})
        for (Component* c : all(s, cls)) rangedLevel_ |= c->object().activeInHierarchy();
    if (mission_ == 0 && (shopFor_ >= 0 || wantsShop(s))) {
        shop(s);
        if (shopFor_ >= 0) return;
    }
    bool onlyOthers = false;
    if (Object* enemy = pickEnemy(s, onlyOthers)) {
        fight(s, *enemy);
        return;
    }
    // Nobody to fight: where the arrow points.
    Value t;
    if (read("#arrow.MyLookAt.target.position", t) && t.kind() == Value::Kind::Vec3) {
        goal_ = "to the arrow's target";
        goTo(s, t.asVec3(), 0.5f);
        return;
    }
    letGo();
}

Object* Bot::pickOffer(Scene& s) {
    if (Object* o = offer_.get(); o && o->activeInHierarchy()) return o;
    int k = 0;
    for (Component* c : all(s, "MissionStarter")) {
        if (!c->object().activeInHierarchy()) continue;
        if (++k == mission_) {
            offer_ = Handle<Object>(c->object());
            return &c->object();
        }
    }
    return nullptr;
}

Object* Bot::pickEnemy(Scene& s, bool& onlyOthers) {
    const Object* hero = hero_.get();
    // The nearest one a strike hurts (a brawler) first, unless a ranged power hurts them all.
    const bool ranged = usablePower(s, false) != nullptr;
    Object* best[2] = {nullptr, nullptr};  // [0] struck by "A", [1] the others
    float bestD[2] = {1e9f, 1e9f};
    for (const char* cls : {"EnemyBrawler", "RobotController", "AiCharacter"}) {
        for (Component* c : all(s, cls)) {
            Object& o = c->object();
            if (!o.activeInHierarchy() || boolField(*c, "isDead") || boolField(*c, "dead")) continue;
            const int k = ranged || o.compareTag("Enemy") ? 0 : 1;
            const float d = glm::distance(o.position(), hero->position());
            if (d < bestD[k]) {
                bestD[k] = d;
                best[k] = &o;
            }
        }
    }
    onlyOthers = !best[0] && best[1];
    return best[0] ? best[0] : best[1];
}

bool Bot::wantsShop(Scene& s) const {
    Value coins;
    if (!rangedLevel_ || !read("prefs.currency", coins) || coins.kind() != Value::Kind::Int) return false;
    for (int i = 0; i < int(std::size(kShopItems)); ++i) {
        const ShopItem& item = kShopItems[i];
        Value v;
        if (coins.asInt() < item.price || !read(item.global, v) || v.asInt() == item.value) continue;
        // A power: only while he has no ranged one at all.
        if (i == 0 && const_cast<Bot*>(this)->usablePower(s, false)) continue;
        shopFor_ = i;
        return true;
    }
    return false;
}

// A shop as a player goes through it: to its entrance, Yes, on to the entry, unlock it, OK, and choose it
// (the shop closes).
void Bot::shop(Scene& s) {
    const ShopItem& item = kShopItems[shopFor_];
    goal_ = std::string("the ") + item.shop + " shop, for the " + item.name;
    auto byId = [&](const std::string& id) { return dynamic_cast<Object*>(s.findId(id)); };
    auto shown = [&](const std::string& id) {
        Object* o = byId(id);
        return o && o->activeInHierarchy() ? o : nullptr;
    };
    const std::string panel = item.panel;
    Value v;
    if (read(item.global, v) && v.asInt() == item.value && !shown(panel + "Panel")) {
        shopFor_ = -1;
        return;
    }
    letGo();
    auto tap = [&](const std::string& id) {
        if (Object* o = byId(id)) tapWidget(s, *o);
    };
    if (shown(panel + "Panel")) {
        Value name;
        if (shown(panel + "Dialog"))
            tap(panel + "DialogOkBtn");
        else if (read("#" + panel + "Name.text", name) && name.kind() == Value::Kind::String &&
                 name.asString() != item.name)
            tap(panel + "NextBtn");
        else if (shown(panel + "LockImg"))
            tap(panel + "UnlockBtn");
        else
            tap(panel + "SelectBtn");
        return;
    }
    if (shown(std::string(item.shop) + "Question")) {
        tap(std::string(item.shop) + "YesBtn");
        return;
    }
    if (const Object* entrance = byId(std::string(item.shop) + "Shop")) goTo(s, entrance->position(), 0.5f);
}

void Bot::fight(Scene& s, Object& enemy) {
    Object& hero = *hero_.get();
    const Vec3 to = enemy.position() - hero.position();
    const float d = glm::length(flat(to));
    char line[96];
    std::snprintf(line, sizeof line, "fighting %s (health %d), %.1f m away", enemy.name().c_str(),
                  healthOf(enemy), d);
    goal_ = line;
    // With a ranged power, everyone from afar; robots and the kit's fighters take no strike at all.
    if (usablePower(s, false) || !enemy.compareTag("Enemy")) {
        fightFromAfar(s, enemy);
        return;
    }
    if (d > kReach || std::abs(to.y) > 2.5f) {
        goTo(s, enemy.position(), kReach * 0.8f);
        return;
    }
    // In reach: face it, stand, strike; a kick between strikes.
    steer(Vec3(0));
    look(std::atan2(to.x, to.z) * kRad2Deg, 10);
    const double now = Time::timeExact();
    Input::setButton("A", false);
    Input::setButton("kick", false);
    if (now >= strikeAt_) {
        Input::tapButton((strikes_++ % 3 == 2) ? "kick" : "A");
        strikeAt_ = now + kStrikeEvery;
    }
}

float Bot::keepOff(const Object& enemy) const {
    const auto* agent = enemy.getComponent<NavAgent>();
    // A robot: out of its fire (it fires within its agent's stopping distance).
    if (enemy.compareTag("robot")) return (agent ? agent->stoppingDistance() : 8.f) + 1.f;
    // A fighter who runs at him: room for the turn and the cast at its speed, and for the power to leave
    // his hand outside it.
    return kCastClear + (agent ? agent->speed() : 4.f) * (kCastTime + 0.25f);
}

void Bot::fightFromAfar(Scene& s, Object& enemy) {
    Object& hero = *hero_.get();
    const Vec3 to = flat(enemy.position() - hero.position());
    const float d = glm::length(to);
    const double now = Time::timeExact();
    const float yaw = std::atan2(to.x, to.z) * kRad2Deg;
    // A cast under way: keep facing the target until the power has left.
    if (now < castUntil_) {
        goal_ += ", casting";
        steer(to, kEdge);
        look(yaw, 10);
        return;
    }
    // Away from whoever is too near, until all are well off; then a moment to turn and cast.
    if (fleeing_) {
        if (flee(s, kFleeMargin)) return;
        fleeing_ = false;
        commitUntil_ = now + kCommit;
    }
    if (now >= commitUntil_ && flee(s, 0)) {
        fleeing_ = true;
        return;
    }
    if (!usablePower(s, false)) {  // nothing that hurts it: keep away until he has
        goTo(s, enemy.position(), keepOff(enemy) + kCastReach);
        return;
    }
    const float from = keepOff(enemy) + kCastReach;
    if (d > from || std::abs(enemy.position().y - hero.position().y) > 2.5f) {
        goTo(s, enemy.position(), from - 1.f);
        return;
    }
    // In range: turn to it with small steps, and cast once facing it.
    steer(to, kEdge);
    look(yaw, 10);
    const Vec3 f = flat(hero.forward());
    const float off = std::abs(wrap180(std::atan2(f.x, f.z) * kRad2Deg - yaw));
    char aim[48];
    std::snprintf(aim, sizeof aim, ", %.0f degrees off", off);
    goal_ += aim;
    if (off < kAim)
        if (Object* power = usablePower(s, true); power && tapWidget(s, *power)) castUntil_ = now + kCastTime;
}

bool Bot::flee(Scene& s, float margin) {
    Object& hero = *hero_.get();
    const Vec3 at = hero.position();
    Vec3 away(0);
    for (const char* cls : {"EnemyBrawler", "RobotController", "AiCharacter"})
        for (Component* c : all(s, cls)) {
            const Object& o = c->object();
            if (!o.activeInHierarchy() || boolField(*c, "isDead") || boolField(*c, "dead")) continue;
            const Vec3 from = flat(at - o.position());
            const float d = glm::length(from);
            const float k = keepOff(o) + margin;
            if (d < k) away += from / std::max(d, 0.3f) * (k - d);
        }
    if (glm::length(away) < 1e-3f) return false;
    away = glm::normalize(away);
    // The first way, nearest to straight away, with clear mesh ahead.
    NavHit feet;
    const Vec3 base = Nav::samplePosition(at - Vec3(0, 1, 0), 3, feet) ? feet.position : at;
    Vec3 dir = away;
    for (const float turn : {0.f, 35.f, -35.f, 70.f, -70.f, 105.f, -105.f, 140.f, -140.f}) {
        const float r = turn / kRad2Deg;
        const Vec3 d(away.x * std::cos(r) + away.z * std::sin(r), 0,
                     -away.x * std::sin(r) + away.z * std::cos(r));
        NavHit hit;
        if (!Nav::raycast(base, base + d * kFleeLook, hit)) {
            dir = d;
            break;
        }
    }
    goal_ += ", keeping off";
    wantSprint_ = true;
    steer(dir);
    look(std::atan2(dir.x, dir.z) * kRad2Deg, 10);
    return true;
}

void Bot::sprint(Scene& s, bool on) {
    if (on == sprinting_) return;
    UiSystem& ui = s.system<UiSystem>();
    if (!on) {
        ui.pointerUp(kSprintFinger, sprintAt_, Canvas::kReference);
        sprinting_ = false;
        return;
    }
    Object* btn = dynamic_cast<Object*>(s.findId("sprintBtn"));
    Vec2 tl, br;
    if (!btn || !btn->activeInHierarchy() || !UiSystem::screenRect(*btn, Canvas::kReference, tl, br)) return;
    sprintAt_ = (tl + br) * 0.5f;
    ui.pointerDown(kSprintFinger, sprintAt_, Canvas::kReference);
    sprinting_ = true;
}

Object* Bot::usablePower(Scene&, bool ready) {
    for (const char* btn : {"haduKinBtn", "fireFromAboveBtn", "electroKinBtn"}) {
        const std::string path = std::string("GamePlayManager.") + btn;
        Value v;
        if (readBool(path + ".activeInHierarchy") && (!ready || readBool(path + ".interactable")) &&
            read(path, v) && v.kind() == Value::Kind::Ref)
            if (Object* o = dynamic_cast<Object*>(Registry::get(v.asRef()))) return o;
    }
    return nullptr;
}

bool Bot::goTo(Scene& s, Vec3 target, float near) {
    Object& hero = *hero_.get();
    const Vec3 at = hero.position();
    const double now = Time::timeExact();
    if (climb_ || (target.y - at.y > kHigh && climbTowards(s, target))) {
        if (climbTowards(s, target)) return false;
    }
    if (glm::length(flat(target - at)) <= near) {
        steer(Vec3(0));
        return true;
    }
    wantSprint_ = glm::length(flat(target - at)) > kSprintFrom;
    // A fresh path when the target has moved, now and then, or when the last one ran out.
    if (glm::distance(target, pathGoal_) > 1.5f || now - pathAt_ > kRepath * 4 || path_.corners.size() < 2) {
        if (now - pathAt_ > kRepath || glm::distance(target, pathGoal_) > 1.5f) {
            // From his feet to the mesh under (or near) the target: the arrow may point at a beacon
            // high over its spot.
            NavHit feet, end;
            const Vec3 from = Nav::samplePosition(at - Vec3(0, 1, 0), 3, feet) ? feet.position : at;
            const Vec3 to = Nav::samplePosition(target, 12, end) ? end.position : target;
            NavPath p;
            if (Nav::calculatePath(from, to, p) && p.status != NavPath::Status::Invalid)
                path_ = p;
            else
                path_.corners = {at, target};
            pathGoal_ = target;
            pathAt_ = now;
        }
    }
    Vec3 next = target;
    for (const Vec3& c : path_.corners)
        if (glm::length(flat(c - at)) > kCorner) {
            next = c;
            break;
        }
    // The first corner still ahead; corners behind are dropped.
    while (path_.corners.size() > 1 && glm::length(flat(path_.corners.front() - at)) <= kCorner)
        path_.corners.erase(path_.corners.begin());
    Vec3 dir = flat(next - at);
    if (glm::length(dir) < 1e-3f) dir = flat(target - at);
    // Stuck against something: back off to one side for a moment, with a jump, then try again.
    if (glm::distance(at, lastPos_) > 1.f) {
        lastPos_ = at;
        progressAt_ = now;
    } else if (now - progressAt_ > kStuckTime && now >= unstickUntil_) {
        rng_ = rng_ * 1664525u + 1013904223u;
        unstickSide_ = (rng_ >> 16) & 1 ? 1.f : -1.f;
        unstickUntil_ = now + kUnstickTime;
        progressAt_ = now + kUnstickTime;
        Input::tapButton("A");
        pathAt_ = -1;
    }
    if (now < unstickUntil_ && glm::length(dir) > 1e-3f) {
        const Vec3 d = glm::normalize(dir);
        dir = -d + Vec3(d.z, 0, -d.x) * unstickSide_;
    }
    steer(dir);
    look(std::atan2(dir.x, dir.z) * kRad2Deg, 12);
    return false;
}

bool Bot::climbTowards(Scene& s, Vec3 target) {
    Object& hero = *hero_.get();
    const Component* rope = hero.getComponent(*ClassInfo::find("GrapplingHook"));
    if (!rope) return false;
    const bool flying = boolField(*rope, "isFlying");
    const bool crawling = boolField(*rope, "flyCheck");
    const double now = Time::timeExact();
    if (climb_ == 2) {
        if (flying || crawling || now - climbAt_ < 1.5) {
            steer(Vec3(0));
            Input::setAxis("Mouse X1", 0);
            Input::setAxis("Mouse Y1", crawling ? 1.f : 0.f);  // up the wall, over the edge
            return true;
        }
        Input::setAxis("Mouse Y1", 0);
        climb_ = 0;
        // On top (or fallen back): walk on from here.
        if (target.y - hero.position().y > kHigh) climbAt_ = now;
        return false;
    }
    // Aim at the wall between the hero and the target, as high as the camera looks, and fire.
    const Vec3 to = flat(target - hero.position());
    if (glm::length(to) < 1e-3f) return false;
    const float yaw = std::atan2(to.x, to.z) * kRad2Deg;
    const Component* camC = nullptr;
    for (Component* c : all(s, "FollowCamera")) camC = c;
    const auto* cam = dynamic_cast<const FollowCamera*>(camC);
    if (!cam) return false;
    climb_ = 1;
    steer(Vec3(0));
    look(yaw, kAimUp);
    if (std::abs(wrap180(cam->yaw - yaw)) < 1.5f &&
        std::abs(cam->pitch - std::max(kAimUp, cam->minPitch)) < 1.5f) {
        Input::tapButton("grab");
        climb_ = 2;
        climbAt_ = now;
    }
    return true;
}

void Bot::steer(Vec3 direction, float amount) {
    float x = 0, y = 0;
    const float len = glm::length(direction);
    Scene* s = hero_ ? &hero_->scene() : nullptr;
    const Object* camObj = s ? dynamic_cast<Object*>(s->findId("mainCam")) : nullptr;
    if (len > 1e-3f && camObj) {
        Vec3 f = flat(camObj->forward());
        if (glm::length(f) < 1e-3f) f = Vec3(0, 0, 1);
        f = glm::normalize(f);
        const Vec3 right(f.z, 0, -f.x);
        const Vec3 d = direction * (amount / len);
        x = glm::dot(d, right);
        y = glm::dot(d, f);
    }
    Input::setAxis("Horizontal", x);
    Input::setAxis("Vertical", y);
}

void Bot::look(float yaw, float pitch) {
    Scene* s = hero_ ? &hero_->scene() : nullptr;
    if (!s) return;
    const FollowCamera* cam = nullptr;
    for (Component* c : all(*s, "FollowCamera")) cam = dynamic_cast<const FollowCamera*>(c);
    if (!cam || cam->lookSpeed <= 0) return;
    // A drag of the empty screen, as a finger would: at most a quarter turn's worth a frame.
    const float dy = std::clamp(wrap180(yaw - cam->yaw), -20.f, 20.f);
    const float dp = std::clamp(std::clamp(pitch, cam->minPitch, cam->maxPitch) - cam->pitch, -20.f, 20.f);
    Input::movePointer(Vec2(dy / cam->lookSpeed, -dp / cam->lookSpeed));
}

}  // namespace sky
