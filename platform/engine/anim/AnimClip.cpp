/*
 * Turns a JSON clip into keyframe tracks and samples them at a given time. load reads the text and
 * parse fills a new AnimClip through ClipParser, whose failed checks throw; parse catches that and
 * returns null with the message, so a half-filled clip is not handed out. Sampling takes two
 * steps: clipTime brings a time into the clip, then rotationAt or offsetAt blends the two keys
 * around it. The blend divides by the distance between keys and relies on the parser's rule that
 * key times rise strictly.
 */
#include "platform/engine/anim/AnimClip.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/engine/anim/Rig.h"
#include "platform/engine/core/JsonText.h"
#include "platform/engine/core/Math.h"

namespace sky {

namespace {
using json = nlohmann::json;

// Carries a finished message, with file and JSON path, from any depth of ClipParser up to
// AnimClip::parse.
struct ParseError {
    std::string message;
};

// Sign-aligned lerp, normalised: keys are close, so this is as good as a slerp and much cheaper.
Quat nlerp(Quat a, Quat b, float u) {
    // q and -q are the same rotation, but blending between keys of opposite sign would turn the
    // long way round.
    if (glm::dot(a, b) < 0) b = -b;
    return glm::normalize(
        Quat(a.w + (b.w - a.w) * u, a.x + (b.x - a.x) * u, a.y + (b.y - a.y) * u, a.z + (b.z - a.z) * u));
}
// The overloads of mix and value hide the key type, so that sample can be one template for
// rotations and positions.
Vec3 mix(Vec3 a, Vec3 b, float u) {
    return a + (b - a) * u;
}
Quat mix(Quat a, Quat b, float u) {
    return nlerp(a, b, u);
}
Quat value(const AnimClip::RotKey& k) {
    return k.q;
}
Vec3 value(const AnimClip::PosKey& k) {
    return k.p;
}

// `t` already wrapped or clamped into the clip (AnimClip::clipTime).
template <class K>
auto sample(const std::vector<K>& keys, float t, float length, bool wrap) {
    // Callers return early for a track without keys, since front and back need at least one.
    const size_t n = keys.size();
    const K& first = keys.front();
    const K& last = keys.back();
    if (n == 1) return value(first);
    if (t < first.t || t >= last.t) {
        if (!wrap) return t < first.t ? value(first) : value(last);
        // The gap over the seam runs from the last key to the clip's end and on to the first key.
        // With length 1 and keys from 0.2 to 0.8 the span is 0.4: a t of 0.9 gives u = 0.1 / 0.4 =
        // 0.25, and a t of 0.1 gives (0.1 + 1 - 0.8) / 0.4 = 0.75.
        const float span = length - last.t + first.t;
        // Keys at both 0 and the length leave no gap, and the division below would be by zero.
        if (span <= 0) return value(first);
        const float u = (t >= last.t ? t - last.t : t + length - last.t) / span;
        return mix(value(last), value(first), std::clamp(u, 0.0f, 1.0f));
    }
    // Few keys a track: a linear walk beats a search.
    size_t k = 0;
    while (k + 2 < n && keys[k + 1].t <= t) ++k;
    // Here keys[k].t <= t < keys[k + 1].t, so the divisor is above zero. The walk stops at n - 2
    // to keep k + 1 in range.
    const K& a = keys[k];
    const K& b = keys[k + 1];
    return mix(value(a), value(b), (t - a.t) / (b.t - a.t));
}

// Fills one AnimClip from parsed JSON. It holds the clip and the file name by reference, so both
// must outlive it.
class ClipParser {
  public:
    ClipParser(AnimClip& c, const std::string& file) : c_(c), file_(file) {}

