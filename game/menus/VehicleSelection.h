#pragma once
// VehicleSelection: the controller of the "VehicleSelection" scene, a showroom of the two cars. The browse
// buttons switch the car on display (silently, no loading overlay); leaving for "LevelSelection" makes it
// the active car, leaving for "MainMenu" keeps the previous one. Both cars are free.
#include "platform/engine/core/Component.h"

namespace sky {

class AudioSource;
class Text;

class VehicleSelection : public Component {
    SKY_COMPONENT(VehicleSelection, Component)
  public:
    Handle<AudioSource> btnSound;
    Handle<Object> smallCar;  // car 2
    Handle<Object> largeCar;  // car 1
    Handle<Text> carName;
    int currentCar = 1;  // the car on display, 1 or 2

    static constexpr const char* kLargeName = "Luxury Saloon";
    static constexpr const char* kSmallName = "HunchBack Coupe";

    static void reflect(Reflector<VehicleSelection>& r);

    void onStart() override;
    void onFrame() override;

    void nextCar();
    void prevCar();
    void toLevelSelection();
    void toMainMenu();
};

}  // namespace sky
