#pragma once
// The autoplay bot: plays the battle the way a person at the position would, through the same input a person
// has. It drags the view (offsets into GameInput, as the drag area produces them), holds and presses the named
// virtual buttons with its own source, and taps the dialogs' buttons with pointer presses at their screen
// rectangles. It sees what a player sees: the enemies on the field, the camera, the weapon and missile state
// the HUD shows. A skill in [0, 1] sets how fast it turns, how late it reacts and how far its aim strays; its
// randomness comes from its own seeded source, so a battle with the same seeds repeats exactly.
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Weak.h"
#include "engine/math/Vector.h"
#include "game/core/EnemyType.h"
#include "engine/ui/Rect.h"
#include "game/enemies/EnemyBase.h"
#include "game/progression/ControlOptions.h"
#include "game/player/WeaponType.h"

namespace Quellfort {
class Player;
}  // namespace Quellfort

namespace Engine {
class InputService;
class RectTransform;
}  // namespace Engine

namespace Quellfort::Autoplay {

// How the bot answers the continue offer: watch the rewarded video and go on, or give up.
enum class ContinueAnswer { Watch, GiveUp };

// How the bot answers the result dialog: the next stage (or the same one again when there is no next), or back to
// the main menu ("返回主菜单"), as a campaign through the menus does.
enum class ResultAnswer { NextStage, BackToMenu };

// Name of the setting that picks the continue answer: "watch" (the default) or "giveup".
inline constexpr const char* ContinueSetting = "AutoplayContinue";

// Defines the bot's settings with their defaults (safe to call again).
void DefineAutoplaySettings();
// The answer the settings ask for; an unknown value reads as watching.
ContinueAnswer ContinueAnswerFromSettings();

// What a skill in [0, 1] makes of the bot's hands and eyes.
struct SkillProfile {
    float turnRate = 0;        // degrees per second the view may turn
    float reactionDelay = 0;   // seconds from seeing a new target (or dialog) to acting on it
    float aimError = 0;        // degrees the aim point strays from the true lead point
    float fireWithin = 0;      // degrees between the view and the aim point below which it fires
    float leadFraction = 0;    // share of the target's motion it leads by (1: the full lead)
    float tracerCorrection = 1;  // what a burst seen going wide leaves of its aim error (1: it learns nothing)
    bool shellsKnots = false;    // sends a shell at soldiers standing close together

    static SkillProfile FromSkill(float skill);
};

class AutoplayBot {
public:
    static constexpr float DefaultSkill = 0.8f;
    static constexpr int PointerId = 11;     // the finger the bot taps with
    static constexpr int AimPointerId = 12;  // the thumb it aims with, dragging on the drag area

    // The bot's own random seed for a battle's seed: it follows the battle's, apart from the game's source.
    static std::uint64_t SeedFor(std::uint64_t battleSeed) { return battleSeed * 0x9E3779B97F4A7C15ull + 0x5EEDull; }

    AutoplayBot(float skill, std::uint64_t seed, ContinueAnswer answer = ContinueAnswer::Watch,
                ResultAnswer resultAnswer = ResultAnswer::NextStage);

    // One frame of play: called before every frame of the battle (BattleRunOptions::beforeFrame).
    void operator()() { Tick(); }
    void Tick();

    float skill() const { return _skill; }
    // How many times it answered each dialog (for summaries and tests).
    int continueAnswers() const { return _continueAnswers; }

private:
    struct Track {
        Engine::Weak<EnemyBase> enemy;
        Engine::Vector3 lastPosition;
        Engine::Vector3 velocity;
        float lastHp = 0;
        float fruitlessSeconds = 0;  // time spent on it without taking any of its health
    };
    // A target it gave up on (out of reach of the view, or behind cover) and until when it leaves it alone.
    struct Ignored {
        Engine::Weak<EnemyBase> enemy;
        double until = 0;
    };

    float FrameSeconds() const;
    void ReleasePressedButtons(Engine::InputService& input);
    void Press(Engine::InputService& input, const char* button);
    void HoldFire(Engine::InputService& input, bool hold);

    bool AnswerDialogs(Engine::InputService& input, float dt);
    bool TapChild(Engine::InputService& input, Engine::GameObject& dialog, const char* childName);
    bool TapObject(Engine::InputService& input, Engine::GameObject& button);
    void FinishTap(Engine::InputService& input);

