/*
 * Creates enemies of every kind from templates and answers questions about those alive. SpawnEnemy
 * leads through CreateEnemy to the kind's row in Kinds, whose placement function instantiates the
 * template, works out where the unit starts or goes and calls its Init; shadow or wake and the
 * EnemySpawned announcement follow. _enemyStrengthenValue scales hit points and bullet damage up
 * and waiting times down. New units are parented to enemyParent, and both enemy queries walk its
 * children, so an enemy moved elsewhere is not found. Missing scene parts or templates are
 * reported by exceptions.
 */
#include "game/enemies/EnemyFactory.h"

#include <cstdint>
#include <stdexcept>

#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/ParticleSystem.h"
#include "game/core/GameConfig.h"
#include "game/core/PlayerPresence.h"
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
#include "game/enemies/SpawnGeometry.h"

namespace Quellfort {

const TroopshipInfo EnemyFactory::SoldierTroopshipInfo{EnemyType::SoldierTroopship, EnemyType::Soldier, 8, 1, 2.75f};
const TroopshipInfo EnemyFactory::TankTroopshipInfo{EnemyType::TankTroopship, EnemyType::Tank, 2, 3, 5.5f};
const TroopshipInfo EnemyFactory::TruckTroopshipInfo{EnemyType::TruckTroopship, EnemyType::Truck, 2, 3, 5.5f};

namespace {

// Creates the template (at the given pose, when given) and returns the T on its root; throws std::logic_error
// when the root has none.
template <typename T>
T& InstantiateAs(const Engine::Template& prefab, Engine::Transform* parent, const Engine::Vector3* position = nullptr,
                 const Engine::Quaternion* rotation = nullptr) {
    // The pose is given whole or not at all: rotation is dereferenced whenever position is set.
    Engine::GameObject& root = position ? Engine::Instantiate(prefab, *position, *rotation, parent)
                                        : Engine::Instantiate(prefab, parent);
    T* c = root.GetComponent<T>();
    if (!c) throw std::logic_error("template '" + prefab.name + "' has no component of the expected type");
    return *c;
}

}  // namespace

// A value outside the enumeration falls through the switch and is named by its number, so error
// messages can still show it: 42 gives "42".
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
    // A factory that awoke later has replaced _instance, and destroying the older one must not
    // clear the newer one's registration.
    if (_instance == this) _instance = nullptr;
}

namespace {

// Every unit on land or in the air gets a soft shadow on the ground under it, about its footprint's size; ships
// sit on the water and cast none.
void AddBlobShadow(EnemyBase& enemy, EnemyType type) {
    float radius = 0;
    switch (type) {
        case EnemyType::Soldier:
        case EnemyType::AirDropSoldier: radius = 0.6f; break;
        case EnemyType::Tank: radius = 3.0f; break;
        case EnemyType::Truck: radius = 2.4f; break;
        case EnemyType::Helicopter:
        case EnemyType::Plane: radius = 3.5f; break;
        case EnemyType::TransportPlane: radius = 9.0f; break;
        // Ships leave here, before any component is added.
        default: return;
    }
    // A template that brings its own shadow keeps it, with its own radius and fade height.
    if (enemy.gameObject().GetComponent<Engine::BlobShadow>()) return;
    auto& shadow = enemy.gameObject().AddComponent<Engine::BlobShadow>();
    shadow.radius = radius;
    shadow.groundMask = GameConfig::MASK_GROUND() | GameConfig::MASK_MOUNTING();
    // The two plane kinds get twice the fade height of the others, helicopters included.
    shadow.fadeHeight = type == EnemyType::Plane || type == EnemyType::TransportPlane ? 60.0f : 30.0f;
}

// A ship leaves a wake: foam laid on the water behind its stern, as wide as its hull, that spreads and fades.
void AddWake(EnemyBase& enemy, EnemyType type) {
    if (type != EnemyType::SoldierTroopship && type != EnemyType::TankTroopship && type != EnemyType::TruckTroopship)
        return;
    auto* hull = enemy.gameObject().GetComponent<Engine::BoxCollider>();
    // The hull's box gives both the place and the width of the foam, so a ship without one gets no
    // wake. A child already named "Wake" is left as it is.
    if (!hull || enemy.gameObject().transform().Find("Wake")) return;
    Engine::GameObject& wake = Engine::GameObject::Create("Wake", &enemy.transform());
    // Half the hull's length behind the ship's origin: a box 20 m long puts the foam at z = -10,
    // slightly raised. Being a child, the wake moves with the ship.
    wake.transform().SetLocalPosition({0, 0.1f, -hull->size().z / 2});
    auto& foam = wake.AddComponent<Engine::ParticleSystem>();
    foam.effect = "ship_wake";
    foam.startColor = {0.95f, 0.98f, 1.0f, 0.55f};
    foam.startSize = hull->size().x;
    foam.emissionRate = 5;
    foam.loop = true;
    // Played last, once every setting is in place.
    foam.Play();
}

}  // namespace

