#pragma once
// GunSystem: a hitscan gun. Each frame it reads the trigger (the primary pointer: held when
// `allowButtonHold`, else its press) and R (reload when the magazine is not full and no reload runs); a
// pull when ready, not reloading and with rounds left fires a burst of `bulletsPerTap` shots,
// `timeBetweenShots` apart, until the burst or the magazine runs out. Each shot is a ray from `fpsCam`
// along its forward plus a random offset of up to `spread` on the world x and y, `range` long; the tracer
// `gunLine` runs from the gun to the object hit (its origin) and shows until the gun is ready again,
// `timeBetweenShooting` after the shot; a hit on a target surface gets `gunExplosion` for 3 s. A shot deals
// no damage of its own. An empty magazine waits for R.
//
// The ray passes through the shooter's own body (the gun's root object and everything under it): aimed
// from the follow camera behind the hero it would otherwise stop in his back.
#include <vector>

#include "platform/engine/core/Component.h"
#include "platform/engine/physics/Physics.h"

namespace sky {

class AudioSource;
class Camera;
class LineRenderer;

class GunSystem : public Component {
    SKY_COMPONENT(GunSystem, Component)
  public:
    static constexpr float kImpactLife = 3.f;

    int damage = 0;
    float timeBetweenShooting = 0;
    float spread = 0;
    float range = 0;
    float reloadTime = 0;
    float timeBetweenShots = 0;
    int magazineSize = 0;
    int bulletsPerTap = 0;
    bool allowButtonHold = false;
    int bulletsLeft = 0;
    int bulletsShot = 0;
    bool shooting = false;
    bool readyToShoot = false;
    bool reloading = false;
    Handle<Camera> fpsCam;
    Handle<Object> attackPoint;
    RaycastHit rayHit;
    int whatIsEnemy = 0;
    Handle<LineRenderer> gunLine;
    Handle<AudioSource> gunAudio;
    Handle<Object> gunExplosion;  // template

    static void reflect(Reflector<GunSystem>& r);

    void MyInput();
    void Shoot();
    void ResetShot();
    void Reload();
    void ReloadFinished();

    void onCreate() override;
    void onFrame() override;

  private:
    bool castShot(Vec3 from, Vec3 dir, RaycastHit& hit);
    std::vector<RaycastHit> hits_;  // kept: a shot allocates nothing once it has grown
};

}  // namespace sky
