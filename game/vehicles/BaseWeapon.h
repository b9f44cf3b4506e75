#pragma once
// BaseWeapon: what everything that hurts knows of the fight: who fired it (`Owner`: its colliders are never
// hit), the tags it may hit or seek (`TargetTag`) and the tags it never damages (`IgnoreTag`). A launcher
// hands these to the projectiles it spawns (Shot). Pooled copies keep the lists' room from one flight to
// the next, so a warm shot allocates nothing.
#include <string>
#include <vector>

#include "platform/engine/core/Component.h"
#include "platform/kits/weapons/Weapons.h"

namespace sky {

class BaseWeapon : public Component, public Shot {
    SKY_COMPONENT(BaseWeapon, Component)
  public:
    Handle<Object> Owner;
    std::vector<std::string> TargetTag;
    std::vector<std::string> IgnoreTag;

    struct Spare {
        std::vector<std::string> targetTag, ignoreTag;
        std::vector<Object*> found;
    };
    BaseWeapon() = default;
    explicit BaseWeapon(Spare s);
    Spare takeSpare();

    static void reflect(Reflector<BaseWeapon>& r);

    // Runs when the component first runs.
    virtual void Initialize() {}
    // False for an object whose tag is one of `IgnoreTag`.
    bool DoDamageCheck(const Object* obj) const;

    void launched(const ShotOrders& orders) override;
    void onStart() override { Initialize(); }

  protected:
    // The active objects of a tag, into a list kept with the component (Scene::tagged).
    const std::vector<Object*>& tagged(std::string_view tag);

  private:
    const std::vector<std::string>& targetTags() const { return TargetTag; }
    void setTargetTags(std::vector<std::string> v) { TargetTag = std::move(v); }
    const std::vector<std::string>& ignoreTags() const { return IgnoreTag; }
    void setIgnoreTags(std::vector<std::string> v) { IgnoreTag = std::move(v); }
    std::vector<Object*> found_;
};

}  // namespace sky
