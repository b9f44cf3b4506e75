// The gameplay controller's operations for the city vehicles the hero drives.
#include "game/flow/GamePlayManager.h"
#include "platform/kits/vehicles/VehicleCamera.h"

namespace sky {

namespace {
void reflectVehicles(Reflector<GamePlayManager>& r) {
    // The reflected name is bound to the Vec3 version, so callers by name pass the three values
    // packed in one vector.
    r.method("setCarCameraProperties", &GamePlayManager::setCarCameraFraming);
}
}  // namespace
SKY_REFLECT_MORE(GamePlayManager, reflectVehicles)

void GamePlayManager::setCarCameraProperties(float dist, float height, float angle) {
    Object* cam = mainCam.get();
    VehicleCamera* vcam = cam ? cam->getComponent<VehicleCamera>() : nullptr;
    if (!vcam) return;
    vcam->newDistance = dist;
    vcam->newHeight = height;
    vcam->newAngle = angle;
}

// x is the distance, y the height and z the angle: (6, 2, 10) asks for distance 6, height 2, angle
// 10.
void GamePlayManager::setCarCameraFraming(Vec3 f) {
    setCarCameraProperties(f.x, f.y, f.z);
}

}  // namespace sky
