/*
 * Drives animators and animation players once per frame and caches the controllers and clips they
 * play. add() and remove() maintain two lists of handles, which frame() walks in passes: advance
 * animators, advance players, pose, then IK. Removal only empties a slot, and frame() drops the
 * empty slots after its last pass.
 */
#include "platform/engine/anim/AnimWorld.h"

#include <algorithm>

#include "platform/engine/anim/AnimController.h"
#include "platform/engine/anim/Animation.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/core/Engine.h"

namespace sky {

AnimWorld::AnimWorld(Scene& /*scene*/) {
    animators_.reserve(64);
    players_.reserve(16);
}

AnimWorld::~AnimWorld() = default;

void AnimWorld::add(Animator& a) {
    animators_.emplace_back(&a);
}
void AnimWorld::add(Animation& a) {
    players_.emplace_back(&a);
}

// Only forgets the slot: the lists may be walked right now (an event can disable another player).
void AnimWorld::remove(const Animator& a) {
    for (auto& h : animators_)
        if (h.ref() == a.ref()) h.reset(), dirty_ = true;
}

void AnimWorld::remove(const Animation& a) {
    for (auto& h : players_)
        if (h.ref() == a.ref()) h.reset(), dirty_ = true;
}

// Counts filled slots, since emptied ones stay in the list until a frame ends.
size_t AnimWorld::animatorCount() const {
    return static_cast<size_t>(
        std::count_if(animators_.begin(), animators_.end(), [](auto& h) { return bool(h); }));
}

void AnimWorld::frame(float dt) {
    // Index loops over the sizes at the start: players enabled meanwhile begin next frame.
    const size_t na = animators_.size();
    // Each pass fetches the handle again, because an event during an earlier call may have removed
    // or disabled the animator.
    for (size_t i = 0; i < na; ++i)
        if (Animator* a = animators_[i].get(); a && a->isActiveAndEnabled()) a->advance(dt);
    const size_t np = players_.size();
    for (size_t i = 0; i < np; ++i)
        if (Animation* p = players_[i].get(); p && p->isActiveAndEnabled()) p->advance(dt);
    for (size_t i = 0; i < na; ++i)
        if (Animator* a = animators_[i].get(); a && a->isActiveAndEnabled()) a->pose();
    for (size_t i = 0; i < na; ++i)
        if (Animator* a = animators_[i].get(); a && a->ikPass && a->isActiveAndEnabled()) a->runIK();
    // Erasing shifts later slots and shrinks the lists, so it waits until no loop above still
    // relies on na or np.
    if (dirty_) {
        std::erase_if(animators_, [](const Handle<Animator>& h) { return !h; });
        std::erase_if(players_, [](const Handle<Animation>& h) { return !h; });
        dirty_ = false;
    }
}

std::shared_ptr<const AnimController> AnimWorld::controller(const std::string& name, std::string& error) {
    auto it = cache_.find(name);
    if (it == cache_.end()) {
        Cached c;
        // The name becomes part of a path under the anim folder: "npc/guard" passes, while
        // "/guard" and "../guard" are refused before any load.
        if (name.empty() || name.front() == '/' || name.find("..") != std::string::npos ||
            name.find('\\') != std::string::npos) {
            c.error = "bad controller name '" + name + "'";
        } else {
            const std::string dir = Engine::scenesDir() + "/anim";
            c.ctrl = AnimController::load(dir + "/" + name + ".json", c.error,
                                          [this, dir](const std::string& clip, std::string& err) {
                                              return this->clip(dir + "/clips/" + clip + ".json", err);
                                          });
        }
        // Failures are stored too, so a bad name is tried once and later calls return null with
        // the same error.
        it = cache_.emplace(name, std::move(c)).first;
    }
    if (!it->second.ctrl) error = it->second.error;
    return it->second.ctrl;
}

// Keyed by full path, so controllers that name the same clip share one AnimClip.
std::shared_ptr<const AnimClip> AnimWorld::clip(const std::string& path, std::string& error) {
    auto it = clips_.find(path);
    if (it == clips_.end()) {
        CachedClip c;
        c.clip = AnimClip::load(path, c.error);
        it = clips_.emplace(path, std::move(c)).first;
    }
    if (!it->second.clip) error = it->second.error;
    return it->second.clip;
}

}  // namespace sky
