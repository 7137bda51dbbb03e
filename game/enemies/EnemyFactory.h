#pragma once
// The one creator of enemies. For every request it instantiates the kind's template under enemyParent,
// chooses where the enemy starts and where it goes, scales its hit points and bullet damage by the stage's
// enemy strength, initialises it and announces it (EnemySpawned; the HUD adds its compass and minimap markers
// from there). It also tells the spawn routine how long to wait after each kind and lists the living enemies.
//
// A kind whose template the scene did not set cannot be created: HasTemplate is false for it, and
// CreateEnemy/SpawnEnemy throw std::logic_error "EnemyFactory: no template for enemy kind <Kind> (<field> is not
// set)". The battle scene sets every template and Validate() checks it at build time.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Template.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"
#include "game/core/EnemyType.h"
#include "game/enemies/TroopshipInfo.h"

namespace Quellfort {

class EnemyBase;
class EnemyGroundUnitBase;
class EnemySoldier;
class EnemyTank;
class EnemyTruck;
class EnemyTroopship;
class EnemyHelicopter;
class EnemyPlane;
class EnemyTransportPlane;
class EnemyAirDropSoldier;
class AirDropAreaTool;
class LandingArea;

// "Soldier", "Tank", ... ; the number for a value outside the enumeration.
std::string EnemyTypeName(EnemyType enemyType);

class EnemyFactory : public Engine::Component {
public:
    static EnemyFactory* Instance() { return _instance; }

    // Hit points and bullet damage at strength 1.
    static constexpr float SoldierHp = 10;
    static constexpr float TankHp = 200;
    static constexpr float TruckHp = 200;
    static constexpr float HelicopterHp = 140;
    static constexpr float PlaneHp = 80;
    static constexpr float SoldierTroopshipHp = 1000;
    static constexpr float TankTroopshipHp = 1500;
    static constexpr float TruckTroopshipHp = 1500;
    static constexpr float TransportPlaneHp = 500;
    static constexpr float SoliderBulletDamageValue = 1;
    static constexpr float TankBulletDamageValue = 5;
    static constexpr float HelicopterBulletDamageValue = 1.25f;
    static constexpr float PlaneBulletDamageValue = 1.5f;

    static const TroopshipInfo SoldierTroopshipInfo;
    static const TroopshipInfo TankTroopshipInfo;
    static const TroopshipInfo TruckTroopshipInfo;

    // Distance range (metres) from the landing position out to sea where a troopship starts.
    static constexpr float TroopshipMinSpawnDistance = 130;
    static constexpr float TroopshipMaxSpawnDistance = 160;
    // Largest yaw (degrees) between a ground unit's bearing from the player and its move target's.
    static constexpr float GroundTargetMaxYaw = 60;

    // Scene fields.
    Engine::Transform* enemyParent = nullptr;
    Engine::TemplateOf<EnemyTank> enemyTankPrefab;
    Engine::TemplateOf<EnemyTruck> enemyTruckPrefab;
    Engine::TemplateOf<EnemySoldier> enemySoldierPrefab;
    Engine::TemplateOf<EnemyHelicopter> enemyHelicopterPrefab;
    Engine::TemplateOf<EnemyPlane> enemyPlanePrefab;
    Engine::TemplateOf<EnemyTroopship> enemySoliderTroopshipPrefab;
    Engine::TemplateOf<EnemyTroopship> enemyTankTroopshipPrefab;
    Engine::TemplateOf<EnemyTroopship> enemyTruckTroopshipPrefab;
    Engine::TemplateOf<EnemyTransportPlane> enemyTransportPlanePrefab;
    Engine::TemplateOf<EnemyAirDropSoldier> enemyAirDropSoldierPrefab;
    Engine::Transform* seaPlane = nullptr;  // kept for the scene; no operation uses it
    LandingArea* landingArea = nullptr;
    AirDropAreaTool* airDropAreaTool = nullptr;
    // Ground units never stop closer to the player than this, metres.
    float limitedMinEnemyDistance = 12;

    void Awake() override;
    void OnDestroy() override;

    // Stores the stage's enemy strength; every enemy created afterwards uses it.
    void Init(float enemyStrengthenValue) { _enemyStrengthenValue = enemyStrengthenValue; }

    // Raised by SpawnEnemy with every enemy it created.
    Engine::Event<EnemyBase&> EnemySpawned;

    // Creates the enemy and raises EnemySpawned. `position` and `rotation` matter for ground units and
    // paratroopers only.
    EnemyBase& SpawnEnemy(EnemyType enemyType, Engine::Vector3 position, Engine::Quaternion rotation);
    // Creates the enemy without announcing it. Throws std::invalid_argument "unknown enemyType:<Kind>" for a
    // value outside the enumeration, std::logic_error when the kind's template is not set.
    EnemyBase& CreateEnemy(EnemyType enemyType, Engine::Vector3 position, Engine::Quaternion rotation);
    // Whether CreateEnemy can make this kind (its template is set and its class is available).
    bool HasTemplate(EnemyType enemyType) const;

    // Both outputs = the kind's waiting time / strength. Throws std::invalid_argument "unknown enemyType:<Kind>"
    // for kinds that are not spawned by the stage (Soldier, Tank, Truck, AirDropSoldier, other values).
    void GetRandomSpawnWaitingTime(EnemyType enemyType, float& baseTime, float& randomRangeTime) const;

    // The living enemies among enemyParent's children, in child order, whose kind is listed.
    std::vector<EnemyBase*> GetEnemies(const std::vector<EnemyType>& enemyTypes) const;
    // All living enemies, in child order; no list at all when there are none.
    std::optional<std::vector<EnemyBase*>> GetAllEnemies() const;

    // Scene build check: enemyParent and a landing area with at least one point, and the ground and troopship
    // templates set. Throws std::logic_error with a message that names what is missing.
    void Validate() const;

private:
    // How one kind is made: its template field, hit points and bullet damage at strength 1, and the rule that
    // places and initialises it (the troopships' also carry their cargo).
    struct Kind {
        EnemyType type;
        const char* field;
        const Engine::Template* prefab;
        float hp;
        float bulletDamage;
        EnemyBase& (EnemyFactory::*place)(const Kind& kind, Engine::Vector3 position, Engine::Quaternion rotation);
        const TroopshipInfo* troopship;
    };
    std::vector<Kind> Kinds() const;
    std::optional<Kind> KindOf(EnemyType enemyType) const;

    EnemyBase& PlaceGroundUnit(const Kind& kind, Engine::Vector3 position, Engine::Quaternion rotation);
    template <typename AirUnit>
    EnemyBase& PlaceAirUnit(const Kind& kind, Engine::Vector3 position, Engine::Quaternion rotation);
    EnemyBase& PlaceTroopship(const Kind& kind, Engine::Vector3 position, Engine::Quaternion rotation);
    EnemyBase& PlaceTransportPlane(const Kind& kind, Engine::Vector3 position, Engine::Quaternion rotation);
    EnemyBase& PlaceParatrooper(const Kind& kind, Engine::Vector3 position, Engine::Quaternion rotation);
    Engine::Vector3 PlayerPosition() const;
    [[noreturn]] void ThrowMissingTemplate(EnemyType enemyType) const;

    static inline EnemyFactory* _instance = nullptr;
    float _enemyStrengthenValue = 0;
};

}  // namespace Quellfort
