#pragma once
// The loads of the carriers: how many units a troopship, a truck and a transport plane bring.
namespace Quellfort {

class EnemyManager {
public:
    EnemyManager() = delete;

    static constexpr int GetSoldierCountInTroopship() { return 8; }
    static constexpr int GetTankCountInTroopship() { return 2; }
    static constexpr int GetTruckCountInTroopship() { return 2; }
    static constexpr int GetSoliderCountInTruck() { return 8; }
    static constexpr int GetSoliderCountInTransportPlane() { return 10; }
};

}  // namespace Quellfort