// The announcement comes last, so whoever receives it gets a unit that is already placed,
// initialised and fitted with its shadow or wake. If creation throws, nothing is announced.
EnemyBase& EnemyFactory::SpawnEnemy(EnemyType enemyType, Engine::Vector3 position, Engine::Quaternion rotation) {
    EnemyBase& enemy = CreateEnemy(enemyType, position, rotation);
    AddBlobShadow(enemy, enemyType);
    AddWake(enemy, enemyType);
    EnemySpawned(enemy);
    return enemy;
}

// One row per kind: the template field, hit points and bullet damage at strength 1, and the placement rule.
std::vector<EnemyFactory::Kind> EnemyFactory::Kinds() const {
    // Each row points at the factory's own template member instead of copying it, so a template
    // assigned later is seen at the next lookup; a row must not outlive the factory. The last
    // entry is the ship's cargo description and is null for the kinds that are not troopships. A
    // new kind needs a row here as well as a case in EnemyTypeName, and in AddBlobShadow if it
    // should cast a shadow.
    return {
        {EnemyType::Soldier, "enemySoldierPrefab", &enemySoldierPrefab.base, SoldierHp, SoliderBulletDamageValue,
         &EnemyFactory::PlaceGroundUnit, nullptr},
        {EnemyType::Tank, "enemyTankPrefab", &enemyTankPrefab.base, TankHp, TankBulletDamageValue,
         &EnemyFactory::PlaceGroundUnit, nullptr},
        {EnemyType::Truck, "enemyTruckPrefab", &enemyTruckPrefab.base, TruckHp, 0, &EnemyFactory::PlaceGroundUnit,
         nullptr},
        {EnemyType::Helicopter, "enemyHelicopterPrefab", &enemyHelicopterPrefab.base, HelicopterHp,
         HelicopterBulletDamageValue, &EnemyFactory::PlaceAirUnit<EnemyHelicopter>, nullptr},
        {EnemyType::Plane, "enemyPlanePrefab", &enemyPlanePrefab.base, PlaneHp, PlaneBulletDamageValue,
         &EnemyFactory::PlaceAirUnit<EnemyPlane>, nullptr},
        {EnemyType::SoldierTroopship, "enemySoliderTroopshipPrefab", &enemySoliderTroopshipPrefab.base,
         SoldierTroopshipHp, 0, &EnemyFactory::PlaceTroopship, &SoldierTroopshipInfo},
        {EnemyType::TankTroopship, "enemyTankTroopshipPrefab", &enemyTankTroopshipPrefab.base, TankTroopshipHp, 0,
         &EnemyFactory::PlaceTroopship, &TankTroopshipInfo},
        {EnemyType::TruckTroopship, "enemyTruckTroopshipPrefab", &enemyTruckTroopshipPrefab.base, TruckTroopshipHp,
         0, &EnemyFactory::PlaceTroopship, &TruckTroopshipInfo},
        {EnemyType::TransportPlane, "enemyTransportPlanePrefab", &enemyTransportPlanePrefab.base, TransportPlaneHp,
         0, &EnemyFactory::PlaceTransportPlane, nullptr},
        {EnemyType::AirDropSoldier, "enemyAirDropSoldierPrefab", &enemyAirDropSoldierPrefab.base, SoldierHp, 0,
         &EnemyFactory::PlaceParatrooper, nullptr},
    };
}

// Returns a copy, because the table is a temporary and a pointer into it would dangle. A value
// without a row gives an empty result, which callers must check before use.
std::optional<EnemyFactory::Kind> EnemyFactory::KindOf(EnemyType enemyType) const {
    for (const Kind& kind : Kinds())
        if (kind.type == enemyType) return kind;
    return std::nullopt;
}

