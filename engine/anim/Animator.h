#pragma once
// Plays an AnimatorController on one object: the current state's normalised time, the parameters, and the
// transitions they fire, including crossfades during which two states play with weights that sum to 1.
//
// Each Update (game time by default, unscaled real time for UI that must move while the game is paused):
//   1. Both playing states advance: normalised time += dt × animator speed × state speed / state length.
//      A looping state goes on past 1 (1.5 = half-way through its second play); a non-looping one stops at 1
//      and raises `stateFinished` once.
//   2. A running crossfade advances by dt × animator speed; when its duration has passed the next state
//      becomes the current one. A crossfade is never interrupted.
//   3. Without a running crossfade, the transitions are tried (any-state ones first, then the current
//      state's, each in the order added) and the first whose conditions all hold fires; it resets the
//      triggers it tests. At most one transition fires per Update. The destination is entered at normalised
//      time 0 and `stateEntered` is raised when the crossfade starts (at once for a duration of 0).
//
// Exit time: from a non-looping state the transition may fire once the state's normalised time has reached
// the exit time (it stays possible while the state holds its end). From a looping state an exit time below 1
// is a point in every play (exit 0.5 may fire at 0.5, 1.5, 2.5, ... and only in the Update that passes it);
// an exit time of 1 or more is passed once.
//
// Poses: when the controller's states have clips (AnimationClip.h), each Update ends by writing the pose of the
// playing state into the local position and rotation of the parts the clips name, the descendants of the
// animator's object found by name (depth first) when it first poses. During a crossfade the two states' poses
// blend by their weights. A looping state plays its clip again and again, a non-looping one holds its last
// frame. What a part's clip does not key (and every part, in a state without a clip) takes the rest placement
// the part had when it was bound. A part name no descendant has is a warning, once per controller.
//
// Unknown parameter or state names are logged as a warning once per controller and name and otherwise
// ignored (getters return false, 0 or 0.0). A freshly set or reset controller enters its default state; its
// `stateEntered` is raised in the next Update so listeners added before the first frame hear it.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Weak.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"

namespace Engine {

enum class AnimatorUpdateMode {
    GameTime,      // scaled frame time: freezes while the time scale is 0
    UnscaledTime,  // real frame time: for UI animations that play while the game is paused
};

// Whether the animator writes its pose while the runtime draws no frames (Runtime::framesDrawn).
enum class AnimatorCullingMode {
    AlwaysAnimate,  // every Update writes the pose
    // States, times, transitions, events and parameters run as always, but the parts' placements are written only
    // in drawn frames (the first drawn frame writes the current pose). Only for models whose animated parts no
    // collider rides on and no game code reads.
    CullPosesWhenNotDrawn,
};

class Animator : public Component {
public:
    explicit Animator(std::shared_ptr<const AnimatorController> controller = nullptr);

    // Replaces the controller and starts over in its default state with default parameters.
    void SetController(std::shared_ptr<const AnimatorController> controller);
    const AnimatorController* controller() const { return _controller.get(); }

    void SetBool(std::string_view name, bool value);
    void SetInteger(std::string_view name, int value);
    void SetFloat(std::string_view name, float value);
    // A trigger stays set until a transition that tests it fires, or until ResetTrigger.
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool GetBool(std::string_view name) const;
    int GetInteger(std::string_view name) const;
    float GetFloat(std::string_view name) const;
    bool GetTrigger(std::string_view name) const;

    // Jumps to `state` at once (ending any crossfade) and raises `stateEntered`; re-enters the current state
    // when it is named. An unknown state is a warning and changes nothing.
    void Play(std::string_view state, float normalizedTime = 0);
    // Back to the default state with default parameters.
    void ResetToDefault();

    // The state playing at full weight, or the source of a running crossfade. Empty without a controller.
    const std::string& currentStateName() const;
    bool IsName(std::string_view state) const { return currentStateName() == state; }
    float currentStateNormalizedTime() const { return _current.time; }

    bool IsInTransition() const { return _next.state >= 0; }
    // The destination of the running crossfade; empty and 0 outside a crossfade.
    const std::string& nextStateName() const;
    float nextStateNormalizedTime() const { return IsInTransition() ? _next.time : 0.0f; }
    // 0 at the start of a crossfade, 1 at its end; 0 outside a crossfade.
    float transitionProgress() const;
    // Blend weight of a state: 1 for the current state outside a crossfade, 1 − progress and progress for the
    // source and destination during one, 0 for states not playing.
    float StateWeight(std::string_view state) const;

    // Multiplies every state's playback and crossfade speed; not negative.
    float speed() const { return _speed; }
    void SetSpeed(float speed);
    AnimatorUpdateMode updateMode() const { return _updateMode; }
    void SetUpdateMode(AnimatorUpdateMode mode) { _updateMode = mode; }
    AnimatorCullingMode cullingMode() const { return _cullingMode; }
    void SetCullingMode(AnimatorCullingMode mode) { _cullingMode = mode; }
    // Off by default: an object that is deactivated and activated again starts over in the default state,
    // so a reused pop-up plays its opening again. On: it resumes where it stopped.
    bool keepStateOnDisable() const { return _keepStateOnDisable; }
    void SetKeepStateOnDisable(bool keep) { _keepStateOnDisable = keep; }

