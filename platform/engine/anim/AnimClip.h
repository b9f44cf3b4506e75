#pragma once
// AnimClip: keyframed bone motion, read from scenes/anim/clips/NAME.json. Immutable once parsed; states of
// animation controllers name clips ("clip" or a "blend" tree) and animators with a Rig sample them.
//
//   { "length": 1.0, "loop": true,                               // seconds; loop: wraps from last key to
//   first
//     "bones": {                                                  // Rig's bone names (Rig.h)
//       "LeftThigh": { "rotation": [ [0, -30, 0, 0], [0.5, 30, 0, 0], [1, -30, 0, 0] ] },   // [t, x, y, z]
//       "Hips":      { "position": [ [0, 0, 0, 0], [0.25, 0, -0.04, 0] ] } },                 // [t, x, y, z]
//     "events": [ { "time": 0.25, "method": "footstep", "arg": 1 } ] }                       // t in seconds
//
// Rotation keys are Euler degrees (pitch, yaw, roll) turning the bone from its rest pose; position keys are
// offsets from the rest position in metres of a 1.8 m rig (Rig scales them with the character). Key times
// run from 0 to `length`, strictly rising. Between keys rotations slerp and positions lerp; before the first
// key the first holds, after the last the last holds, or a looping clip blends back to its first key.
// A bone without a track stays at rest. Unknown keys and bone names are refused, so a typo shows.
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/core/Types.h"
#include "platform/engine/core/Value.h"

namespace sky {

class AnimClip {
  public:
    static constexpr int kBones = 17;  // Rig::kBones

    struct RotKey {
        float t = 0;
        Quat q{1, 0, 0, 0};
    };
    struct PosKey {
        float t = 0;
        Vec3 p{0, 0, 0};
    };
    struct Track {
        std::vector<RotKey> rot;
        std::vector<PosKey> pos;
    };
    struct Event {
        float time = 0;  // seconds
        std::string method;
        Value arg;
    };

    std::string name;
    std::string source;  // the file, for messages
    float length = 1;
    bool loop = false;
    std::array<Track, kBones> tracks;  // by Rig bone index
    std::vector<Event> events;         // by time

    // At `t` seconds (wrapped or clamped as the clip's `loop` says, unless `wrap` is given).
    Quat rotation(int bone, float t, bool wrap) const { return rotationAt(bone, clipTime(t, wrap), wrap); }
    Vec3 offset(int bone, float t, bool wrap) const { return offsetAt(bone, clipTime(t, wrap), wrap); }
    // The same in two steps, for sampling every bone at one time: `t` wrapped or clamped once, then each
    // bone at that time.
    float clipTime(float t, bool wrap) const;
    Quat rotationAt(int bone, float clipT, bool wrap) const;
    Vec3 offsetAt(int bone, float clipT, bool wrap) const;
    bool hasRotation(int bone) const { return !tracks[bone].rot.empty(); }
    bool hasOffset(int bone) const { return !tracks[bone].pos.empty(); }

    // A bad file gives null and `error` as "FILE: /json/path: reason".
    static std::shared_ptr<const AnimClip> parse(std::string_view text, const std::string& file,
                                                 std::string& error);
    static std::shared_ptr<const AnimClip> load(const std::string& path, std::string& error);
};

}  // namespace sky
