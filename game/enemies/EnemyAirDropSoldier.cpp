/*
 * Runs a paratrooper from the opening canopy to the ground soldier that replaces it. Init starts
 * DescentRoutine, which opens the parachute and then waits for a landing, a destroyed canopy or a
 * stuck body. Collisions set _ground and _touchedOther, and the waits read them along with the
 * resting checks. The descent ends either in Land, followed by the collapse of the canopy, or in
 * lethal damage when no soldier could usefully stand there. _isGroundSoldierGenerated tells OnDead
 * which of the two happened.
 */
#include "game/enemies/EnemyAirDropSoldier.h"

#include <cmath>
#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/nav/NavigationService.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/BattleEvents.h"
#include "game/core/GameConfig.h"
#include "game/core/PlayerPresence.h"
#include "game/enemies/EnemyFactory.h"
#include "game/enemies/Health.h"
#include "game/progression/GameManager.h"
#include "game/progression/GamePlayService.h"

namespace Quellfort {

namespace {

// A canopy shot to rags: narrow, full height.
const Engine::Vector3 TornParachuteScale{0.15f, 1, 0.15f};
// The collapsing canopy is gone at this height scale.
constexpr float CollapsedYScale = 0.01f;

}  // namespace

void EnemyAirDropSoldier::Init(float hp) {
    if (!health) throw std::logic_error("paratrooper '" + gameObject().name() + "' has no Health");
    if (!parachute) throw std::logic_error("paratrooper '" + gameObject().name() + "' has no parachute");
    health->Init(hp);
    // The scale must be 0 before the routine starts, because OpenParachute grows it from its
    // current value.
    SetParachuteScale(0);
    StartRoutine(DescentRoutine());
}

float EnemyAirDropSoldier::ParachuteScale() const { return parachute->localScale().x; }

void EnemyAirDropSoldier::SetParachuteScale(float scale) { parachute->SetLocalScale({scale, scale, scale}); }

void EnemyAirDropSoldier::SetDrag(float drag) {
    if (rigidbody) rigidbody->SetDrag(drag);
}

// Damage grows linearly between the two heights: a fall halfway between SafeFallHeight and
// DeadlyFallHeight costs half of totalHp, and from DeadlyFallHeight on it costs all of it. Returns
// false, with damageValue 0, for a harmless fall.
bool EnemyAirDropSoldier::TryGetFallDamage(float height, float totalHp, float& damageValue) {
    if (height <= SafeFallHeight) {
        damageValue = 0;
        return false;
    }
    damageValue = height >= DeadlyFallHeight
                      ? totalHp
                      : (height - SafeFallHeight) / (DeadlyFallHeight - SafeFallHeight) * totalHp;
    return true;
}

Engine::Routine EnemyAirDropSoldier::DescentRoutine() {
    co_await OpenParachute(Engine::Random::Range(MaxDragLow, MaxDragHigh));
    co_await Engine::WaitUntil{[this] { return RestsOnGround() || _parachuteDestroied || Lost(); }};
    const bool fellFreely = _parachuteDestroied;
    // The fall is measured from where this wait ended; a canopy destroyed while still opening
    // therefore counts only from the end of the opening.
    float fallStartHeight = transform().position().y;
    if (fellFreely && !_ground && !Lost()) {
        parachute->SetLocalScale(TornParachuteScale);
        SetDrag(MinDrag);
        co_await Engine::WaitUntil{[this] { return RestsOnGround() || Lost(); }};
    }
    // A paratrooper stuck off the ground, or landed where no soldier could walk, loses all its
    // remaining hit points instead of leaving a soldier behind.
    if ((!_ground && Lost()) || LandedOutOfReach()) {
        Damage(health->Hp());
        co_return;
    }
    Land(fellFreely, fallStartHeight);
    // The current width is passed on, so a torn canopy collapses at 0.15 and an intact one at 1.
    co_await CollapseParachute(ParachuteScale());
}

Engine::Routine EnemyAirDropSoldier::OpenParachute(float maxDrag) {
    SetDrag(MinDrag);
    while (true) {
        co_await Engine::EndOfFrame{};
        float scale = ParachuteScale() + Engine::Time::DeltaTime() * ParachuteScaleSpeed;
        // Leaving before the scale is applied lets the lines after the loop set exactly 1 and
        // maxDrag, without overshoot from a long frame.
        if (scale >= 1) break;
        SetParachuteScale(scale);
        SetDrag(MinDrag + scale * (maxDrag - MinDrag));
    }
    SetParachuteScale(1);
    SetDrag(maxDrag);
}

bool EnemyAirDropSoldier::AtSeaLevel() const {
    return transform().position().y <= GameManager::Instance().GamePlayService().SeaLevel + WaterDepthMargin;
}

// True for a body that came to rest off the ground, at sea level or out of the player's sight. It
// must have touched something and be slow, or have stayed put for the whole window.
bool EnemyAirDropSoldier::Lost() {
    if (_ground) return false;
    const bool stayedPut = StayedPut();
    if (!_touchedOther && !stayedPut) return false;
    if (!stayedPut && rigidbody && rigidbody->velocity().Magnitude() > RestingSpeed) return false;
    return AtSeaLevel() || HiddenFromThePlayer();
}

// Has to be polled, since each call may move the anchor. Leaving the radius RestingSpeed *
// RestingWindow restarts the clock, so a body that jitters on one spot still counts as resting.
// The first call only sets the anchor.
bool EnemyAirDropSoldier::StayedPut() {
    const Engine::Vector3 position = transform().position();
    const double now = Engine::Time::GameTimeExact();
    if (!_restAnchorSet || (position - _restAnchor).Magnitude() > RestingSpeed * RestingWindow) {
        _restAnchor = position;
        _restAnchorSince = now;
        _restAnchorSet = true;
        return false;
    }
    return now - _restAnchorSince >= RestingWindow;
}

// Finds ground that no collision reported: once the body has stayed put, a ray looks for a landing
// layer from GroundProbeReach above it to the same distance below. A hit is kept in _ground, so
// later calls return at once.
bool EnemyAirDropSoldier::RestsOnGround() {
    if (_ground || !StayedPut()) return _ground;
    const Engine::LayerMask landing =
        Engine::Layers::MaskOf(GameConfig::LAYER_GROUND()) | Engine::Layers::MaskOf(GameConfig::LAYER_PLAYER());
    _ground = Engine::Physics::RayHitsAny(transform().position() + Engine::Vector3::up() * GroundProbeReach,
                                          Engine::Vector3::down(), 2 * GroundProbeReach, landing,
                                          Engine::QueryTriggers::Ignore);
    return _ground;
}

bool EnemyAirDropSoldier::LandedOutOfReach() const {
    if (!_ground || !AtSeaLevel()) return false;
    const auto* navigation = Engine::Runtime::Current().GetService<Engine::NavigationService>();
    // Without a baked mesh nothing can be judged out of reach, so the landing goes ahead.
    if (!navigation || !navigation->navMesh().IsBaked()) return false;
    const Engine::NavMesh& mesh = navigation->navMesh();
    return !mesh.Locate(transform().position(), mesh.snapExtents, nullptr, nullptr);
}

bool EnemyAirDropSoldier::HiddenFromThePlayer() const {
    const PlayerPresence* player = PlayerPresence::Current();
    // The line of sight starts 1 m above the object's position; with no player present the result
    // is false.
    return player && GamePlayService::HasMountingBetween(transform().position() + Engine::Vector3{0, 1, 0},
                                                         player->CameraPosition(), _sightCorridor);
}

void EnemyAirDropSoldier::Land(bool fellFreely, float fallStartHeight) {
    for (Engine::GameObject* part : soldierObjs)
        if (part) part->SetActive(false);
    // Only the collapsing canopy is left of the paratrooper: it stays where it came down instead of sliding on
    // the ground and against the soldier that takes its place.
    if (rigidbody) rigidbody->SetKinematic(true);
    // Set before the factory check, so from here on OnDead no longer reports a kill for this
    // object.
    _isGroundSoldierGenerated = true;
    EnemyFactory* factory = EnemyFactory::Instance();
    if (!factory) {
        Engine::Log::Error("EnemyAirDropSoldier: no EnemyFactory to create the landed soldier");
        return;
    }
    Engine::Vector3 position = transform().position();
    auto& soldier =
        static_cast<EnemySoldier&>(factory->SpawnEnemy(EnemyType::Soldier, position, transform().rotation()));
    _groundSoldier = &soldier;
    soldier.health->SetHp(health->Hp());  // damage taken in the air carries over, without a change event
    float damage = 0;
    // A landing under an intact canopy costs nothing. The fall damage is a share of the total hit
    // points, but it comes off the value carried over above.
    if (!fellFreely || !TryGetFallDamage(fallStartHeight - position.y, soldier.health->TotalHp(), damage)) return;
    // Rounded first, so that the soldier loses the same whole number that the event reports.
    damage = std::nearbyint(damage);
    soldier.FallDamage(damage);
    if (BattleEvents* events = BattleEvents::Instance())
        events->DamageDealt(soldier.transform().position(), static_cast<int>(damage));
}

Engine::Routine EnemyAirDropSoldier::CollapseParachute(float width) {
    while (parachute->localScale().y > 0) {
        co_await Engine::EndOfFrame{};
        float y = parachute->localScale().y - Engine::Time::DeltaTime() * ParachuteGroundYScaleSpeed;
        // Stops at a small positive height instead of reaching zero or turning the canopy upside
        // down, then removes the object.
        if (y <= CollapsedYScale) {
            parachute->SetLocalScale({width, CollapsedYScale, width});
            Disappear();
            co_return;
        }
        parachute->SetLocalScale({width, y, width});
    }
}

// Only sets flags, which DescentRoutine picks up in its waits; a touch of another layer does not
// end the descent by itself, it only lets Lost consider the body stuck.
void EnemyAirDropSoldier::OnCollisionEnter(const Engine::Collision& collision) {
    if (!collision.gameObject) return;
    int layer = collision.gameObject->layer();
    // The player's position counts as ground too: a paratrooper that comes down on the turret would otherwise
    // hang there for the rest of the battle, below the guns, and the stage could never be won. Its soldier's
    // agent steps onto the walkable ground next to the position.
    if (layer == GameConfig::LAYER_GROUND() || layer == GameConfig::LAYER_PLAYER())
        _ground = true;
    else
        _touchedOther = true;
}

void EnemyAirDropSoldier::OnDead() {
    Disappear();
    // Once a ground soldier has taken over, the enemy lives on in it, so the end of this object is
    // not a kill.
    if (!_isGroundSoldierGenerated) KillEnemy(EnemyType::Soldier, 1);
}

}  // namespace Quellfort