    // Writes the pose of the playing states into the bound parts now (Update does it after every advance).
    void ApplyPose();

    Event<const std::string&> stateEntered;   // the name of the state that began playing
    Event<const std::string&> stateFinished;  // the name of a non-looping state that reached its end

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    struct Playing {
        int state = -1;
        float time = 0;          // normalised time now
        float previousTime = 0;  // normalised time before the last advance
        bool finishRaised = false;
    };
    struct ParameterValue {
        bool boolValue = false;
        int intValue = 0;
        float floatValue = 0;
    };
    struct PartBinding {
        Weak<GameObject> object;  // empty when no descendant has the name, or it was destroyed
        Vector3 restPosition;
        Quaternion restRotation;
        // The last pose computed for the part (reused while the pose's inputs stay the same).
        bool posed = false;
        Vector3 posePosition;
        Quaternion poseRotation;
        // Where the current and the next state's clips last found their keys for this part.
        KeyCursor currentKeys;
        KeyCursor nextKeys;
    };
    // What a pose is computed from: the playing states, their clips and clip times, the crossfade's progress.
    struct PoseInputs {
        int current = -1;
        const AnimationClip* currentClip = nullptr;
        float currentTime = 0;
        int next = -1;
        const AnimationClip* nextClip = nullptr;
        float nextTime = 0;
        float progress = 0;
        bool operator==(const PoseInputs&) const;
    };
    enum class Notice { Entered, Finished };
    struct PendingNotice {
        Notice kind;
        int state;
    };

    void Step(float deltaTime);
    void AdvancePlaying(Playing& playing, float deltaTime);
    void AdvanceCrossfade(float deltaTime);
    void TryTransitions();
    bool TryTransition(int index);
    bool ConditionsHold(const AnimatorTransition& t) const;
    bool ConditionHolds(const AnimatorCondition& c) const;
    bool ExitTimeReached(const AnimatorTransition& t) const;
    void Fire(int index);
    void Enter(Playing& playing, int state, float normalizedTime);
    void RaiseNotices();
    void BindParts();
    // Seconds into the clip of `playing` (wrapped for a looping state, held at the end otherwise).
    float ClipTime(const Playing& playing) const;
    PoseInputs CurrentPoseInputs() const;
    void ComputePose(const PoseInputs& inputs, const AnimatorState& current, const AnimatorState* next,
                     std::size_t part, PartBinding& binding) const;
    static void SampleState(const AnimatorState& state, float clipTime, std::size_t part, Vector3& position,
                            Quaternion& rotation, KeyCursor& cursor);
    const AnimatorState& StateAt(int index) const { return _controller->states()[index]; }

    // Index of parameter `name` if it exists with `type`; -1 (after a warning) otherwise.
    int ParameterIndex(std::string_view name, AnimatorParameterType type) const;
    // Index of state `name`; -1 (after a warning) when there is none.
    int StateIndex(std::string_view name) const;
    ParameterValue ValueAt(int parameter) const;
    ParameterValue& MutableValueAt(int parameter);
    // True unless this controller has already warned about this kind of mistake with `name`.
    bool FirstWarning(std::string_view kind, std::string_view name) const;
    std::string Describe() const;  // "Animator on 'object' (controller)" for messages
    bool HasController() const;

    std::shared_ptr<const AnimatorController> _controller;
    std::vector<ParameterValue> _values;
    Playing _current;
    Playing _next;  // state -1 outside a crossfade
    int _transition = -1;
    float _crossfadeElapsed = 0;
    bool _entryPending = false;  // the default state's entry is yet to be announced
    bool _wasDisabled = false;
    float _speed = 1.0f;
    AnimatorUpdateMode _updateMode = AnimatorUpdateMode::GameTime;
    bool _keepStateOnDisable = false;
    AnimatorCullingMode _cullingMode = AnimatorCullingMode::AlwaysAnimate;
    std::vector<PartBinding> _parts;  // one per name of the controller's clipParts(), once bound
    bool _partsBound = false;
    PoseInputs _poseInputs;  // those of the last ApplyPose
    bool _posed = false;     // _poseInputs is set
    std::vector<PendingNotice> _notices;  // queued while the state changes, raised once it is consistent
    // The last TryTransitions found none to fire from `state` with these parameter values and this controller,
    // and none of those it tried waits for an exit time: until one of them changes, none fires.
    struct Quiet {
        bool valid = false;
        int state = -1;
        std::uint64_t values = 0;
        std::uint64_t controllerRevision = 0;
    };
    Quiet _quiet;
    std::uint64_t _valuesVersion = 0;  // changes with every write of a parameter value
    mutable bool _warnedNoController = false;
};

}  // namespace Engine
