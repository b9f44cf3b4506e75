/*
 * Turns trigger input into timed bursts of ray shots. MyInput starts a burst by loading
 * bulletsShot and calling Shoot; from then on Shoot schedules its own next round through invoke,
 * without looking at the trigger again. Three fields hold the state between calls: readyToShoot
 * bars a new burst until ResetShot, reloading bars one until ReloadFinished, and bulletsLeft
 * limits both the burst and the reload.
 */
#include "game/hero/GunSystem.h"

#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/core/Input.h"
#include "platform/engine/core/Random.h"
#include "platform/engine/core/Scene.h"
#include "platform/engine/fx/LineRenderer.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/render3d/Camera.h"

namespace sky {

SKY_REGISTER(GunSystem)

void GunSystem::reflect(Reflector<GunSystem>& r) {
    using G = GunSystem;
    r.field("damage", &G::damage)
        .field("timeBetweenShooting", &G::timeBetweenShooting)
        .field("spread", &G::spread)
        .field("range", &G::range)
        .field("reloadTime", &G::reloadTime)
        .field("timeBetweenShots", &G::timeBetweenShots)
        .field("magazineSize", &G::magazineSize)
        .field("bulletsPerTap", &G::bulletsPerTap)
        .field("allowButtonHold", &G::allowButtonHold)
        .field("bulletsLeft", &G::bulletsLeft)
        .field("bulletsShot", &G::bulletsShot)
        .field("shooting", &G::shooting)
        .field("readyToShoot", &G::readyToShoot)
        .field("reloading", &G::reloading)
        .field("fpsCam", &G::fpsCam)
        .field("attackPoint", &G::attackPoint)
        .field("whatIsEnemy", &G::whatIsEnemy)
        .field("gunLine", &G::gunLine)
        .field("gunAudio", &G::gunAudio)
        .field("gunExplosion", &G::gunExplosion)
        .method("MyInput", &G::MyInput)
        .method("Shoot", &G::Shoot)
        .method("ResetShot", &G::ResetShot)
        .method("Reload", &G::Reload)
        .method("ReloadFinished", &G::ReloadFinished);
}

void GunSystem::onCreate() {
    // The gun starts ready and with a full magazine, whatever these fields held before.
    readyToShoot = true;
    bulletsLeft = magazineSize;
}

void GunSystem::onFrame() {
    MyInput();
}

void GunSystem::MyInput() {
    shooting = allowButtonHold ? Input::getMouseButton(0) : Input::getMouseButtonDown(0);
    // R, or the screen's reload button where there is no keyboard.
    static const ButtonId reloadButton = Input::buttonId("reload");
    const bool reload = Input::getKeyDown(Key::R) || Input::getButtonDown(reloadButton);
    // Reload sets reloading at once, so the test below refuses a shot in the frame a reload
    // begins.
    if (reload && bulletsLeft < magazineSize && !reloading) Reload();
    if (readyToShoot && shooting && !reloading && bulletsLeft > 0) {
        // bulletsShot counts the rounds still to fire in this burst, and must be set before Shoot,
        // which lowers it and decides from it whether to go on.
        bulletsShot = bulletsPerTap;
        Shoot();
    }
}

void GunSystem::Shoot() {
    readyToShoot = false;
    if (AudioSource* a = gunAudio.get()) a->play();
    LineRenderer* line = gunLine.get();
    if (line) {
        line->setEnabled(true);
        // Points 0 and 1 are written below, so the line needs at least two.
        if (line->positionCount() < 2) line->setPositionCount(2);
        line->setPosition(0, object().position());
    }
    // With spread 0.1 and a forward of (0, 0, 1), the largest x offset alone turns the ray by
    // atan(0.1), about 5.7 degrees.
    const float x = Random::range(-spread, spread);
    const float y = Random::range(-spread, spread);
    if (const Camera* cam = fpsCam.get()) {
        const Object& eye = cam->object();
        // World axes, not the camera's, and not normalised: the spread is a tilt of the line of sight.
        const Vec3 dir = eye.forward() + Vec3(x, y, 0);
        if (castShot(eye.position(), dir, rayHit)) {
            if (Object* o = rayHit.object.get()) {
                // Other tags get no impact effect, but the tracer still ends at the object hit.
                if (o->compareTag("Enemy") || o->compareTag("Grass") || o->compareTag("grap") ||
                    o->compareTag("Untagged") || o->compareTag("Vehicle"))
                    if (const Object* fx = gunExplosion.get())
                        if (Object* spark = scene().instantiate(*fx, o->position(), o->rotation()))
                            spark->destroy(kImpactLife);
                if (line) line->setPosition(1, o->position());
            }
        }
    }
    // A round is spent whether or not the ray met something, or a camera was there to aim it.
    bulletsLeft -= 1;
    bulletsShot -= 1;
    invoke(&GunSystem::ResetShot, timeBetweenShooting);
    // Both counts must be above zero to go on. With bulletsPerTap 3 and 2 rounds left, the first
    // shot leaves 2 and 1 and schedules another; the second leaves 1 and 0, and the burst ends.
    if (bulletsShot > 0 && bulletsLeft > 0) invoke(&GunSystem::Shoot, timeBetweenShots);
}

bool GunSystem::castShot(Vec3 from, Vec3 dir, RaycastHit& hit) {
    const float len = glm::length(dir);
    // Written as negated comparisons so that a NaN length is refused along with zero; the division
    // below needs a positive length.
    if (!(len > 0) || !(range > 0)) return false;
    Physics::raycastAll(from, dir / len, range, hits_);
    const Object* shooter = object().root();
    // The first hit outside the shooter's hierarchy is taken, so the order in which raycastAll
    // fills hits_ decides the target.
    for (const RaycastHit& h : hits_) {
        const Object* o = h.object.get();
        if (!o || o->isChildOf(*shooter)) continue;
        hit = h;
        return true;
    }
    return false;
}

// Ends the trigger lock and hides the tracer together, so the line stays visible for as long as
// the gun refuses a new pull.
void GunSystem::ResetShot() {
    readyToShoot = true;
    if (LineRenderer* line = gunLine.get()) line->setEnabled(false);
}

void GunSystem::Reload() {
    reloading = true;
    invoke(&GunSystem::ReloadFinished, reloadTime);
}

void GunSystem::ReloadFinished() {
    bulletsLeft = magazineSize;
    reloading = false;
}

}  // namespace sky