    // A round on its way to an enemy, as the tracer shows it: what it can take off and when it gets there.
    struct Round {
        Engine::Weak<EnemyBase> enemy;
        double lands = 0;
        float damage = 0;
    };
    // What one look over the field gives: the enemies in play and where they stand.
    struct Seen {
        EnemyBase* enemy;
        Engine::Vector3 position;
        float hp;
        float harm;
        bool blastReaches;
    };

    void Play(Player& player, Engine::InputService& input, float dt);
    EnemyBase* CurrentOrNextTarget(const Player& player, bool missileReady, float dt);
    EnemyBase* ChooseTarget(const Player& player, bool missileReady);
    float Threat(const Player& player, const Seen& seen, bool missileReady, bool& cannon) const;
    // Harm per second of a shell aimed at `centre`'s feet: every unit the blast would finish there.
    float BlastHarm(const Seen& centre) const;
    void NoteRoundsFired(Player& player, EnemyBase& target, float distance);
    // Damage on its way to the enemy that will have landed within the next moment.
    float DamageOnTheWay(const EnemyBase& enemy) const;
    bool Doomed(const EnemyBase& enemy, float hp) const;
    void WatchTheBurst(EnemyBase& target);
    float WeaponDamageRate(const Player& player, EnemyType type, float distance) const;
    float ReactionFor(float offViewDegrees) const;
    void UpdateTrack(const Player& player, EnemyBase* target, float dt);
    Engine::Vector3 AimPoint(const Player& player, EnemyBase& target) const;
    // The direction it means to look along: the true one with its aim error added.
    Engine::Vector3 Intended(Engine::Vector3 direction) const;
    void TurnToward(Player& player, Engine::InputService& input, Engine::Vector3 aimPoint, float dt);
    // Drags the aiming thumb by `pixels` on the drag area, lifting it and putting it back near the middle when
    // the drag would run off the area, as a thumb does.
    void DragAim(Engine::InputService& input, Engine::Vector2 pixels);
    void ChooseWeapon(Player& player, Engine::InputService& input, EnemyBase& target);
    void ReloadWhenIdle(Player& player, Engine::InputService& input, bool hasTarget);
    bool MissileReady(const Player& player) const;
    void DrawAimError();

    // The drag area's rectangle on the screen and the player's aim options, as last seen; false without the area.
    bool RefreshScreen();
    Engine::Weak<Engine::RectTransform> _dragArea;
    Engine::Rect _dragRect;
    ControlOptions _aimOptions;
    float _screenGlanceLeft = 0;  // seconds of frames before it looks at them again
    float _skill;
    SkillProfile _profile;
    ContinueAnswer _answer;
    ResultAnswer _resultAnswer;
    std::mt19937_64 _random;

    void NoteProgress(EnemyBase& target, float dt);
    bool IsIgnored(const EnemyBase& enemy) const;

    Track _track;
    std::vector<Ignored> _ignored;
    std::vector<Seen> _seen;        // the last look over the field
    Engine::Vector3 _lookEye, _lookForward;  // where the view was at that look
    std::vector<Round> _inFlight;   // its rounds still on their way
    bool _useCannon = false;        // the last look chose the cannon for the target
    int _lastAmmo = -1;             // the active weapon's rounds on the last frame
    WeaponType _lastWeapon = WeaponType::Gun;
    float _burstHp = -1;            // the target's health when the burst now flying began (-1: none)
    double _burstLands = 0;         // when the last round of that burst gets there
    float _errorScale = 1;          // shrinks each time it sees a burst go wide of the same target
    float _reactionLeft = 0;   // seconds before it acts on the current target
    float _lookAgainIn = 0;    // seconds before it looks the field over again
    bool _missileReadyAtLook = false;
    float _errorLeft = 0;      // seconds before the aim error is drawn again
    Engine::Vector2 _aimError; // yaw and pitch error in degrees
    float _switchCoolDown = 0; // seconds before another weapon switch is pressed
    float _missileCoolDown = 0;
    bool _firing = false;
    bool _pressedThisFrame = false;
    std::string _pressed[3];
    int _pressedCount = 0;

    // Dialog taps: the dialog object seen, how long it has been seen, whether a finger is down.
    Engine::Weak<Engine::GameObject> _dialogSeen;
    float _dialogSeenSeconds = 0;
    bool _dialogAnswered = false;
    std::optional<Engine::Vector2> _fingerDown;
    std::optional<Engine::Vector2> _aimThumb;  // where the aiming thumb is while it touches the drag area
    int _continueAnswers = 0;
    int _resultAnswers = 0;
};

}  // namespace Quellfort::Autoplay