EnemyBase& EnemyFactory::CreateEnemy(EnemyType enemyType, Engine::Vector3 position, Engine::Quaternion rotation) {
    const std::optional<Kind> kind = KindOf(enemyType);
    if (!kind) throw std::invalid_argument("unknown enemyType:" + EnemyTypeName(enemyType));
    // Checked before the placement function runs, since that function dereferences the template
    // without a test of its own.
    if (!*kind->prefab) ThrowMissingTemplate(enemyType);
    // place is a pointer to a member function, hence the call through this. The row itself is
    // passed along, so one function can serve several kinds.
    return (this->*kind->place)(*kind, position, rotation);
}

// A kind without a row counts as having no template; it does not throw.
bool EnemyFactory::HasTemplate(EnemyType enemyType) const {
    const std::optional<Kind> kind = KindOf(enemyType);
    return kind && static_cast<bool>(*kind->prefab);
}

// Looks the row up again only to name the field that has to be set; a kind without a row shows "?"
// instead.
void EnemyFactory::ThrowMissingTemplate(EnemyType enemyType) const {
    const std::optional<Kind> kind = KindOf(enemyType);
    const char* field = kind ? kind->field : "?";
    throw std::logic_error("EnemyFactory: no template for enemy kind " + EnemyTypeName(enemyType) + " (" + field +
                           " is not set)");
}

// The placement functions that need the player call this before instantiating, so a scene without
// a player throws without leaving a half-made enemy behind.
Engine::Vector3 EnemyFactory::PlayerPosition() const {
    const PlayerPresence* player = PlayerPresence::Current();
    if (!player) throw std::logic_error("EnemyFactory: no Player in the scene to place enemies around");
    return player->Position();
}

EnemyBase& EnemyFactory::PlaceGroundUnit(const Kind& kind, Engine::Vector3 position, Engine::Quaternion rotation) {
    const float s = _enemyStrengthenValue;
    Engine::Vector3 playerPosition = PlayerPosition();
    // The unit has to exist before its target is chosen, because the stopping distances that bound
    // the target are read from it.
    Engine::GameObject& object = Engine::Instantiate(*kind.prefab, position, rotation, enemyParent);
    auto* unit = object.GetComponent<EnemyGroundUnitBase>();
    if (!unit) throw std::logic_error("template '" + kind.prefab->name + "' has no ground unit on its root");
    // The target is first chosen from the spawn point, the player and the unit's stopping
    // distances, then moved onto the ground along the factory's own downward direction. Tilting
    // the factory object would therefore tilt that search.
    Engine::Vector3 moveTarget = SpawnGeometry::GroundPointBelow(
        SpawnGeometry::GroundMoveTarget(position, playerPosition, unit->minStoppingDistance, unit->maxStoppingDistance,
                                        GroundTargetMaxYaw, limitedMinEnemyDistance),
        -transform().up());
    // Strength multiplies the row's values: 100 hit points at strength 1.5 become 150, and the
    // bullet damage grows by the same factor.
    unit->Init(playerPosition, moveTarget, kind.hp * s);
    unit->SetBulletDamageValue(kind.bulletDamage * s);
    return *unit;
}

// Serves any air kind whose class derives from EnemyBase and has an Init taking the player's
// position and the hit points. The position and rotation passed to SpawnEnemy are ignored; the
// unit starts from the template and is given only the player's position to work from.
template <typename AirUnit>
EnemyBase& EnemyFactory::PlaceAirUnit(const Kind& kind, Engine::Vector3, Engine::Quaternion) {
    const float s = _enemyStrengthenValue;
    Engine::Vector3 playerPosition = PlayerPosition();
    AirUnit& unit = InstantiateAs<AirUnit>(*kind.prefab, enemyParent);
    unit.Init(playerPosition, kind.hp * s);
    unit.SetBulletDamageValue(kind.bulletDamage * s);
    return unit;
}

EnemyBase& EnemyFactory::PlaceTransportPlane(const Kind& kind, Engine::Vector3, Engine::Quaternion) {
    // Checked first, so a scene without a drop area throws before a plane is created.
    if (!airDropAreaTool)
        throw std::logic_error("EnemyFactory: airDropAreaTool is not set, transport planes cannot drop");
    Engine::Vector3 drop = airDropAreaTool->GetRandomAreaPosition();
    // The area supplies the horizontal place of the drop; its height is overwritten with one
    // derived from the player's position.
    drop.y = SpawnGeometry::TransportPlaneDropHeight(PlayerPosition());
    EnemyTransportPlane& plane = InstantiateAs<EnemyTransportPlane>(*kind.prefab, enemyParent);
    plane.Init(drop, kind.hp * _enemyStrengthenValue);
    return plane;
}

