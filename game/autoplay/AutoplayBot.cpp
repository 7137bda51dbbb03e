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

bool IsAircraft(EnemyType type) {
    return type == EnemyType::Helicopter || type == EnemyType::Plane || type == EnemyType::TransportPlane;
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
            auto* truck = dynamic_cast<EnemyTruck*>(&enemy);
            return truck && truck->SurplusInnerEnemyCount() > 0 ? 1.0f : 0.15f;
        }
        case EnemyType::SoldierTroopship:
        case EnemyType::TankTroopship:
        case EnemyType::TruckTroopship: {
            auto* ship = dynamic_cast<EnemyTroopship*>(&enemy);
            return ship && ship->SurplusInnerEnemyCount() > 0 ? 1.2f : 0.15f;
        }
        case EnemyType::Helicopter: return 2.0f;
        case EnemyType::Plane: return 1.2f;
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
    _switchCoolDown = std::max(0.0f, _switchCoolDown - dt);
    _missileCoolDown = std::max(0.0f, _missileCoolDown - dt);
    const bool missileReady = MissileReady(player);
    EnemyBase* target = CurrentOrNextTarget(player, missileReady, dt);
    UpdateTrack(player, target, dt);
    ReloadWhenIdle(player, input, target != nullptr);
    if (!target || _reactionLeft > 0) {
        HoldFire(input, false);
        return;
    }
    NoteProgress(*target, dt);
    ChooseWeapon(player, input, *target);
    if ((_errorLeft -= dt) <= 0) DrawAimError();
    const Engine::Vector3 aim = AimPoint(player, *target);
    TurnToward(player, input, aim, dt);

    const Engine::Vector3 eye = player.GetCameraPosition();
    // It fires when the crosshair sits where it believes the target is, error and all.
    const float offAim = Engine::Vector3::Angle(player.GetCameraForward(), Intended(aim - eye));
    const float distance = Engine::Vector3::Distance(eye, target->transform().position());
    const bool aircraft = IsAircraft(target->EnemyType());
    if (aircraft && missileReady && _missileCoolDown <= 0 && offAim < MissileCone) {
        Press(input, "FireMissile");
        _missileCoolDown = 1.0f;
    }
    WeaponBase* weapon = player.CurrentWeapon();
    const bool canShoot = weapon && !weapon->IsReloading() && weapon->CurrentAmmo() > 0;
    HoldFire(input, canShoot && distance < FireRange && offAim < _profile.fireWithin);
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
// target while that lives, and a missile coming ready counts as a reason to look again.
EnemyBase* AutoplayBot::CurrentOrNextTarget(const Player& player, bool missileReady, float dt) {
    _lookAgainIn -= dt;
    EnemyBase* current = _track.enemy.Get();
    const bool currentAlive = current && !current->IsDead() && current->gameObject().activeInHierarchy();
    if (currentAlive && _lookAgainIn > 0 && missileReady == _missileReadyAtLook) return current;
    _lookAgainIn = LookOverSeconds;
    _missileReadyAtLook = missileReady;
    return ChooseTarget(player, missileReady);
}

EnemyBase* AutoplayBot::ChooseTarget(const Player& player, bool missileReady) const {
    EnemyFactory* factory = EnemyFactory::Instance();
    if (!factory) return nullptr;
    EnemyBase* current = _track.enemy.Get();
    if (current && current->IsDead()) current = nullptr;
    EnemyBase* best = nullptr;
    float bestThreat = 0;
    for (EnemyBase* enemy : factory->GetEnemies(AllKinds())) {
        if (!enemy || enemy->IsDead() || !enemy->gameObject().activeInHierarchy() || IsIgnored(*enemy)) continue;
        float threat = Threat(player, *enemy, missileReady);
        if (enemy == current) threat *= 1.3f;  // it keeps to its target unless something clearly worse comes
        if (!best || threat > bestThreat) {
            best = enemy;
            bestThreat = threat;
        }
    }
    return best;
}

// Threat: the harm a unit does per second of the time it takes to stop it, counting the turn and the reaction
// before the first shot, a weapon switch, and how well the chosen weapon hits at that range. Taking the most
// harm per second of work first is what keeps the most hit points at the position.
float AutoplayBot::Threat(const Player& player, EnemyBase& enemy, bool missileReady) const {
    const EnemyType type = enemy.EnemyType();
    const Engine::Vector3 eye = player.GetCameraPosition();
    const Engine::Vector3 toEnemy = enemy.transform().position() - eye;
    const float distance = std::max(1.0f, toEnemy.Magnitude());
    const float offView = Engine::Vector3::Angle(player.GetCameraForward(), toEnemy);
    const float aimSeconds = offView / _profile.turnRate + ReactionFor(offView);
    const float hp = enemy.health ? std::max(1.0f, enemy.health->Hp()) : 1.0f;
    float killSeconds;
    if (IsAircraft(type) && missileReady) {
        auto* launcher = player.antiaircraftMissileLauncher.Get();
        const float missileDamage = launcher ? static_cast<float>(launcher->damageValue) : 0.0f;
        killSeconds = hp <= missileDamage ? 1.0f : 1.0f + (hp - missileDamage) / WeaponDamageRate(player, type, distance);
    } else {
        killSeconds = hp / WeaponDamageRate(player, type, distance);
    }
    const WeaponType wanted = NeedsCannon(type) ? WeaponType::Cannon : WeaponType::Gun;
    if (player.WeaponType() != wanted) killSeconds += SwitchPause;
    return ExpectedHarm(enemy) / (aimSeconds + killSeconds);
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
        DrawAimError();
        return;
    }
    _reactionLeft -= dt;
    const Engine::Vector3 measured = (position - _track.lastPosition) * (1.0f / dt);
    _track.velocity = Engine::Vector3::Lerp(_track.velocity, measured, 0.25f);
    _track.lastPosition = position;
}

void AutoplayBot::DrawAimError() {
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::uniform_real_distribution<float> hold(0.4f, 1.0f);
    _aimError = {unit(_random) * _profile.aimError, unit(_random) * _profile.aimError * 0.6f};
    _errorLeft = hold(_random);
}

// The lead point: where the target will be when a round fired now gets there.
Engine::Vector3 AutoplayBot::AimPoint(const Player& player, EnemyBase& target) const {
    const Engine::Vector3 eye = player.GetCameraPosition();
    const Engine::Vector3 centre = target.transform().position() + Engine::Vector3{0, AimHeight(target.EnemyType()), 0};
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
    const ControlOptions aim = ReadAimOptions();
    const Engine::Vector2 heights{dYaw * scale / player.mouseControlEulerAngleYSpeed / aim.aimSensitivity,
                                  dPitch * scale / player.mouseControlEulerAngleXSpeed / aim.aimSensitivity *
                                      (aim.invertVerticalAim ? -1.0f : 1.0f)};
    auto* area = Engine::Runtime::Current().FindObjectOfType<TouchMoveInput>();
    auto* rect = area ? area->GetComponent<Engine::RectTransform>() : nullptr;
    if (!rect) return;
    DragAim(input, heights * rect->ScreenRect().height);
}

void AutoplayBot::DragAim(Engine::InputService& input, Engine::Vector2 pixels) {
    auto* area = Engine::Runtime::Current().FindObjectOfType<TouchMoveInput>();
    auto* rect = area ? area->GetComponent<Engine::RectTransform>() : nullptr;
    if (!rect) return;
    const Engine::Rect screen = rect->ScreenRect();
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
    const WeaponType wanted = NeedsCannon(target.EnemyType()) || blastOut ? WeaponType::Cannon : WeaponType::Gun;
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
