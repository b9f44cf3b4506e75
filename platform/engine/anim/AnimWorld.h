#pragma once
// AnimWorld: the scene's animation pass. After every component's onFrame it advances each enabled animator
// and legacy clip player by the frame time, fires their events, then runs the inverse-kinematics pass.
// Animators with a Rig are then posed from their states' clips, and the inverse-kinematics pass runs last
// (its hooks, then the limbs' IK). It also keeps the scene's parsed controllers and clips, so many
// animators share one.
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/core/NameMap.h"
#include "platform/engine/core/Scene.h"

namespace sky {

class AnimClip;
class AnimController;
class Animator;
class Animation;

class AnimWorld : public SceneSystem {
  public:
    explicit AnimWorld(Scene& scene);
    ~AnimWorld() override;

    int order() const override { return 100; }  // after movement systems, so poses follow this frame's moves
    void frame(float dt) override;
    const char* name() const override { return "AnimWorld"; }

    // Enabled players register themselves.
    void add(Animator& a);
    void remove(const Animator& a);
    void add(Animation& a);
    void remove(const Animation& a);
    size_t animatorCount() const;

    // scenes/anim/NAME.json, read once per scene (a bad file too). Null with `error` when bad.
    std::shared_ptr<const AnimController> controller(const std::string& name, std::string& error);

    // A clip file, read once per scene (a bad file too). Null with `error` when bad.
    std::shared_ptr<const AnimClip> clip(const std::string& path, std::string& error);

  private:
    struct CachedClip {
        std::shared_ptr<const AnimClip> clip;
        std::string error;
    };
    struct Cached {
        std::shared_ptr<const AnimController> ctrl;
        std::string error;
    };
    std::vector<Handle<Animator>> animators_;
    std::vector<Handle<Animation>> players_;
    bool dirty_ = false;
    NameMap<Cached> cache_;
    NameMap<CachedClip> clips_;
};

}  // namespace sky
