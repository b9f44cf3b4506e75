/*
 * Plays named clips by moving their times and weights, with no bones involved. Everything works on
 * one list of slots: the play calls set a slot's playing flag, target weight and fade rate, and
 * advance then carries out the movement, ends clips and starts the next queued one. The queue
 * holds indexes into that list, so replacing the list must empty the queue as well. Public calls
 * look names up through known, which refuses an unknown name with a warning.
 */
#include "platform/engine/anim/Animation.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>

#include "platform/engine/anim/AnimWorld.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/Scene.h"

namespace sky {

void Animation::reflect(Reflector<Animation>& r) {
    r.property("clips", &Animation::clipList, &Animation::setClipList)
        .field("clip", &Animation::clip)
        .field("playAutomatically", &Animation::playAutomatically)
        .field("wrapMode", &Animation::wrapMode)
        .property("playing", &Animation::playingList, &Animation::refusePlaying);
}

std::string Animation::playingList() const {
    std::string out;
    for (const Slot& s : clips_) {
        if (!s.clip.playing) continue;
        if (!out.empty()) out += ", ";
        out += s.clip.name;
    }
    return out;
}

// Setter side of the reflected `playing` property. Writing back the current value passes silently,
// so a plain read and write round trip does not warn.
void Animation::refusePlaying(std::string s) {
    if (created() && s != playingList()) Log::warning(where() + ": Animation.playing is read-only");
}

void Animation::onEnable() {
    scene().system<AnimWorld>().add(*this);
}

void Animation::onStart() {
    if (playAutomatically && !clip.empty()) play();
}

void Animation::onDisable() {
    // findSystem may give null here, in which case there is nothing to leave.
    if (AnimWorld* w = scene().findSystem<AnimWorld>()) w->remove(*this);
}

std::string Animation::where() const {
    return "Animation on " + object().path();
}

// ---- clips

std::vector<std::string> Animation::clipList() const {
    std::vector<std::string> out;
    for (const Slot& s : clips_) {
        std::ostringstream os;
        os << s.clip.name << ':' << s.clip.length;
        if (s.clip.wrapMode == WrapMode::Loop) os << ":loop";
        if (s.clip.wrapMode == WrapMode::Once) os << ":once";
        out.push_back(os.str());
    }
    return out;
}

// Replaces all clips. Queue indexes refer to the old list, so both are emptied together.
// "walk:1.5:loop" splits at the colons at 4 and 8 into name "walk", length "1.5" and mode "loop".
void Animation::setClipList(std::vector<std::string> entries) {
    clips_.clear();
    queue_.clear();
    for (size_t i = 0; i < entries.size(); ++i) {
        const std::string& e = entries[i];
        auto bad = [&](const std::string& why) {
            Log::error(where() + ": clips[" + std::to_string(i) + "] '" + e + "': " + why);
        };
        const size_t c1 = e.find(':');
        if (c1 == std::string::npos || c1 == 0) {
            bad("expected name:length");
            continue;
        }
        const size_t c2 = e.find(':', c1 + 1);
        const std::string num = e.substr(c1 + 1, c2 == std::string::npos ? std::string::npos : c2 - c1 - 1);
        float len = 0;
        auto [end, ec] = std::from_chars(num.data(), num.data() + num.size(), len);
        // from_chars stops at the first character it can't use, so the end check is what refuses
        // "1.5s". It also accepts "inf" and "nan", hence isfinite.
        if (ec != std::errc() || end != num.data() + num.size() || !std::isfinite(len) || len <= 0) {
            bad("the length must be a number of seconds above 0");
            continue;
        }
        WrapMode mode = WrapMode::Default;
        if (c2 != std::string::npos) {
            const std::string m = e.substr(c2 + 1);
            if (m == "loop")
                mode = WrapMode::Loop;
            else if (m == "once")
                mode = WrapMode::Once;
            else {
                bad("unknown wrap mode '" + m + "' (loop or once)");
                continue;
            }
        }
        if (!addClip(e.substr(0, c1), len, mode)) bad("a clip of that name is listed before");
    }
}

// Written as !(length > 0) so that NaN is refused too. A clip added here may move the slots in
// memory, so pointers from getClip do not outlive it.
bool Animation::addClip(std::string name, float length, WrapMode mode) {
    if (name.empty() || !(length > 0) || slot(name)) return false;
    Slot s;
    s.clip.name = std::move(name);
    s.clip.length = length;
    s.clip.wrapMode = mode;
    clips_.push_back(std::move(s));
    return true;
}

Animation::Slot* Animation::slot(std::string_view name) {
    for (Slot& s : clips_)
        if (s.clip.name == name) return &s;
    return nullptr;
}

// Lookup for the playing calls. Each unknown name is warned about once per component, whichever
// call met it first, so a call repeated every frame does not flood the log.
Animation::Slot* Animation::known(std::string_view name, const char* what) {
    if (Slot* s = slot(name)) return s;
    if (std::find(warned_.begin(), warned_.end(), name) == warned_.end()) {
        warned_.emplace_back(name);
        Log::warning(where() + ": " + what + ": no clip '" + std::string(name) + "'");
    }
    return nullptr;
}

Animation::Clip* Animation::getClip(std::string_view name) {
    Slot* s = slot(name);
    return s ? &s->clip : nullptr;
}

const Animation::Clip* Animation::getClip(std::string_view name) const {
    return const_cast<Animation*>(this)->getClip(name);
}

// A clip's own mode wins over the component's. If both are Default the clip plays once.
bool Animation::loops(const Clip& c) const {
    return (c.wrapMode == WrapMode::Default ? wrapMode : c.wrapMode) == WrapMode::Loop;
}

// ---- playing

void Animation::start(Slot& s) {
    if (!s.clip.playing) {
        s.clip.playing = true;
        s.clip.time = 0;
    }
}

// Clears the weight as well, so a later crossFade to this clip fades in from 0.
void Animation::halt(Slot& s) {
    s.clip.playing = false;
    s.clip.time = 0;
    s.clip.weight = 0;
    s.target = 0;
    s.rate = 0;
}

// Switches at once with no fade. Clearing the rate also drops a fade that was under way on this
// clip.
void Animation::playNow(Slot& s) {
    for (Slot& o : clips_)
        if (&o != &s) halt(o);
    start(s);
    s.clip.weight = 1;
    s.target = 1;
    s.rate = 0;
}

bool Animation::play(std::string_view name) {
    Slot* s = known(name, "play");
    if (!s) return false;
    queue_.clear();
    playNow(*s);
    return true;
}

bool Animation::play() {
    return play(clip);
}

bool Animation::crossFade(std::string_view name, float fade) {
    Slot* s = known(name, "crossFade");
    if (!s) return false;
    // Also catches NaN, and keeps the division below away from 0.
    if (!(fade > 0)) return play(name);
    queue_.clear();
    // Weight per second for a full 0 to 1 fade: 0.25 s gives 4, so a 0.05 s frame moves the weight
    // by 0.2. A clip already at weight 0.5 arrives in half the fade time.
    const float rate = 1 / fade;
    for (Slot& o : clips_) {
        if (!o.clip.playing || &o == s) continue;
        o.target = 0;
        o.rate = rate;
    }
    start(*s);
    s->target = 1;
    s->rate = rate;
    return true;
}

bool Animation::playQueued(std::string_view name) {
    Slot* s = known(name, "playQueued");
    if (!s) return false;
    if (!isPlaying()) {
        playNow(*s);
        return true;
    }
    // Behind a looping clip nothing ever starts, so a caller queueing every frame does not pile up.
    if (!queue_.empty() && loops(clips_[queue_.back()].clip)) return true;
    if (queue_.size() >= kMaxQueue) {
        Log::warning(where() + ": playQueued('" + std::string(name) + "'): the queue is full");
        return false;
    }
    // An index stays right when addClip grows the vector, where a pointer might not.
    queue_.push_back(static_cast<int>(s - clips_.data()));
    return true;
}

void Animation::stop() {
    queue_.clear();
    for (Slot& s : clips_) halt(s);
}

void Animation::stop(std::string_view name) {
    // The queue is kept: if this was the last clip playing, the next advance starts the first
    // queued one.
    if (Slot* s = known(name, "stop")) halt(*s);
}

bool Animation::isPlaying(std::string_view name) const {
    const Clip* c = getClip(name);
    return c && c->playing;
}

bool Animation::isPlaying() const {
    return std::any_of(clips_.begin(), clips_.end(), [](const Slot& s) { return s.clip.playing; });
}

void Animation::advance(float dt) {
    if (dt <= 0) return;
    bool any = false;
    for (Slot& s : clips_) {
        Clip& c = s.clip;
        if (!c.playing) continue;
        c.time += dt * c.speed;
        if (loops(c)) {
            // fmod keeps the sign of the time, so a clip running backwards needs the length added:
            // with length 2, a time of -0.2 becomes 1.8.
            c.time = std::fmod(c.time, c.length);
            if (c.time < 0) c.time += c.length;
        } else if (c.time >= c.length || c.time < 0) {
            halt(s);
            continue;
        }
        if (s.rate > 0) {
            // min and max stop the weight exactly on the target, which makes the equality test
            // below reliable.
            c.weight = c.weight < s.target ? std::min(s.target, c.weight + s.rate * dt)
                                           : std::max(s.target, c.weight - s.rate * dt);
            if (c.weight == s.target) s.rate = 0;
            // A clip faded out completely stops, and so no longer holds back the queue.
            if (c.weight <= 0 && s.target <= 0) {
                halt(s);
                continue;
            }
        }
        any = true;
    }
    // At most one queued clip starts per call, at time 0. It first moves in the next advance.
    if (!any && !queue_.empty()) {
        Slot& next = clips_[queue_.front()];
        queue_.erase(queue_.begin());
        playNow(next);
    }
}

SKY_REGISTER(Animation)

}  // namespace sky