// Unlike the aircraft, a paratrooper appears exactly at the pose the caller gives, and no player
// is needed. Only the hit points are scaled; its bullet damage stays at the base class's 0.
EnemyBase& EnemyFactory::PlaceParatrooper(const Kind& kind, Engine::Vector3 position, Engine::Quaternion rotation) {
    auto& paratrooper = InstantiateAs<EnemyAirDropSoldier>(*kind.prefab, enemyParent, &position, &rotation);
    paratrooper.Init(kind.hp * _enemyStrengthenValue);
    return paratrooper;
}

EnemyBase& EnemyFactory::PlaceTroopship(const Kind& kind, Engine::Vector3, Engine::Quaternion) {
    if (!landingArea) throw std::logic_error("EnemyFactory: landingArea is not set, troopships cannot land");
    Engine::Vector3 playerPosition = PlayerPosition();
    // Created before the course is known, because the distance to its inner spawn point can only
    // be measured on the instance.
    EnemyTroopship& ship = InstantiateAs<EnemyTroopship>(*kind.prefab, enemyParent);
    Engine::Vector3 landing = landingArea->GetRandomLandingPosition();
    // How far out the ship starts is drawn anew for each ship.
    float r = Engine::Random::Range(TroopshipMinSpawnDistance, TroopshipMaxSpawnDistance);
    // Distance from the ship's origin to the point where its cargo appears, or 0 when the template
    // has no such point. The course calculation takes it along with the landing place when it
    // works out where to start and stop.
    float c = ship.innerEnemySpawnPoint
                  ? Engine::Vector3::Distance(ship.innerEnemySpawnPoint->position(), ship.transform().position())
                  : 0.0f;
    const SpawnGeometry::TroopshipCourse course = SpawnGeometry::TroopshipCourseTo(landing, playerPosition, r, c);
    ship.Init(*kind.troopship, kind.hp * _enemyStrengthenValue, course.start, course.stop);
    return ship;
}

// Both results get the same value, which shrinks as strength grows: a helicopter gives 4 and 4 at
// strength 1, and 2 and 2 at strength 2. Soldiers, tanks, trucks and paratroopers have no waiting
// time and throw, leaving both outputs untouched.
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

// The kinds asked for as bits, so each enemy's kind is asked once (the bot asks for all kinds several times a
// second, with a few dozen enemies about).
std::vector<EnemyBase*> EnemyFactory::GetEnemies(const std::vector<EnemyType>& enemyTypes) const {
    std::vector<EnemyBase*> out;
    if (!enemyParent) return out;
    std::uint32_t wanted = 0;
    for (EnemyType type : enemyTypes) {
        const auto bit = static_cast<std::uint32_t>(type);
        // Shifting a 32-bit value by 32 or more is undefined, so larger kind values are skipped
        // here and again below. A kind listed twice sets the same bit and does not duplicate
        // enemies in the result.
        if (bit < 32) wanted |= std::uint32_t{1} << bit;
    }
    for (const auto& child : enemyParent->Children()) {
        auto* enemy = child->GetComponent<EnemyBase>();
        // Wrecks stay among the children for WreckLifetime seconds after death, so the dead have
        // to be filtered out.
        if (!enemy || enemy->IsDead()) continue;
        const auto bit = static_cast<std::uint32_t>(enemy->EnemyType());
        // Moves the enemy's bit down to the lowest place and tests it: a kind of value 3 matches
        // when wanted contains 8.
        if (bit < 32 && (wanted >> bit & 1u)) out.push_back(enemy);
    }
    return out;
}

// An empty result is returned as nullopt, also when enemyParent is not set, so a list that is
// returned holds at least one living enemy. GetEnemies differs here and returns an empty vector.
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

// Throws at the first thing missing. Only ground units and troopships have their templates checked
// here; for the other four kinds a missing template shows when one is spawned, through
// CreateEnemy.
void EnemyFactory::Validate() const {
    if (!enemyParent) throw std::logic_error("EnemyFactory: enemyParent is not set");
    if (!landingArea) throw std::logic_error("EnemyFactory: landingArea is not set, troopships cannot land");
    landingArea->Validate();
    for (EnemyType type : {EnemyType::Soldier, EnemyType::Tank, EnemyType::Truck, EnemyType::SoldierTroopship,
                           EnemyType::TankTroopship, EnemyType::TruckTroopship})
        if (!HasTemplate(type)) ThrowMissingTemplate(type);
}

}  // namespace Quellfort
