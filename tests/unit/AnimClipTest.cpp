// Clips: sampling keys, refusing bad files; controller states that play clips and blend trees.
#include <gtest/gtest.h>

#include <map>

#include "platform/engine/anim/AnimController.h"
#include "platform/engine/anim/Rig.h"
#include "platform/engine/core/Math.h"

using namespace sky;

namespace {

// A parse error fails the test with its message but still returns null, so callers that use the
// clip must assert it first.
std::shared_ptr<const AnimClip> clip(const std::string& text, const std::string& file = "clips/T.json") {
    std::string err;
    auto c = AnimClip::parse(text, file, err);
    EXPECT_TRUE(c) << err;
    return c;
}

float angleDeg(Quat a, Quat b) {
    return angle(a, b);
}

// Clips by name from memory, as a controller's clip source.
AnimController::ClipSource library(std::map<std::string, std::string> texts) {
    // The lambda holds its own copy of the texts, so it can outlive the caller's map. An unknown
    // name returns null and leaves the error untouched, while a bad text returns null with the
    // parser's message. The controller's errors further down tell the two apart.
    return [texts](const std::string& name, std::string& error) -> std::shared_ptr<const AnimClip> {
        auto it = texts.find(name);
        if (it == texts.end()) return nullptr;
        return AnimClip::parse(it->second, "clips/" + name + ".json", error);
    };
}

}  // namespace

TEST(AnimClip, SamplesBetweenKeysAndHoldsOrWrapsPastThem) {
    // The last key sits at 0.5 in a clip of length 1. The second half therefore has no key of its
    // own, which is where holding and wrapping differ.
    auto c = clip(R"({ "length": 1, "bones": {
        "LeftThigh": { "rotation": [ [0, -30, 0, 0], [0.5, 30, 0, 0] ],
                       "position": [ [0, 0, 0, 0], [0.5, 0, 0.2, 0] ] } } })");
    ASSERT_TRUE(c);
    EXPECT_FALSE(c->loop);
    const int b = Rig::LeftThigh;
    // Expected pitch in degrees and height at a time. At 0.25 the clip is halfway between its
    // keys: pitch 0, y 0.1. At 0.75 it holds the last key without wrap. With wrap it is halfway
    // from the key at 0.5 to the first key, met again at 1, so pitch is 0 and y 0.1 once more.
    // Time 1.25 wraps to 0.25, and times before the first key hold it.
    struct Case {
        float t;
        bool wrap;
        float pitch, y;
    } cases[] = {
        {0, false, -30, 0},     {0.25f, false, 0, 0.1f}, {0.5f, false, 30, 0.2f}, {0.75f, false, 30, 0.2f},
        {-1, false, -30, 0},    {0.75f, true, 0, 0.1f},  // wrapping back to the first key over the rest
        {1.25f, true, 0, 0.1f},                          // a second pass
    };
    for (const Case& k : cases) {
        SCOPED_TRACE("t " + std::to_string(k.t) + (k.wrap ? " wrapped" : ""));
        EXPECT_LT(angleDeg(c->rotation(b, k.t, k.wrap), eulerToQuat({k.pitch, 0, 0})), 0.5f);
        EXPECT_NEAR(c->offset(b, k.t, k.wrap).y, k.y, 1e-4f);
    }
    // Bones without tracks stay at rest.
    EXPECT_LT(angleDeg(c->rotation(Rig::Head, 0.3f, false), Quat(1, 0, 0, 0)), 1e-3f);
    // No track means a zero offset, as the offset is relative to the rest pose.
    EXPECT_EQ(c->offset(Rig::Head, 0.3f, false), Vec3(0));
}

