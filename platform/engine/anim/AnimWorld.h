#pragma once
// AnimWorld: the scene's animation pass. After every component's onFrame it advances each enabled animator
// and legacy clip player by the frame time, fires their events, then runs the inverse-kinematics pass.
// It also keeps the scene's parsed controllers, so many animators share one.
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/core/NameMap.h"
#include "platform/engine/core/Scene.h"

namespace sky {

class AnimController;
class Animator;
class Animation;

class AnimWorld : public SceneSystem {
  public:
    explicit AnimWorld(Scene& scene);
    ~AnimWorld() override;

    int order() const override { return 100; }  // after movement systems, so poses follow this frame's moves
    void frame(float dt) override;

    // Enabled players register themselves.
    void add(Animator& a);
    void remove(const Animator& a);
    void add(Animation& a);
    void remove(const Animation& a);
    size_t animatorCount() const;

    // scenes/anim/NAME.json, read once per scene (a bad file too). Null with `error` when bad.
    std::shared_ptr<const AnimController> controller(const std::string& name, std::string& error);

  private:
    struct Cached {
        std::shared_ptr<const AnimController> ctrl;
        std::string error;
    };
    std::vector<Handle<Animator>> animators_;
    std::vector<Handle<Animation>> players_;
    bool dirty_ = false;
    NameMap<Cached> cache_;
};

}  // namespace sky