    void parse(const json& root) {
        if (!root.is_object()) fail("", "the file must hold a JSON object");
        for (auto& [k, v] : root.items()) {
            (void)v;
            if (k != "length" && k != "loop" && k != "bones" && k != "events")
                fail("/" + k, "unknown key '" + k + "'");
        }
        if (!root.contains("length")) fail("/length", "missing (the clip's length in seconds)");
        const double len = number(root["length"], "/length");
        if (!(len > 0) || len > 1e4) fail("/length", "expected a length above 0 seconds, found " + str(len));
        // Set before bones and events are read, because their time checks compare against
        // c_.length.
        c_.length = static_cast<float>(len);
        if (root.contains("loop")) {
            if (!root["loop"].is_boolean())
                fail("/loop", "expected true or false, found " + jsontext::typeName(root["loop"]));
            c_.loop = root["loop"].get<bool>();
        }
        if (root.contains("bones")) {
            const json& bs = root["bones"];
            if (!bs.is_object())
                fail("/bones", "expected an object of bones, found " + jsontext::typeName(bs));
            for (auto& [name, track] : bs.items()) bone(name, track, "/bones/" + name);
        }
        if (root.contains("events")) {
            const json& es = root["events"];
            if (!es.is_array()) fail("/events", "expected an array, found " + jsontext::typeName(es));
            for (size_t i = 0; i < es.size(); ++i) event(es[i], "/events/" + std::to_string(i));
            // Stable, so events at the same time keep their order in the file.
            std::stable_sort(
                c_.events.begin(), c_.events.end(),
                [](const AnimClip::Event& a, const AnimClip::Event& b) { return a.time < b.time; });
        }
    }

    [[noreturn]] void fail(const std::string& where, const std::string& why) const {
        throw ParseError{file_ + ": " + (where.empty() ? "/" : where) + ": " + why};
    }

  private:
    static std::string str(double v) {
        std::ostringstream os;
        os << v;
        return os.str();
    }
    double number(const json& n, const std::string& where) const {
        if (!n.is_number()) fail(where, "expected a number, found " + jsontext::typeName(n));
        const double v = n.get<double>();
        if (!std::isfinite(v)) fail(where, "expected a finite number");
        return v;
    }

    // A bone may have either kind of key, both or neither. A kind left out stays an empty vector,
    // which sampling reads as no change from rest.
    void bone(const std::string& name, const json& j, const std::string& where) {
        const int b = Rig::boneIndex(name);
        if (b < 0) fail(where, "no bone '" + name + "' in the rig");
        if (!j.is_object())
            fail(where, "expected an object with rotation and position keys, found " + jsontext::typeName(j));
        AnimClip::Track& t = c_.tracks[b];
        for (auto& [k, v] : j.items()) {
            if (k == "rotation")
                keys(v, where + "/rotation", [&](float time, Vec3 x) {
                    // Converted once here, so that sampling works on quaternions alone.
                    t.rot.push_back({time, eulerToQuat(x)});
                });
            else if (k == "position")
                keys(v, where + "/position", [&](float time, Vec3 x) { t.pos.push_back({time, x}); });
            else
                fail(where + "/" + k, "unknown key '" + k + "' (rotation or position)");
        }
    }

    // Checks the shape, range and order of a key list and passes each time and its three numbers
    // to add, which decides how they are stored.
    template <class Add>
    void keys(const json& list, const std::string& where, Add add) const {
        if (!list.is_array() || list.empty())
            fail(where, "expected a non-empty array of [time, x, y, z] keys, found " +
                            (list.is_array() ? std::string("an empty array") : jsontext::typeName(list)));
        // Below every allowed time, so a first key at 0 passes the rising check.
        float prev = -1;
        for (size_t i = 0; i < list.size(); ++i) {
            const json& k = list[i];
            const std::string w = where + "/" + std::to_string(i);
            if (!k.is_array() || k.size() != 4)
                fail(w, "expected a key [time, x, y, z], found " +
                            (k.is_array() ? std::to_string(k.size()) + " numbers" : jsontext::typeName(k)));
            double v[4];
            for (int e = 0; e < 4; ++e) v[e] = number(k[e], w + "/" + std::to_string(e));
            // The slack admits a key at the very end when rounding the length to float made it
            // smaller: 0.7 is stored as about 0.69999999, and a key at 0.7 must still pass.
            if (v[0] < 0 || v[0] > c_.length + 1e-6)
                fail(w + "/0",
                     "key time " + str(v[0]) + " is outside the clip (0 to " + str(c_.length) + ")");
            // Compared as floats, the precision that is stored. Two different doubles can round to
            // one float, which would give sample a zero divisor.
            if (static_cast<float>(v[0]) <= prev)
                fail(w + "/0", "key times must rise: " + str(v[0]) + " comes after " + str(prev));
            prev = static_cast<float>(v[0]);
            add(prev, Vec3(static_cast<float>(v[1]), static_cast<float>(v[2]), static_cast<float>(v[3])));
        }
    }

