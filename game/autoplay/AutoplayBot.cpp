#include "game/autoplay/AutoplayBot.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/InputService.h"
#include "engine/math/Mathf.h"
#include "engine/platform/Settings.h"
#include "engine/ui/RectTransform.h"
#include "game/enemies/EnemyFactory.h"
#include "game/enemies/EnemyGroundUnitBase.h"
#include "game/enemies/EnemyTroopship.h"
#include "game/enemies/EnemyTruck.h"
#include "game/enemies/Health.h"
#include "game/player/AntiaircraftMissileLauncher.h"
#include "game/player/Cannon.h"
#include "game/player/GameInput.h"
#include "game/player/Gun.h"
#include "game/player/Player.h"
#include "game/player/TouchMoveInput.h"
#include "game/progression/ControlOptions.h"
#include "game/player/WeaponBase.h"
#include "game/progression/GameManager.h"
#include "game/progression/GamePlayService.h"
#include "game/ui/GameOverDialog.h"
#include "game/ui/GameOverWaitingDialog.h"

namespace Quellfort::Autoplay {

namespace {

constexpr float RadToDeg = 57.2957795f;
constexpr float FireRange = 450;         // metres beyond which a shot is a waste of ammunition
constexpr float MissileCone = 12;        // degrees off the view inside which it launches at an aircraft
constexpr float LowAmmoShare = 0.35f;    // reloads below this share of the magazine when nothing is in sight
constexpr float SwitchPause = 0.4f;      // seconds between two weapon switches
constexpr float LookOverSeconds = 0.1f;  // seconds between two looks over the field for the worst threat
constexpr float BlastOutSeconds = 2.0f;  // seconds of misses on a soldier before it takes the cannon
constexpr float GiveUpSeconds = 6.0f;    // seconds on a target without hurting it before it turns elsewhere
constexpr float IgnoreSeconds = 8.0f;    // how long it then leaves that target alone
constexpr float MissilePlaneRange = 150; // metres within which a missile still catches a plane
constexpr float ScreenGlanceSeconds = 1;  // seconds of frames between two looks at the layout and the aim options
constexpr float MinFireWithin = 0.15f;   // degrees: the closest it can hold the crosshair on a far target
constexpr float RoundGrace = 0.05f;      // seconds after its flight time a round counts as landed
constexpr float MinErrorScale = 0.25f;   // how far watching its tracers narrows its aim error
constexpr float BlastRange = 200;        // metres beyond which a shell for the blast is not worth its flight
constexpr float FeetHeight = 0.3f;       // where on a soldier a shell for the blast is aimed

bool IsAircraft(EnemyType type) {
    return type == EnemyType::Helicopter || type == EnemyType::Plane || type == EnemyType::TransportPlane;
}

// The missile homes at its own speed, so a plane racing away outruns it; a helicopter or a plane close by it
// catches.
bool MissileCatches(EnemyType type, float distance) {
    return type == EnemyType::Helicopter || (type == EnemyType::Plane && distance < MissilePlaneRange);
}

bool NeedsCannon(EnemyType type) {
    return type == EnemyType::Tank || type == EnemyType::SoldierTroopship || type == EnemyType::TankTroopship ||
           type == EnemyType::TruckTroopship;
}

// Hit points per second a unit takes off the position if it is left alone, as a player judges it: the ones
// standing and shooting most, those on their way a little less, carriers by the troops they still bring, empty
// ones hardly at all (they still have to be sunk for the stage to end).
float ExpectedHarm(EnemyBase& enemy) {
    switch (enemy.EnemyType()) {
        case EnemyType::Soldier: {
            auto* unit = dynamic_cast<EnemyGroundUnitBase*>(&enemy);
            return unit && unit->Arrived() ? 1.0f : 0.6f;
        }
        case EnemyType::AirDropSoldier: return 0.5f;
        case EnemyType::Tank: {
            auto* unit = dynamic_cast<EnemyGroundUnitBase*>(&enemy);
            return unit && unit->Arrived() ? 1.3f : 0.9f;
        }
        case EnemyType::Truck: {
            // A loaded truck brings a squad: stopped before it unloads, none of them ever shoots.
            auto* truck = dynamic_cast<EnemyTruck*>(&enemy);
            const int load = truck ? truck->SurplusInnerEnemyCount() : 0;
            return load > 0 ? 0.6f * static_cast<float>(load) : 0.15f;
        }
        case EnemyType::SoldierTroopship:
        case EnemyType::TankTroopship:
        case EnemyType::TruckTroopship: {
            auto* ship = dynamic_cast<EnemyTroopship*>(&enemy);
            return ship && ship->SurplusInnerEnemyCount() > 0 ? 1.2f : 0.15f;
        }
        // A helicopter hovers and sweeps the position with volley after volley; a plane only on its runs.
        case EnemyType::Helicopter: return 3.5f;
        case EnemyType::Plane: return 2.0f;
        case EnemyType::TransportPlane: return 0.3f;
    }
    return 0.5f;
}

// Where on the body it aims, above the unit's origin.
float AimHeight(EnemyType type) {
    switch (type) {
        case EnemyType::Soldier:
        case EnemyType::AirDropSoldier: return 1.5f;
        case EnemyType::Tank:
        case EnemyType::Truck: return 1.2f;
        case EnemyType::SoldierTroopship:
        case EnemyType::TankTroopship:
        case EnemyType::TruckTroopship: return 1.5f;
        default: return 0.0f;
    }
}

// Half the width a unit shows the crosshair, in metres: the gun fires once the crosshair is that close.
float HalfWidth(EnemyType type) {
    switch (type) {
        case EnemyType::Soldier: return 0.3f;
        case EnemyType::AirDropSoldier: return 0.4f;
        case EnemyType::Tank: return 1.5f;
        case EnemyType::Truck: return 1.1f;
        case EnemyType::Helicopter: return 2.0f;
        case EnemyType::Plane: return 2.5f;
        case EnemyType::TransportPlane: return 5.0f;
        default: return 3.0f;  // the troopships
    }
}

// Units a shell's blast reaches and finishes: the ones on the ground and those still hanging under a canopy.
bool BlastReaches(EnemyType type) {
    return type == EnemyType::Soldier || type == EnemyType::AirDropSoldier || type == EnemyType::Tank ||
           type == EnemyType::Truck;
}

const std::vector<EnemyType>& AllKinds() {
    static const std::vector<EnemyType> kinds{
        EnemyType::Soldier,          EnemyType::Tank,          EnemyType::Helicopter,     EnemyType::Plane,
        EnemyType::SoldierTroopship, EnemyType::TankTroopship, EnemyType::Truck,          EnemyType::TruckTroopship,
        EnemyType::TransportPlane,   EnemyType::AirDropSoldier};
    return kinds;
}

float BulletSpeed(const WeaponBase* weapon) {
    if (auto* gun = dynamic_cast<const Gun*>(weapon)) return gun->bulletSpeed;
    if (auto* cannon = dynamic_cast<const Cannon*>(weapon)) return cannon->bulletSpeed;
    return 100;
}

Engine::Vector2 YawPitchOf(Engine::Vector3 direction) {
    return {std::atan2(direction.x, direction.z) * RadToDeg,
            -std::atan2(direction.y, std::hypot(direction.x, direction.z)) * RadToDeg};
}

Engine::Vector3 DirectionOf(Engine::Vector2 yawPitch) {
    const float yaw = yawPitch.x / RadToDeg, pitch = yawPitch.y / RadToDeg;
    return {std::sin(yaw) * std::cos(pitch), -std::sin(pitch), std::cos(yaw) * std::cos(pitch)};
}

}  // namespace

void DefineAutoplaySettings() { Engine::Settings::Global().DefineString(ContinueSetting, "watch"); }

ContinueAnswer ContinueAnswerFromSettings() {
    DefineAutoplaySettings();
    return Engine::Settings::Global().GetString(ContinueSetting) == "giveup" ? ContinueAnswer::GiveUp
                                                                             : ContinueAnswer::Watch;
}

SkillProfile SkillProfile::FromSkill(float skill) {
    const float s = Engine::Mathf::Clamp(skill, 0.0f, 1.0f);
    SkillProfile p;
    // A helpless player barely moves the view and shoots wide; a skilled one turns like a practised thumb.
    p.turnRate = Engine::Mathf::Lerp(8.0f, 200.0f, s);
    p.reactionDelay = Engine::Mathf::Lerp(2.5f, 0.2f, s);
    // The error falls off fast with practice: 12 degrees for a beginner, under one for a good player.
    p.aimError = 0.15f + 12.0f * (1 - s) * (1 - s);
    p.fireWithin = Engine::Mathf::Lerp(0.6f, 1.4f, s);
    p.leadFraction = Engine::Mathf::Lerp(0.0f, 1.0f, s);
    // A beginner neither reads its tracers nor knows what a shell does to a knot of soldiers.
    p.tracerCorrection = Engine::Mathf::Lerp(1.0f, 0.5f, s);
    p.shellsKnots = s >= 0.5f;
    return p;
}

AutoplayBot::AutoplayBot(float skill, std::uint64_t seed, ContinueAnswer answer, ResultAnswer resultAnswer)
    : _skill(Engine::Mathf::Clamp(skill, 0.0f, 1.0f)),
      _profile(SkillProfile::FromSkill(skill)),
      _answer(answer),
      _resultAnswer(resultAnswer),
      _random(seed) {}

float AutoplayBot::FrameSeconds() const {
    const float dt = Engine::Time::UnscaledDeltaTime();
    return dt > 0 ? dt : 1.0f / 60.0f;
}

void AutoplayBot::Tick() {
    auto* input = Engine::Runtime::Current().GetService<Engine::InputService>();
    if (!input) return;
    const float dt = FrameSeconds();
    ReleasePressedButtons(*input);
    FinishTap(*input);
    if (AnswerDialogs(*input, dt)) {
        HoldFire(*input, false);
        return;
    }
    Player* player = Player::Instance();
    if (!player) return;
    Play(*player, *input, dt);
}

// A pressed button is down for one frame, like a tap on its on-screen control.
void AutoplayBot::ReleasePressedButtons(Engine::InputService& input) {
    const auto source = Engine::VirtualInput::SourceOf(this);
    for (int i = 0; i < _pressedCount; ++i) input.virtualInput().SetButtonUp(_pressed[i], source);
    _pressedCount = 0;
}

void AutoplayBot::Press(Engine::InputService& input, const char* button) {
    if (_pressedCount >= 3) return;
    input.virtualInput().SetButtonDown(button, Engine::VirtualInput::SourceOf(this));
    _pressed[_pressedCount++] = button;
}

void AutoplayBot::HoldFire(Engine::InputService& input, bool hold) {
    if (hold == _firing) return;
    const auto source = Engine::VirtualInput::SourceOf(this);
    if (hold)
        input.virtualInput().SetButtonDown("Fire", source);
    else
        input.virtualInput().SetButtonUp("Fire", source);
    _firing = hold;
}

// Dialogs: after its reaction delay it taps the button it chose; true while a dialog holds its attention.
bool AutoplayBot::AnswerDialogs(Engine::InputService& input, float dt) {
    // The battle's dialogs only open once play has stopped; while it runs there is nothing to look for.
    if (GameManager::Instance().GamePlayService().IsPlaying) {
        _dialogSeen = nullptr;
        return false;
    }
    auto& runtime = Engine::Runtime::Current();
    Engine::GameObject* dialog = nullptr;
    const char* button = nullptr;
    bool isContinue = false;
    if (auto* waiting = runtime.FindObjectOfType<GameOverWaitingDialog>()) {
        if (waiting->WatchingVideo()) return true;
        dialog = &waiting->gameObject();
        button = _answer == ContinueAnswer::Watch ? "GoOn" : "GiveUp";
        isContinue = true;
    } else if (auto* result = runtime.FindObjectOfType<GameOverDialog>()) {
        dialog = &result->gameObject();
        Engine::GameObject* next = result->nextStageButton.Get();
        if (_resultAnswer == ResultAnswer::BackToMenu)
            button = "Back";
        else
            button = next && next->activeInHierarchy() ? "NextStage" : "RestartStage";
    }
    if (!dialog) {
        _dialogSeen = nullptr;
        return false;
    }
    if (_dialogSeen.Get() != dialog) {
        _dialogSeen = dialog;
        _dialogSeenSeconds = 0;
        _dialogAnswered = false;
    }
    _dialogSeenSeconds += dt;
    if (_dialogAnswered || _fingerDown || _dialogSeenSeconds < _profile.reactionDelay + 0.3f) return true;
    if (TapChild(input, *dialog, button)) {
        _dialogAnswered = true;
        ++(isContinue ? _continueAnswers : _resultAnswers);
    }
    return true;
}

bool AutoplayBot::TapChild(Engine::InputService& input, Engine::GameObject& dialog, const char* childName) {
    Engine::Transform* child = dialog.transform().Find(childName);
    if (!child || !child->gameObject().activeInHierarchy()) return false;
    return TapObject(input, child->gameObject());
}

bool AutoplayBot::TapObject(Engine::InputService& input, Engine::GameObject& button) {
    auto* rect = button.GetComponent<Engine::RectTransform>();
    if (!rect) return false;
    const Engine::Vector2 centre = rect->ScreenRect().center();
    input.PointerDown(PointerId, centre);
    _fingerDown = centre;
    return true;
}

// The finger lifts on the frame after it went down, where it went down: a click.
void AutoplayBot::FinishTap(Engine::InputService& input) {
    if (!_fingerDown) return;
    input.PointerUp(PointerId, *_fingerDown);
    _fingerDown.reset();
}

void AutoplayBot::Play(Player& player, Engine::InputService& input, float dt) {
    _screenGlanceLeft -= dt;
    _switchCoolDown = std::max(0.0f, _switchCoolDown - dt);
    _missileCoolDown = std::max(0.0f, _missileCoolDown - dt);
    const bool missileReady = MissileReady(player);
    EnemyBase* target = CurrentOrNextTarget(player, missileReady, dt);
    UpdateTrack(player, target, dt);
    ReloadWhenIdle(player, input, target != nullptr);
    if (!target || _reactionLeft > 0) {
        HoldFire(input, false);
        _lastAmmo = -1;
        return;
    }
    NoteProgress(*target, dt);
    ChooseWeapon(player, input, *target);
    if ((_errorLeft -= dt) <= 0) DrawAimError();
    const Engine::Vector3 aim = AimPoint(player, *target);
    TurnToward(player, input, aim, dt);

    const Engine::Vector3 eye = player.GetCameraPosition();
    const float distance = Engine::Vector3::Distance(eye, target->transform().position());
    NoteRoundsFired(player, *target, distance);
    WatchTheBurst(*target);
    // It fires when the crosshair sits where it believes the target is, error and all, and no closer than the
    // target's own width allows; rounds already on their way that will finish it are not followed by more.
    const float offAim = Engine::Vector3::Angle(player.GetCameraForward(), Intended(aim - eye));
    const EnemyType type = target->EnemyType();
    const bool aircraft = IsAircraft(type);
    if (aircraft && missileReady && MissileCatches(type, distance) && _missileCoolDown <= 0 && offAim < MissileCone) {
        Press(input, "FireMissile");
        _missileCoolDown = 1.0f;
    }
    WeaponBase* weapon = player.CurrentWeapon();
    const bool canShoot = weapon && !weapon->IsReloading() && weapon->CurrentAmmo() > 0;
    const float width = player.WeaponType() == WeaponType::Cannon && BlastReaches(type) ? 2.0f : HalfWidth(type);
    const float within = std::clamp(std::atan2(width, distance) * RadToDeg, MinFireWithin, _profile.fireWithin);
    const float hp = target->health ? target->health->Hp() : 0;
    HoldFire(input, canShoot && distance < FireRange && offAim < within && !Doomed(*target, hp));
}

// Rounds leave the muzzle while fire is held; each one seen going out is on its way to the target.
void AutoplayBot::NoteRoundsFired(Player& player, EnemyBase& target, float distance) {
    WeaponBase* weapon = player.CurrentWeapon();
    const int ammo = weapon ? weapon->CurrentAmmo() : -1;
    const bool sameWeapon = player.WeaponType() == _lastWeapon;
    if (_firing && sameWeapon && _lastAmmo > ammo && ammo >= 0) {
        const float speed = std::max(1.0f, BulletSpeed(weapon));
        const float damage = player.WeaponType() == WeaponType::Cannon
                                 ? static_cast<float>(player.cannon.Get() ? player.cannon->BulletDamageValue : 0)
                                 : static_cast<float>(player.gun.Get() ? player.gun->BulletDamageValue : 0);
        const double lands = Engine::Time::GameTime() + distance / speed + RoundGrace;
        for (int i = ammo; i < _lastAmmo; ++i) _inFlight.push_back({&target, lands, damage});
        if (_burstHp < 0) _burstHp = target.health ? target.health->Hp() : 0;
        _burstLands = lands;
    }
    _lastAmmo = ammo;
    _lastWeapon = player.WeaponType();
}

float AutoplayBot::DamageOnTheWay(const EnemyBase& enemy) const {
    const double now = Engine::Time::GameTime();
    float damage = 0;
    for (const Round& round : _inFlight)
        if (round.lands > now && round.enemy.Get() == &enemy) damage += round.damage;
    return damage;
}

// Enough on its way to finish it, with one round to spare for a miss.
bool AutoplayBot::Doomed(const EnemyBase& enemy, float hp) const {
    if (_inFlight.empty()) return false;
    const float damage = DamageOnTheWay(enemy);
    if (damage <= 0) return false;
    float spare = 0;
    for (const Round& round : _inFlight)
        if (round.enemy.Get() == &enemy) spare = std::max(spare, round.damage);
    return damage >= hp + spare;
}

// A burst that has landed without taking any health went wide: like a person watching the tracers, it moves
// its aim toward the target for the next one.
void AutoplayBot::WatchTheBurst(EnemyBase& target) {
    const double now = Engine::Time::GameTime();
    std::erase_if(_inFlight, [now](const Round& r) { return r.lands <= now || !r.enemy.Get(); });
    if (_burstHp < 0 || now < _burstLands) return;
    const float hp = target.health ? target.health->Hp() : 0;
    if (hp >= _burstHp) {
        _errorScale = std::max(MinErrorScale, _errorScale * _profile.tracerCorrection);
        _aimError = _aimError * _profile.tracerCorrection;
    }
    _burstHp = -1;
}

// A person stops wasting time on a target the view cannot reach or the rounds cannot hit, and comes back later.
void AutoplayBot::NoteProgress(EnemyBase& target, float dt) {
    const float hp = target.health ? target.health->Hp() : 0;
    if (hp < _track.lastHp || _track.lastHp == 0) {
        _track.lastHp = hp;
        _track.fruitlessSeconds = 0;
        return;
    }
    _track.fruitlessSeconds += dt;
    if (_track.fruitlessSeconds < GiveUpSeconds) return;
    std::erase_if(_ignored, [](const Ignored& i) { return !i.enemy.Get() || Engine::Time::GameTime() >= i.until; });
    _ignored.push_back({&target, Engine::Time::GameTime() + IgnoreSeconds});
    _track = Track{};
}

bool AutoplayBot::IsIgnored(const EnemyBase& enemy) const {
    for (const Ignored& i : _ignored)
        if (i.enemy.Get() == &enemy && Engine::Time::GameTime() < i.until) return true;
    return false;
}

bool AutoplayBot::MissileReady(const Player& player) const {
    auto* launcher = player.antiaircraftMissileLauncher.Get();
    return launcher && launcher->IsCoolDown();
}

// A person looks the field over a few times a second, not on every frame: between two looks it stays on its
// target while that lives and is not yet finished by the rounds on their way, and a missile coming ready counts
// as a reason to look again.
EnemyBase* AutoplayBot::CurrentOrNextTarget(const Player& player, bool missileReady, float dt) {
    _lookAgainIn -= dt;
    EnemyBase* current = _track.enemy.Get();
    const bool currentAlive = current && !current->IsDead() && current->gameObject().activeInHierarchy();
    const bool finished =
        currentAlive && !_inFlight.empty() && Doomed(*current, current->health ? current->health->Hp() : 0);
    if (currentAlive && !finished && _lookAgainIn > 0 && missileReady == _missileReadyAtLook) return current;
    _lookAgainIn = LookOverSeconds;
    _missileReadyAtLook = missileReady;
    EnemyBase* next = ChooseTarget(player, missileReady);
    return next ? next : (currentAlive ? current : nullptr);
}

EnemyBase* AutoplayBot::ChooseTarget(const Player& player, bool missileReady) {
    _seen.clear();
    EnemyFactory* factory = EnemyFactory::Instance();
    if (!factory) return nullptr;
    EnemyBase* current = _track.enemy.Get();
    if (current && current->IsDead()) current = nullptr;
    for (EnemyBase* enemy : factory->GetEnemies(AllKinds())) {
        if (!enemy || enemy->IsDead() || !enemy->gameObject().activeInHierarchy()) continue;
        const float hp = enemy->health ? std::max(1.0f, enemy->health->Hp()) : 1.0f;
        _seen.push_back({enemy, enemy->transform().position(), hp, ExpectedHarm(*enemy), BlastReaches(enemy->EnemyType())});
    }
    _lookEye = player.GetCameraPosition();
    _lookForward = player.GetCameraForward();
    EnemyBase* best = nullptr;
    float bestThreat = 0;
    bool bestCannon = false;
    for (const Seen& seen : _seen) {
        if (IsIgnored(*seen.enemy) || Doomed(*seen.enemy, seen.hp)) continue;
        bool cannon = false;
        float threat = Threat(player, seen, missileReady, cannon);
        if (seen.enemy == current) threat *= 1.3f;  // it keeps to its target unless something clearly worse comes
        if (!best || threat > bestThreat) {
            best = seen.enemy;
            bestThreat = threat;
            bestCannon = cannon;
        }
    }
    _useCannon = bestCannon;
    return best;
}

// Threat: the harm a unit does per second of the time it takes to stop it, counting the turn and the reaction
// before the first shot, a weapon switch, and how well the chosen weapon hits at that range. Taking the most
// harm per second of work first is what keeps the most hit points at the position. A shell at a unit's feet
// counts everything its blast finishes there, so a knot of soldiers is worth a shell.
float AutoplayBot::Threat(const Player& player, const Seen& seen, bool missileReady, bool& cannon) const {
    EnemyBase& enemy = *seen.enemy;
    const EnemyType type = enemy.EnemyType();
    const Engine::Vector3 toEnemy = seen.position - _lookEye;
    const float distance = std::max(1.0f, toEnemy.Magnitude());
    const float offView = Engine::Vector3::Angle(_lookForward, toEnemy);
    const float aimSeconds = offView / _profile.turnRate + ReactionFor(offView);
    const float hp = seen.hp;
    float killSeconds;
    if (IsAircraft(type) && missileReady && MissileCatches(type, distance)) {
        auto* launcher = player.antiaircraftMissileLauncher.Get();
        const float missileDamage = launcher ? static_cast<float>(launcher->damageValue) : 0.0f;
        killSeconds = hp <= missileDamage ? 1.0f : 1.0f + (hp - missileDamage) / WeaponDamageRate(player, type, distance);
    } else {
        killSeconds = hp / WeaponDamageRate(player, type, distance);
    }
    const WeaponType wanted = NeedsCannon(type) ? WeaponType::Cannon : WeaponType::Gun;
    if (player.WeaponType() != wanted) killSeconds += SwitchPause;
    cannon = wanted == WeaponType::Cannon;
    const float threat = seen.harm / (aimSeconds + killSeconds);
    const Cannon* gun = player.cannon.Get();
    if (!_profile.shellsKnots || !seen.blastReaches || !gun || distance > BlastRange) return threat;
    float shellSeconds = std::max(gun->ActualCoolDownDuration(), distance / std::max(1.0f, gun->bulletSpeed));
    if (player.WeaponType() != WeaponType::Cannon) shellSeconds += SwitchPause;
    if (gun->IsReloading() || gun->CurrentAmmo() == 0) shellSeconds += gun->ActualReloadingDuration();
    const float blast = BlastHarm(seen) / (aimSeconds + shellSeconds);
    if (blast <= threat) return threat;
    cannon = true;
    return blast;
}

float AutoplayBot::BlastHarm(const Seen& centre) const {
    const Player* player = Player::Instance();
    const Cannon* gun = player ? player->cannon.Get() : nullptr;
    if (!gun || gun->BulletDamageRadius <= 0) return 0;
    const float radius = gun->BulletDamageRadius, damage = static_cast<float>(gun->BulletDamageValue);
    float harm = 0;
    for (const Seen& other : _seen) {
        if (!other.blastReaches) continue;
        const Engine::Vector3 apart = other.position - centre.position;
        const float squared = Engine::Vector3::Dot(apart, apart);
        if (squared >= radius * radius) continue;
        const float d = std::sqrt(squared);
        harm += other.harm * std::min(1.0f, damage * (1 - d / radius) / other.hp);
    }
    return harm;
}

// Damage per second the weapon it would use puts on such a target at that range: its rate of fire times the
// share of rounds that strike (fast aircraft and far targets are missed more).
float AutoplayBot::WeaponDamageRate(const Player& player, EnemyType type, float distance) const {
    float rate = 1;
    if (NeedsCannon(type)) {
        if (const Cannon* cannon = player.cannon.Get())
            rate = static_cast<float>(cannon->BulletDamageValue) / std::max(0.05f, cannon->ActualCoolDownDuration());
    } else if (const Gun* gun = player.gun.Get()) {
        rate = static_cast<float>(gun->BulletDamageValue) / std::max(0.02f, gun->ActualCoolDownDuration());
    }
    float hitShare = std::clamp(1.2f - distance / 150.0f, 0.2f, 0.9f);
    if (type == EnemyType::Plane || type == EnemyType::TransportPlane) hitShare *= 0.4f;
    if (type == EnemyType::Helicopter) hitShare *= 0.7f;
    return std::max(0.1f, rate * hitShare);
}

// A target next to the one just hit needs only a glance; one across the field a full reaction.
float AutoplayBot::ReactionFor(float offViewDegrees) const {
    return _profile.reactionDelay * std::clamp(offViewDegrees / 40.0f, 0.25f, 1.0f);
}

// Its eyes follow the target: the velocity comes from how far it moved since the last frame.
void AutoplayBot::UpdateTrack(const Player& player, EnemyBase* target, float dt) {
    if (!target) {
        _track = Track{};
        return;
    }
    const Engine::Vector3 position = target->transform().position();
    if (_track.enemy.Get() != target) {
        const float offViewDegrees =
            Engine::Vector3::Angle(player.GetCameraForward(), position - player.GetCameraPosition());
        _track.enemy = target;
        _track.lastPosition = position;
        _track.velocity = {};
        _track.lastHp = target->health ? target->health->Hp() : 0;
        _track.fruitlessSeconds = 0;
        std::uniform_real_distribution<float> jitter(0.7f, 1.3f);
        _reactionLeft = ReactionFor(offViewDegrees) * jitter(_random);
        _errorScale = 1;
        _burstHp = -1;
        DrawAimError();
        return;
    }
    _reactionLeft -= dt;
    if (dt <= 0) return;
    const Engine::Vector3 measured = (position - _track.lastPosition) * (1.0f / dt);
    _track.velocity = Engine::Vector3::Lerp(_track.velocity, measured, 0.25f);
    _track.lastPosition = position;
}

void AutoplayBot::DrawAimError() {
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::uniform_real_distribution<float> hold(0.4f, 1.0f);
    const float error = _profile.aimError * _errorScale;
    _aimError = {unit(_random) * error, unit(_random) * error * 0.6f};
    _errorLeft = hold(_random);
}

// The lead point: where the target will be when a round fired now gets there.
Engine::Vector3 AutoplayBot::AimPoint(const Player& player, EnemyBase& target) const {
    const Engine::Vector3 eye = player.GetCameraPosition();
    // A shell for the blast goes at the feet: short or long, it bursts on the ground next to them.
    const bool atFeet = player.WeaponType() == WeaponType::Cannon && (target.EnemyType() == EnemyType::Soldier);
    const float height = atFeet ? FeetHeight : AimHeight(target.EnemyType());
    const Engine::Vector3 centre = target.transform().position() + Engine::Vector3{0, height, 0};
    const float speed = std::max(1.0f, BulletSpeed(player.CurrentWeapon()));
    Engine::Vector3 point = centre;
    for (int i = 0; i < 3; ++i) {
        const float flight = Engine::Vector3::Distance(eye, point) / speed;
        point = centre + _track.velocity * (flight * _profile.leadFraction);
    }
    return point;
}

Engine::Vector3 AutoplayBot::Intended(Engine::Vector3 direction) const {
    return DirectionOf(YawPitchOf(direction) + _aimError);
}

void AutoplayBot::TurnToward(Player& player, Engine::InputService& input, Engine::Vector3 aimPoint, float dt) {
    const Engine::Vector2 wanted = YawPitchOf(aimPoint - player.GetCameraPosition()) + _aimError;
    const float dYaw = Engine::Mathf::DeltaAngle(player.BodyEulerAngleY(), wanted.x);
    const float dPitch = wanted.y - player.BodyEulerAngleX();
    const float step = _profile.turnRate * dt;
    // The turn slows as the aim closes in, as a thumb does, without overshooting.
    const float length = std::hypot(dYaw, dPitch);
    const float scale = length > step ? step / length : 1.0f;
    // Degrees to drag lengths (in heights of the drag area), then to pixels of that area on the screen; a
    // player's aim sensitivity and inverted aim are allowed for, as a person used to them would.
    if (!RefreshScreen()) return;
    const ControlOptions& aim = _aimOptions;
    const Engine::Vector2 heights{dYaw * scale / player.mouseControlEulerAngleYSpeed / aim.aimSensitivity,
                                  dPitch * scale / player.mouseControlEulerAngleXSpeed / aim.aimSensitivity *
                                      (aim.invertVerticalAim ? -1.0f : 1.0f)};
    DragAim(input, heights * _dragRect.height);
}

// The drag area's place on the screen and the aim options change only from the menus; a glance once a second
// keeps up with them without measuring the layout and reading the settings on every frame.
bool AutoplayBot::RefreshScreen() {
    Engine::RectTransform* rect = _dragArea.Get();
    if (rect && _screenGlanceLeft > 0) return true;
    if (!rect) {
        auto* area = Engine::Runtime::Current().FindObjectOfType<TouchMoveInput>();
        rect = area ? area->GetComponent<Engine::RectTransform>() : nullptr;
        _dragArea = rect;
        if (!rect) return false;
    }
    _dragRect = rect->ScreenRect();
    _aimOptions = ReadAimOptions();
    _screenGlanceLeft = ScreenGlanceSeconds;
    return true;
}

void AutoplayBot::DragAim(Engine::InputService& input, Engine::Vector2 pixels) {
    if (!RefreshScreen()) return;
    const Engine::Rect screen = _dragRect;
    // The thumb rests a little below the middle, clear of the crosshair and of the buttons along the edges.
    const Engine::Vector2 rest{screen.x + screen.width * 0.5f, screen.y + screen.height * 0.4f};
    const Engine::Rect reach{screen.x + screen.width * 0.2f, screen.y + screen.height * 0.15f, screen.width * 0.6f,
                             screen.height * 0.6f};
    if (_aimThumb && !reach.Contains(*_aimThumb + pixels)) {
        input.PointerUp(AimPointerId, *_aimThumb);
        _aimThumb.reset();
    }
    if (!_aimThumb) {
        input.PointerDown(AimPointerId, rest);
        _aimThumb = rest;
    }
    if (pixels.x == 0 && pixels.y == 0) return;
    *_aimThumb += pixels;
    input.PointerMove(AimPointerId, *_aimThumb);
}

void AutoplayBot::ChooseWeapon(Player& player, Engine::InputService& input, EnemyBase& target) {
    // Rounds that keep missing a soldier (behind a rock, say) give way to a shell that bursts next to him.
    const bool blastOut = !IsAircraft(target.EnemyType()) && _track.fruitlessSeconds >= BlastOutSeconds;
    const bool cannon = NeedsCannon(target.EnemyType()) || (_useCannon && BlastReaches(target.EnemyType()));
    const WeaponType wanted = cannon || blastOut ? WeaponType::Cannon : WeaponType::Gun;
    if (player.WeaponType() == wanted || _switchCoolDown > 0) return;
    Press(input, "SwitchWeapon");
    _switchCoolDown = SwitchPause;
}

void AutoplayBot::ReloadWhenIdle(Player& player, Engine::InputService& input, bool hasTarget) {
    WeaponBase* weapon = player.CurrentWeapon();
    if (!weapon || weapon->IsReloading()) return;
    const bool empty = weapon->CurrentAmmo() == 0;
    const bool low = weapon->CurrentAmmo() < weapon->ActualTotalAmmo() * LowAmmoShare;
    if (empty || (low && !hasTarget)) Press(input, "Reload");
}

}  // namespace Quellfort::Autoplay