// Each message gives the file, then the path to the offending value, then the reason. Array
// positions in the path count from 0, so /rotation/1/0 is the time of the second key.
TEST(AnimClip, BadFilesAreRefusedWithFilePlaceAndReason) {
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {R"({ "loop": true })", "clips/Bad.json: /length: missing (the clip's length in seconds)"},
        {R"({ "length": 0 })", "clips/Bad.json: /length: expected a length above 0 seconds, found 0"},
        {R"({ "length": 1, "bones": { "Tail": { "rotation": [[0, 0, 0, 0]] } } })",
         "clips/Bad.json: /bones/Tail: no bone 'Tail' in the rig"},
        {R"({ "length": 1, "bones": { "Head": { "rotation": [[0, 0, 0]] } } })",
         "clips/Bad.json: /bones/Head/rotation/0: expected a key [time, x, y, z], found 3 numbers"},
        {R"({ "length": 1, "bones": { "Head": { "rotation": [[0.5, 0, 0, 0], [0.2, 1, 0, 0]] } } })",
         "clips/Bad.json: /bones/Head/rotation/1/0: key times must rise: 0.2 comes after 0.5"},
        {R"({ "length": 1, "bones": { "Head": { "position": [[2, 0, 0, 0]] } } })",
         "clips/Bad.json: /bones/Head/position/0/0: key time 2 is outside the clip (0 to 1)"},
        {R"({ "length": 1, "bones": { "Head": { "rotaton": [[0, 0, 0, 0]] } } })",
         "clips/Bad.json: /bones/Head/rotaton: unknown key 'rotaton' (rotation or position)"},
        {R"({ "length": 1, "bones": { "Head": { "rotation": [[0, "a", 0, 0]] } } })",
         "clips/Bad.json: /bones/Head/rotation/0/1: expected a number, found a string"},
        {R"({ "length": 1, "events": [ { "time": 0.5 } ] })", "clips/Bad.json: /events/0/method: missing"},
        {R"({ "length": 1, "speed": 2 })", "clips/Bad.json: /speed: unknown key 'speed'"},
        {"{ \"length\": 1,\n  \"loop\": tru }", "clips/Bad.json: line 2"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        std::string err;
        EXPECT_FALSE(AnimClip::parse(k.text, "clips/Bad.json", err));
        // Compared as a prefix, since the syntax error case fixes the file and line but not the
        // wording after them.
        EXPECT_EQ(err.substr(0, std::string(k.error).size()), k.error);
    }
    std::string err;
    EXPECT_FALSE(AnimClip::load("/no/such/clip.json", err));
    EXPECT_EQ(err, "/no/such/clip.json: cannot be read");
}

// Covers what a state takes from its clip, what it may override, and how a float parameter picks
// and mixes the clips of a blend tree.
TEST(AnimController, StatesPlayClipsAndBlendTreesOnAFloat) {
    auto clips = library({
        {"Idle", R"({ "length": 2, "loop": true })"},
        {"Walk",
         R"({ "length": 1, "loop": true, "events": [ { "time": 0.25, "method": "footstep", "arg": 1 } ] })"},
        {"Run", R"({ "length": 0.5, "loop": true })"},
        {"Wave", R"({ "length": 1.5, "events": [ { "time": 0.75, "method": "hello" } ] })"},
    });
    std::string err;
    auto c = AnimController::parse(R"({
        "parameters": [ { "name": "speed", "type": "float" } ],
        "layers": [ { "states": [
            { "name": "Move", "blend": { "param": "speed", "clips": [
                { "clip": "Idle", "threshold": 0 }, { "clip": "Walk", "threshold": 0.5 },
                { "clip": "Run", "threshold": 1 } ] } },
            { "name": "Wave", "clip": "Wave", "events": [ { "time": 0.1, "method": "start" } ] },
            { "name": "Held", "clip": "Wave", "length": 3, "loop": true } ] } ] })",
                                   "test.json", err, clips);
    ASSERT_TRUE(c) << err;
    const auto& L = c->layers[0];
    const auto& wave = L.states[1];
    EXPECT_FLOAT_EQ(wave.length, 1.5f);  // the clip's
    EXPECT_FALSE(wave.loop);
    // The clip's event lies at 0.75 seconds of 1.5. A state counts event time as a fraction of its
    // length, so it becomes 0.5 and sorts after the state's own event at 0.1.
    ASSERT_EQ(wave.events.size(), 2u);  // its own and the clip's, by time
    EXPECT_EQ(wave.events[0].method, "start");
    EXPECT_EQ(wave.events[1].method, "hello");
    EXPECT_FLOAT_EQ(wave.events[1].time, 0.5f);
    // "Held" plays the same clip as "Wave", which lasts 1.5 seconds and does not loop, so both
    // values must come from the state.
    EXPECT_FLOAT_EQ(L.states[2].length, 3);  // given lengths and loops win
    EXPECT_TRUE(L.states[2].loop);
    EXPECT_TRUE(L.states[0].loop);  // a blend tree loops as its first clip does

    // A state refers to its motion by index into the controller's shared list.
    const auto& move = c->motions[L.states[0].motion];
    // Clips a and b are mixed with weight t on b, and the state's length is mixed the same way. At
    // speed 0.25, halfway between thresholds 0 and 0.5, t is 0.5 and the length is 2 * 0.5 + 1 *
    // 0.5 = 1.5. Exactly on the middle threshold the upper pair is chosen with t 0. At or beyond
    // either end, both indexes name the end clip.
    struct Case {
        float v;
        int a, b;
        float t, length;
    } cases[] = {
        {-1, 0, 0, 0, 2},           {0, 0, 0, 0, 2},    {0.25f, 0, 1, 0.5f, 1.5f}, {0.5f, 1, 2, 0, 1},
        {0.75f, 1, 2, 0.5f, 0.75f}, {1, 2, 2, 0, 0.5f}, {5, 2, 2, 0, 0.5f},
    };
    // The controller is const, so the speed is changed in a copy of its parameters. Entry 0 is
    // "speed", the one parameter declared.
    std::vector<AnimController::Param> values = c->params;
    for (const Case& k : cases) {
        SCOPED_TRACE("speed " + std::to_string(k.v));
        int a, b;
        float t;
        move.weights(k.v, a, b, t);
        EXPECT_EQ(a, k.a);
        EXPECT_EQ(b, k.b);
        EXPECT_NEAR(t, k.t, 1e-5f);
        values[0].f = k.v;
        EXPECT_NEAR(c->stateLength(L.states[0], values), k.length, 1e-5f);
    }
}