    void event(const json& j, const std::string& where) {
        if (!j.is_object()) fail(where, "expected an object, found " + jsontext::typeName(j));
        AnimClip::Event e;
        for (auto& [k, v] : j.items()) {
            if (k == "time") {
                const double t = number(v, where + "/time");
                if (t < 0 || t > c_.length + 1e-6)
                    fail(where + "/time",
                         "event time " + str(t) + " is outside the clip (0 to " + str(c_.length) + ")");
                e.time = static_cast<float>(t);
            } else if (k == "method") {
                if (!v.is_string() || v.get<std::string>().empty())
                    fail(where + "/method", "expected a method name, found " + jsontext::typeName(v));
                e.method = v.get<std::string>();
            } else if (k == "arg") {
                // is_number is also true for integers, so the integer test has to come before it,
                // or 1 would be stored as a double.
                if (v.is_boolean())
                    e.arg = Value(v.get<bool>());
                else if (v.is_number_integer())
                    e.arg = Value(static_cast<int64_t>(v.get<int64_t>()));
                else if (v.is_number())
                    e.arg = Value(v.get<double>());
                else if (v.is_string())
                    e.arg = Value(v.get<std::string>());
                else
                    fail(where + "/arg", "expected a bool, number or string, found " + jsontext::typeName(v));
            } else {
                fail(where + "/" + k, "unknown key '" + k + "'");
            }
        }
        // Time is looked up in the JSON because 0 is both a valid time and the default. An empty
        // method was refused in the loop, so here it means the key was absent.
        if (!j.contains("time")) fail(where + "/time", "missing (seconds into the clip)");
        if (e.method.empty()) fail(where + "/method", "missing");
        c_.events.push_back(std::move(e));
    }

    AnimClip& c_;
    const std::string& file_;
};

}  // namespace

// fmod keeps the sign of t: in a clip of 1 second, -0.25 stays -0.25 and the added length makes it
// 0.75. Without wrap, 1.5 becomes 1. The length must be above 0, which the parser checks.
float AnimClip::clipTime(float t, bool wrap) const {
    if (!wrap) return std::clamp(t, 0.0f, length);
    t = std::fmod(t, length);
    return t < 0 ? t + length : t;
}

// Expects t from clipTime and a bone from 0 to kBones - 1, as tracks is indexed unchecked. No keys
// gives the identity, which leaves the bone in its rest pose.
Quat AnimClip::rotationAt(int bone, float t, bool wrap) const {
    const auto& keys = tracks[bone].rot;
    if (keys.empty()) return Quat(1, 0, 0, 0);
    return sample(keys, t, length, wrap);
}

// Same preconditions as rotationAt; no keys gives a zero offset.
Vec3 AnimClip::offsetAt(int bone, float t, bool wrap) const {
    const auto& keys = tracks[bone].pos;
    if (keys.empty()) return Vec3(0);
    return sample(keys, t, length, wrap);
}

std::shared_ptr<const AnimClip> AnimClip::parse(std::string_view text, const std::string& file,
                                                std::string& error) {
    auto c = std::make_shared<AnimClip>();
    c->source = file;
    const size_t slash = file.find_last_of('/');
    c->name = file.substr(slash == std::string::npos ? 0 : slash + 1);
    // clips/Walk.json is named Walk. The size test keeps a file called just .json from ending up
    // without a name.
    if (c->name.size() > 5 && c->name.ends_with(".json")) c->name.resize(c->name.size() - 5);
    json root;
    std::string why;
    if (!jsontext::parse(text, root, why)) {
        error = file + ": " + why;
        return nullptr;
    }
    try {
        ClipParser(*c, file).parse(root);
    } catch (const ParseError& e) {
        error = e.message;
        return nullptr;
    } catch (const json::exception& e) {
        // The library's own messages do not name the file, so it is put in front; a ParseError
        // already starts with it.
        error = file + ": " + e.what();
        return nullptr;
    }
    return c;
}

std::shared_ptr<const AnimClip> AnimClip::load(const std::string& path, std::string& error) {
    std::string text;
    if (!jsontext::readFile(path, text, error)) return nullptr;
    return parse(text, path, error);
}

}  // namespace sky
