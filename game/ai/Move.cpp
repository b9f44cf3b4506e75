/*
 * Drives a character straight from the keys. Each frame onFrame moves it first, then plays clips
 * from the key table, then turns it. The field move builds up while Up is held and chooses between
 * walk and run, while stop, delay and blend carry the coast after a run from one frame to the
 * next.
 */
#include "game/ai/Move.h"

#include <algorithm>

#include "platform/engine/anim/Animation.h"
#include "platform/engine/core/Input.h"
#include "platform/engine/core/Time.h"

namespace sky {

SKY_REGISTER(Move)

namespace {

struct KeyClip {
    Key key;
    const char* clip;
    float fade;
    bool thenIdle;
};

// Tried in this order each frame. Where thenIdle is false, as for "dead", no idle clip is queued
// behind.
constexpr KeyClip kKeys[] = {
    {Key::V, "damage away", 0.2f, true}, {Key::C, "dead away", 0.2f, false},
    {Key::E, "attack03", 0.2f, true},    {Key::Q, "attack01", 0.2f, true},
    {Key::W, "attack02", 0.2f, true},    {Key::A, "drop down", 0.2f, false},
    {Key::Z, "sit up", 0.2f, true},      {Key::S, "damage", 0.1f, true},
    {Key::X, "dead", 0.1f, false},       {Key::D, "idle02", 0.1f, true},
};

constexpr const char* kIdle = "idle01";

}  // namespace

void Move::reflect(Reflector<Move>& r) {
    r.field("move", &Move::move)
        .field("stop", &Move::stop)
        .field("blend", &Move::blend)
        .field("delay", &Move::delay)
        .field("AddRunSpeed", &Move::AddRunSpeed)
        .field("AddWalkSpeed", &Move::AddWalkSpeed)
        .field("hasAniComp", &Move::hasAniComp)
        .method("MoveActive", &Move::MoveActive)
        .method("CheckAniClip", &Move::CheckAniClip);
}

Animation* Move::anim() const {
    // hasAniComp is also a reflected field: cleared, it turns the clips off even with an Animation
    // present.
    if (!hasAniComp) return nullptr;
    return anim_ ? anim_.get() : getComponent<Animation>();  // told it has one it had not at the start
}

bool Move::CheckAniClip(std::string clipname) const {
    const Animation* a = getComponent<Animation>();
    return a && a->hasClip(clipname);
}

void Move::forward(float d) {
    object().translate(Vec3(0, 0, d));
}

void Move::onStart() {
    anim_ = getComponent<Animation>();
    hasAniComp = anim_.get() != nullptr;
}

void Move::onFrame() {
    MoveActive();
    if (Animation* a = anim()) {
        for (const KeyClip& k : kKeys) {
            if (!Input::getKey(k.key)) continue;
            if (!a->hasClip(k.clip)) return;  // the rest of the keys and the turning wait for next frame
            a->crossFade(k.clip, k.fade);
            if (k.thenIdle) a->playQueued(kIdle);
        }
    }
    const float turn = kTurnRate * Time::deltaTime();
    if (Input::getKey(Key::Left)) object().rotate(Vec3(0, -turn, 0));
    if (Input::getKey(Key::Right)) object().rotate(Vec3(0, turn, 0));
}

void Move::MoveActive() {
    const float dt = Time::deltaTime();
    Animation* a = anim();
    if (!a) {
        if (Input::getKey(Key::Up)) forward(dt * AddWalkSpeed * 5);
        return;
    }
    if (Input::getKey(Key::Up)) {
        // Grows by frames, not seconds: from 20 it passes 250 on the 170th frame, about 2.8 s at
        // 60 frames a second. A character without a "run" clip goes on walking.
        move *= 1.015f;
        if (move > 250 && a->hasClip("run")) {
            a->crossFade("run");
            forward(dt * 20 * AddRunSpeed);
        } else {
            if (a->hasClip("walk")) a->play("walk");
            forward(dt * 5 * AddWalkSpeed);
        }
    }
    if (Input::getKeyUp(Key::Up)) {
        if (a->isPlaying("walk")) a->crossFade(kIdle, 0.3f);
        if (a->isPlaying("run")) {
            a->crossFade(kIdle, 0.5f);
            stop = true;
        }
        // Back to the starting value, so the next press begins with a walk.
        move = 20;
    }
    if (stop) {
        delay = std::clamp(delay, 0.f, 1.f);
        // delay is the share of the coast already done: at 0 the step is a full running step, at
        // 0.5 half of one. At 1 it is zero, and the other branch resets delay and stop for the
        // next run.
        blend = (dt * 20 * AddRunSpeed) * (1 - delay);
        if (blend > 0) {
            forward(blend);
            delay += kCoastStep;
            // Forty steps of a fortieth add up to a hair under one in floats: the fortieth ends the coast.
            if (delay > 1 - kCoastStep / 2) delay = 1;
        } else {
            delay = 0;
            stop = false;
        }
    }
}

}  // namespace sky