// One bad state makes the whole parse return null. When the clip itself is at fault, its own
// message is appended to the place in the controller, so the "Broken" case names both files.
TEST(AnimController, AStateWithAMissingOrBadClipRefusesTheController) {
    // "Idle" is valid, so the cases that use it fail for the state's own mistake and not for the
    // clip.
    auto clips = library({{"Idle", R"({ "length": 1 })"}, {"Broken", R"({ "length": -1 })"}});
    struct Case {
        const char* state;
        const char* error;
    } cases[] = {
        {R"({ "name": "A", "clip": "Nope" })", "test.json: /layers/0/states/0/clip: clip 'Nope': not found"},
        {R"({ "name": "A", "clip": "Broken" })",
         "test.json: /layers/0/states/0/clip: clip 'Broken': clips/Broken.json: /length: expected a length "
         "above "
         "0 seconds, found -1"},
        {R"({ "name": "A", "clip": "../Idle" })",
         "test.json: /layers/0/states/0/clip: bad clip name '../Idle'"},
        {R"({ "name": "A", "clip": "Idle", "blend": {} })",
         "test.json: /layers/0/states/0/blend: a state plays a clip or a blend, not both"},
        {R"({ "name": "A", "blend": { "param": "on", "clips": [ { "clip": "Idle", "threshold": 0 } ] } })",
         "test.json: /layers/0/states/0/blend/param: parameter 'on' is a bool, not a float"},
        {R"({ "name": "A", "blend": { "param": "v", "clips": [] } })",
         "test.json: /layers/0/states/0/blend/clips: a blend needs a non-empty array of clips"},
        {R"({ "name": "A", "blend": { "param": "v", "clips": [ { "clip": "Idle", "threshold": 1 },
                                                          { "clip": "Idle", "threshold": 1 } ] } })",
         "test.json: /layers/0/states/0/blend/clips/1/threshold: thresholds must rise"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.state);
        // Both parameters are declared for every case: "on" exists but has the wrong type for a
        // blend, and "v" is a usable float, so those blends fail on their clips.
        const std::string text = std::string(R"({ "parameters": [ { "name": "on", "type": "bool" },
                                                                { "name": "v", "type": "float" } ],
                                                  "layers": [ { "states": [ )") +
                                 k.state + "] } ] }";
        std::string err;
        EXPECT_FALSE(AnimController::parse(text, "test.json", err, clips));
        // The whole message is compared here, not just its beginning.
        EXPECT_EQ(err, k.error);
    }
}

TEST(AnimController, ALayerMaskNamesRigBones) {
    std::string err;
    // No clip source is passed, and a state with just a name needs none.
    auto c = AnimController::parse(
        R"({ "layers": [ { "mask": [ "Head", "LeftHand" ], "states": [ { "name": "A" } ] } ] })", "test.json",
        err);
    ASSERT_TRUE(c) << err;
    // The mask has one bit per bone, at the position of the bone's index in Rig, so two names give
    // two set bits.
    EXPECT_EQ(c->layers[0].mask, (1u << Rig::Head) | (1u << Rig::LeftHand));
    EXPECT_FALSE(AnimController::parse(
        R"({ "layers": [ { "mask": [ "Tail" ], "states": [ { "name": "A" } ] } ] })", "test.json", err));
    // An unknown bone is refused with its position in the mask array, not skipped.
    EXPECT_EQ(err, "test.json: /layers/0/mask/0: no bone 'Tail' in the rig");
}
