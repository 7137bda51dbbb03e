#pragma once
// Every kind of enemy the factory can create. Only the first four are counted as enemies of a stage; the
// carriers (troopships, trucks, transport planes) count through their cargo.
#include <cstdint>

namespace Quellfort {

enum class EnemyType : std::int32_t {
    Soldier = 0,
    Tank = 1,
    Helicopter = 2,
    Plane = 3,
    SoldierTroopship = 4,
    TankTroopship = 5,
    Truck = 6,
    TruckTroopship = 7,
    TransportPlane = 8,
    AirDropSoldier = 9,
};

}  // namespace Quellfort
