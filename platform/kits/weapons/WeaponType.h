#pragma once
// What kind of weapon a launcher is: the helicopter's screen picks its icon by it.
#include <cstdint>

namespace sky {

enum class WeaponType : int32_t {
    Standard = 0,
    WeaponMinigun = 1,
    WeaponMortar = 2,
    WeaponMiniRocket = 3,
    WeaponRocket = 4,
    WeaponBomb = 5,
};

}  // namespace sky
