#include "game/enemies/EnemyFactory.h"

#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Physics.h"
#include "game/core/GameConfig.h"
#include "game/enemies/AirDropAreaTool.h"
#include "game/enemies/EnemyAirDropSoldier.h"
#include "game/enemies/EnemyBase.h"
#include "game/enemies/EnemyGroundUnitBase.h"
#include "game/enemies/EnemyHelicopter.h"
#include "game/enemies/EnemyPlane.h"
#include "game/enemies/EnemySoldier.h"
#include "game/enemies/EnemyTank.h"
#include "game/enemies/EnemyTransportPlane.h"
#include "game/enemies/EnemyTroopship.h"
#include "game/enemies/EnemyTruck.h"
#include "game/enemies/LandingArea.h"
#include "game/player/Player.h"

namespace Quellfort {

const TroopshipInfo EnemyFactory::SoldierTroopshipInfo{EnemyType::SoldierTroopship, EnemyType::Soldier, 8, 1, 2.75f};
const TroopshipInfo EnemyFactory::TankTroopshipInfo{EnemyType::TankTroopship, EnemyType::Tank, 2, 3, 5.5f};
const TroopshipInfo EnemyFactory::TruckTroopshipInfo{EnemyType::TruckTroopship, EnemyType::Truck, 2, 3, 5.5f};

namespace {

// Length of the ray that puts a ground unit's move target onto the ground.
constexpr float GroundRayLength = 100.0f;

// Height range (metres above the player) at which transport planes fly over their drop position.
constexpr float TransportPlaneMinHeight = 100.0f;
constexpr float TransportPlaneMaxHeight = 120.0f;

}  // namespace

std::string EnemyTypeName(EnemyType enemyType) {
    switch (enemyType) {
        case EnemyType::Soldier: return "Soldier";
        case EnemyType::Tank: return "Tank";
        case EnemyType::Helicopter: return "Helicopter";
        case EnemyType::Plane: return "Plane";
        case EnemyType::SoldierTroopship: return "SoldierTroopship";
        case EnemyType::TankTroopship: return "TankTroopship";
        case EnemyType::Truck: return "Truck";
        case EnemyType::TruckTroopship: return "TruckTroopship";
        case EnemyType::TransportPlane: return "TransportPlane";
        case EnemyType::AirDropSoldier: return "AirDropSoldier";
    }
    return std::to_string(static_cast<int>(enemyType));
}

void EnemyFactory::Awake() { _instance = this; }

void EnemyFactory::OnDestroy() {
    if (_instance == this) _instance = nullptr;
}

EnemyBase& EnemyFactory::SpawnEnemy(EnemyType enemyType, Engine::Vector3 position, Engine::Quaternion rotation) {
    EnemyBase& enemy = CreateEnemy(enemyType, position, rotation);
    EnemySpawned(enemy);
    return enemy;
}

EnemyBase& EnemyFactory::CreateEnemy(EnemyType enemyType, Engine::Vector3 position, Engine::Quaternion rotation) {
    const float s = _enemyStrengthenValue;
    switch (enemyType) {
        case EnemyType::Soldier:
            if (!enemySoldierPrefab) ThrowMissingTemplate(enemyType);
            return CreateGroundUnit(enemySoldierPrefab.base, position, rotation, SoldierHp * s,
                                    SoliderBulletDamageValue * s);
        case EnemyType::Tank:
            if (!enemyTankPrefab) ThrowMissingTemplate(enemyType);
            return CreateGroundUnit(enemyTankPrefab.base, position, rotation, TankHp * s, TankBulletDamageValue * s);
        case EnemyType::Truck:
            if (!enemyTruckPrefab) ThrowMissingTemplate(enemyType);
            return CreateGroundUnit(enemyTruckPrefab.base, position, rotation, TruckHp * s, 0);
        case EnemyType::SoldierTroopship:
            return CreateTroopship(enemySoliderTroopshipPrefab, SoldierTroopshipInfo, SoldierTroopshipHp * s);
        case EnemyType::TankTroopship:
            return CreateTroopship(enemyTankTroopshipPrefab, TankTroopshipInfo, TankTroopshipHp * s);
        case EnemyType::TruckTroopship:
            return CreateTroopship(enemyTruckTroopshipPrefab, TruckTroopshipInfo, TruckTroopshipHp * s);
        case EnemyType::Helicopter: {
            if (!enemyHelicopterPrefab) ThrowMissingTemplate(enemyType);
            Engine::Vector3 playerPosition = PlayerPosition();
            EnemyHelicopter& helicopter = Engine::Instantiate(enemyHelicopterPrefab, enemyParent);
            helicopter.Init(playerPosition, HelicopterHp * s);
            helicopter.SetBulletDamageValue(HelicopterBulletDamageValue * s);
            return helicopter;
        }
        case EnemyType::Plane: {
            if (!enemyPlanePrefab) ThrowMissingTemplate(enemyType);
            Engine::Vector3 playerPosition = PlayerPosition();
            EnemyPlane& plane = Engine::Instantiate(enemyPlanePrefab, enemyParent);
            plane.Init(playerPosition, PlaneHp * s);
            plane.SetBulletDamageValue(PlaneBulletDamageValue * s);
            return plane;
        }
        case EnemyType::TransportPlane: {
            if (!enemyTransportPlanePrefab) ThrowMissingTemplate(enemyType);
            if (!airDropAreaTool)
                throw std::logic_error("EnemyFactory: airDropAreaTool is not set, transport planes cannot drop");
            Engine::Vector3 drop = airDropAreaTool->GetRandomAreaPosition();
            drop.y = PlayerPosition().y + Engine::Random::Range(TransportPlaneMinHeight, TransportPlaneMaxHeight);
            EnemyTransportPlane& plane = Engine::Instantiate(enemyTransportPlanePrefab, enemyParent);
            plane.Init(drop, TransportPlaneHp * s);
            return plane;
        }
        case EnemyType::AirDropSoldier: {
            if (!enemyAirDropSoldierPrefab) ThrowMissingTemplate(enemyType);
            EnemyAirDropSoldier& paratrooper =
                Engine::Instantiate(enemyAirDropSoldierPrefab, position, rotation, enemyParent);
            paratrooper.Init(SoldierHp * s);
            return paratrooper;
        }
    }
    throw std::invalid_argument("unknown enemyType:" + EnemyTypeName(enemyType));
}

const Engine::Template* EnemyFactory::TemplateFor(EnemyType enemyType, const char** fieldName) const {
    struct Entry {
        EnemyType type;
        const char* field;
        const Engine::Template* prefab;
    };
    const Entry entries[] = {
        {EnemyType::Soldier, "enemySoldierPrefab", &enemySoldierPrefab.base},
        {EnemyType::Tank, "enemyTankPrefab", &enemyTankPrefab.base},
        {EnemyType::Truck, "enemyTruckPrefab", &enemyTruckPrefab.base},
        {EnemyType::Helicopter, "enemyHelicopterPrefab", &enemyHelicopterPrefab.base},
        {EnemyType::Plane, "enemyPlanePrefab", &enemyPlanePrefab.base},
        {EnemyType::SoldierTroopship, "enemySoliderTroopshipPrefab", &enemySoliderTroopshipPrefab.base},
        {EnemyType::TankTroopship, "enemyTankTroopshipPrefab", &enemyTankTroopshipPrefab.base},
        {EnemyType::TruckTroopship, "enemyTruckTroopshipPrefab", &enemyTruckTroopshipPrefab.base},
        {EnemyType::TransportPlane, "enemyTransportPlanePrefab", &enemyTransportPlanePrefab.base},
        {EnemyType::AirDropSoldier, "enemyAirDropSoldierPrefab", &enemyAirDropSoldierPrefab.base},
    };
    for (const Entry& e : entries) {
        if (e.type != enemyType) continue;
        if (fieldName) *fieldName = e.field;
        return e.prefab;
    }
    return nullptr;
}

bool EnemyFactory::HasTemplate(EnemyType enemyType) const {
    const Engine::Template* prefab = TemplateFor(enemyType, nullptr);
    return prefab && static_cast<bool>(*prefab);
}

void EnemyFactory::ThrowMissingTemplate(EnemyType enemyType) const {
    const char* field = "?";
    TemplateFor(enemyType, &field);
    throw std::logic_error("EnemyFactory: no template for enemy kind " + EnemyTypeName(enemyType) + " (" + field +
                           " is not set)");
}

Engine::Vector3 EnemyFactory::PlayerPosition() const {
    Player* player = Player::Instance();
    if (!player) throw std::logic_error("EnemyFactory: no Player in the scene to place enemies around");
    return player->transform().position();
}

EnemyGroundUnitBase& EnemyFactory::CreateGroundUnit(const Engine::Template& prefab, Engine::Vector3 position,
                                                    Engine::Quaternion rotation, float hp, float bulletDamage) {
    Engine::Vector3 playerPosition = PlayerPosition();
    Engine::GameObject& object = Engine::Instantiate(prefab, position, rotation, enemyParent);
    auto* unit = object.GetComponent<EnemyGroundUnitBase>();
    if (!unit) throw std::logic_error("template '" + prefab.name + "' has no ground unit on its root");
    Engine::Vector3 moveTarget = GroundPointBelow(ChooseGroundMoveTarget(*unit, position, playerPosition));
    unit->Init(playerPosition, moveTarget, hp);
    unit->SetBulletDamageValue(bulletDamage);
    return *unit;
}

Engine::Vector3 EnemyFactory::ChooseGroundMoveTarget(const EnemyGroundUnitBase& unit, Engine::Vector3 position,
                                                     Engine::Vector3 playerPosition) const {
    Engine::Vector3 v{position.x - playerPosition.x, 0, position.z - playerPosition.z};
    float d = v.Magnitude();
    Engine::Vector3 u = d > 0.00001f ? v / d : Engine::Vector3::zero();
    if (d >= unit.maxStoppingDistance) {
        float r = Engine::Random::Range(unit.minStoppingDistance, unit.maxStoppingDistance);
        float yaw = Engine::Random::Range(-GroundTargetMaxYaw, GroundTargetMaxYaw);
        return playerPosition + (Engine::Quaternion::Euler(0, yaw, 0) * u) * r;
    }
    if (d < limitedMinEnemyDistance) return playerPosition + u * limitedMinEnemyDistance;
    return position;
}

Engine::Vector3 EnemyFactory::GroundPointBelow(Engine::Vector3 point) const {
    auto hit = Engine::Physics::Raycast(point + Engine::Vector3::up(), -transform().up(), GroundRayLength,
                                        GameConfig::MASK_GROUND(), Engine::QueryTriggers::Ignore);
    if (hit) return hit->point;
    Engine::Log::Error("CreateGroundUnitEnemy Raycast failed");
    return Engine::Vector3::zero();
}

EnemyTroopship& EnemyFactory::CreateTroopship(const Engine::TemplateOf<EnemyTroopship>& prefab,
                                              const TroopshipInfo& info, float hp) {
    if (!prefab) ThrowMissingTemplate(info.enemyType);
    if (!landingArea) throw std::logic_error("EnemyFactory: landingArea is not set, troopships cannot land");
    Engine::Vector3 playerPosition = PlayerPosition();
    EnemyTroopship& ship = Engine::Instantiate(prefab, enemyParent);
    Engine::Vector3 landing = landingArea->GetRandomLandingPosition();
    Engine::Vector3 v = landing - playerPosition;
    v.y = 0;
    Engine::Vector3 u = v.Magnitude() > 0.00001f ? v.Normalized() : Engine::Vector3::zero();
    float r = Engine::Random::Range(TroopshipMinSpawnDistance, TroopshipMaxSpawnDistance);
    float c = ship.innerEnemySpawnPoint
                  ? Engine::Vector3::Distance(ship.innerEnemySpawnPoint->position(), ship.transform().position())
                  : 0.0f;
    ship.Init(info, hp, landing + u * r, landing + u * c);
    return ship;
}

void EnemyFactory::GetRandomSpawnWaitingTime(EnemyType enemyType, float& baseTime, float& randomRangeTime) const {
    float value = 0;
    switch (enemyType) {
        case EnemyType::Helicopter: value = 4; break;
        case EnemyType::Plane: value = 5; break;
        case EnemyType::SoldierTroopship: value = 4; break;
        case EnemyType::TankTroopship: value = 4; break;
        case EnemyType::TruckTroopship: value = 4; break;
        case EnemyType::TransportPlane: value = 5; break;
        default: throw std::invalid_argument("unknown enemyType:" + EnemyTypeName(enemyType));
    }
    baseTime = value / _enemyStrengthenValue;
    randomRangeTime = value / _enemyStrengthenValue;
}

std::vector<EnemyBase*> EnemyFactory::GetEnemies(const std::vector<EnemyType>& enemyTypes) const {
    std::vector<EnemyBase*> out;
    if (!enemyParent) return out;
    for (int i = 0; i < enemyParent->childCount(); ++i) {
        auto* enemy = enemyParent->GetChild(i).gameObject().GetComponent<EnemyBase>();
        if (!enemy || enemy->IsDead()) continue;
        for (EnemyType type : enemyTypes)
            if (enemy->EnemyType() == type) {
                out.push_back(enemy);
                break;
            }
    }
    return out;
}

std::optional<std::vector<EnemyBase*>> EnemyFactory::GetAllEnemies() const {
    std::vector<EnemyBase*> out;
    if (enemyParent)
        for (int i = 0; i < enemyParent->childCount(); ++i) {
            auto* enemy = enemyParent->GetChild(i).gameObject().GetComponent<EnemyBase>();
            if (enemy && !enemy->IsDead()) out.push_back(enemy);
        }
    if (out.empty()) return std::nullopt;
    return out;
}

void EnemyFactory::Validate() const {
    if (!enemyParent) throw std::logic_error("EnemyFactory: enemyParent is not set");
    if (!landingArea) throw std::logic_error("EnemyFactory: landingArea is not set, troopships cannot land");
    landingArea->Validate();
    for (EnemyType type : {EnemyType::Soldier, EnemyType::Tank, EnemyType::Truck, EnemyType::SoldierTroopship,
                           EnemyType::TankTroopship, EnemyType::TruckTroopship})
        if (!HasTemplate(type)) ThrowMissingTemplate(type);
}

}  // namespace Quellfort
