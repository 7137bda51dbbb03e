/*
 * Runs a controller's state machine for one object and turns the playing states into placements of
 * its parts. Update passes control to Step, which advances times and tries transitions, then to
 * ApplyPose, which samples the clips, and last to RaiseNotices. Code that changes state only
 * queues notices, so handlers run once states and times agree. Parameter setters share _values
 * with the transition tests and bump _valuesVersion, which tells TryTransitions whether an earlier
 * fruitless search still stands. Part bindings follow one controller's part list, so SetController
 * drops them and the next pose binds again.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace Engine {

namespace {

// Float steps such as 1/60 s rarely add up to an exact boundary; this much slack (in normalised time and in
// seconds) keeps a crossfade or an exit time from slipping one frame late on rounding.
constexpr float Slack = 1e-5f;

// How many exit points lie at or before normalised time t: e, e + 1, e + 2, ... for an exit time below 1,
// only e itself for a later one.
int ExitPointsUpTo(float t, float exitTime) {
    // With exit time 0.5, t = 2.6 counts 3 points (0.5, 1.5, 2.5): floor(2.1) + 1. At t = 0.4 the
    // count is 0.
    if (t + Slack < exitTime) return 0;
    if (exitTime >= 1) return 1;
    return static_cast<int>(std::floor(t + Slack - exitTime)) + 1;
}

bool Compare(int value, AnimatorCompare compare, int threshold) {
    switch (compare) {
        case AnimatorCompare::Equals: return value == threshold;
        case AnimatorCompare::NotEqual: return value != threshold;
        case AnimatorCompare::Greater: return value > threshold;
        case AnimatorCompare::Less: return value < threshold;
    }
    return false;
}

// Gives the name getters something to return by reference when no state is playing; being static,
// the string outlives the call.
const std::string& NoName() {
    static const std::string empty;
    return empty;
}

}  // namespace

// Needs no owning object yet: the reset neither logs nor looks at the hierarchy, and parts are
// bound at the first pose.
Animator::Animator(std::shared_ptr<const AnimatorController> controller) { SetController(std::move(controller)); }

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    _controller = std::move(controller);
    // The remembered search holds a state index and a revision, and the part slots follow
    // clipParts(); both mean something only for the controller they were taken from.
    _quiet = {};
    _parts.clear();
    _partsBound = false;
    ResetToDefault();
}

void Animator::ResetToDefault() {
    _values.clear();
    // Values change here without MutableValueAt, so the version must be bumped by hand or
    // TryTransitions could trust a search made with the old values.
    ++_valuesVersion;
    _notices.clear();
    _current = {};
    _next = {};
    _transition = -1;
    _crossfadeElapsed = 0;
    _entryPending = false;
    if (!_controller) return;
    for (const AnimatorParameter& p : _controller->parameters())
        _values.push_back({p.defaultBool, p.defaultInt, p.defaultFloat});
    // Without a default state _current.state stays -1, and Update does nothing until Play names a
    // state.
    if (_controller->defaultState() < 0) return;
    _current.state = _controller->defaultState();
    _entryPending = true;
}

// ---- parameters ----

void Animator::SetBool(std::string_view name, bool value) {
    if (int i = ParameterIndex(name, AnimatorParameterType::Bool); i >= 0) MutableValueAt(i).boolValue = value;
}

void Animator::SetInteger(std::string_view name, int value) {
    if (int i = ParameterIndex(name, AnimatorParameterType::Int); i >= 0) MutableValueAt(i).intValue = value;
}

void Animator::SetFloat(std::string_view name, float value) {
    if (int i = ParameterIndex(name, AnimatorParameterType::Float); i >= 0) MutableValueAt(i).floatValue = value;
}

void Animator::SetTrigger(std::string_view name) {
    if (int i = ParameterIndex(name, AnimatorParameterType::Trigger); i >= 0) MutableValueAt(i).boolValue = true;
}

void Animator::ResetTrigger(std::string_view name) {
    if (int i = ParameterIndex(name, AnimatorParameterType::Trigger); i >= 0) MutableValueAt(i).boolValue = false;
}

bool Animator::GetBool(std::string_view name) const {
    const int i = ParameterIndex(name, AnimatorParameterType::Bool);
    return i >= 0 && ValueAt(i).boolValue;
}

int Animator::GetInteger(std::string_view name) const {
    const int i = ParameterIndex(name, AnimatorParameterType::Int);
    return i >= 0 ? ValueAt(i).intValue : 0;
}

float Animator::GetFloat(std::string_view name) const {
    const int i = ParameterIndex(name, AnimatorParameterType::Float);
    return i >= 0 ? ValueAt(i).floatValue : 0.0f;
}

bool Animator::GetTrigger(std::string_view name) const {
    const int i = ParameterIndex(name, AnimatorParameterType::Trigger);
    return i >= 0 && ValueAt(i).boolValue;
}

// Shared gate of all getters and setters: an index comes back only if both name and type match, so
// a refused setter never reaches MutableValueAt and leaves the values and their version alone.
int Animator::ParameterIndex(std::string_view name, AnimatorParameterType type) const {
    if (!HasController()) return -1;
    const int index = _controller->FindParameter(name);
    if (index < 0) {
        if (FirstWarning("parameter", name))
            Log::Warning(Log::Format(Describe(), ": unknown parameter \"", name, "\""));
        return -1;
    }
    const AnimatorParameterType actual = _controller->parameters()[index].type;
    if (actual != type) {
        // The requested type is the kind of the warning, so one name misused as two different
        // types is reported once for each.
        if (FirstWarning(ParameterTypeName(type), name))
            Log::Warning(Log::Format(Describe(), ": parameter \"", name, "\" is a ", ParameterTypeName(actual), ", not a ",
                                     ParameterTypeName(type)));
        return -1;
    }
    return index;
}

// A controller that gained parameters after this animator took it reads their defaults until they are set.
Animator::ParameterValue Animator::ValueAt(int parameter) const {
    if (static_cast<std::size_t>(parameter) < _values.size()) return _values[parameter];
    const AnimatorParameter& p = _controller->parameters()[parameter];
    return {p.defaultBool, p.defaultInt, p.defaultFloat};
}

// Counts as a change even if the caller stores the value already there. Missing slots up to the
// controller's present parameter count are filled with defaults first, so the index is in range.
// The reference holds only until _values next grows or is cleared.
Animator::ParameterValue& Animator::MutableValueAt(int parameter) {
    ++_valuesVersion;
    const auto& parameters = _controller->parameters();
    for (std::size_t i = _values.size(); i < parameters.size(); ++i)
        _values.push_back({parameters[i].defaultBool, parameters[i].defaultInt, parameters[i].defaultFloat});
    return _values[parameter];
}

// ---- states ----

void Animator::Play(std::string_view state, float normalizedTime) {
    const int index = StateIndex(state);
    if (index < 0) return;
    _next = {};
    _transition = -1;
    _crossfadeElapsed = 0;
    // A default entry not yet announced is dropped, so listeners hear of the state played here and
    // not of one that was never advanced.
    _entryPending = false;
    // The order of arguments makes a NaN start 0. A looping state may start at 2.25, while a
    // non-looping one asked for 3 starts at 1 and reports its finish in the next Update.
    float start = std::max(0.0f, normalizedTime);
    if (!StateAt(index).loop) start = std::min(start, 1.0f);
    Enter(_current, index, start);
    // Handlers run before Play returns, but the pose is not written here; that waits for the next
    // Update or an explicit ApplyPose.
    RaiseNotices();
}

int Animator::StateIndex(std::string_view name) const {
    if (!HasController()) return -1;
    const int index = _controller->FindState(name);
    if (index < 0 && FirstWarning("state", name))
        Log::Warning(Log::Format(Describe(), ": unknown state \"", name, "\""));
    return index;
}

const std::string& Animator::currentStateName() const {
    return _controller && _current.state >= 0 ? StateAt(_current.state).name : NoName();
}

const std::string& Animator::nextStateName() const {
    return IsInTransition() ? StateAt(_next.state).name : NoName();
}

float Animator::transitionProgress() const {
    if (!IsInTransition()) return 0.0f;
    // Fire begins a crossfade only for a duration above 0, which is why the division has no zero
    // check.
    const float duration = _controller->transitions()[_transition].duration;
    return std::clamp(_crossfadeElapsed / duration, 0.0f, 1.0f);
}

// Adds instead of choosing, because a state can crossfade into itself: at progress 0.25 it gets
// 0.75 + 0.25 = 1, whereas two different states get 0.75 and 0.25.
float Animator::StateWeight(std::string_view state) const {
    const int index = StateIndex(state);
    if (index < 0) return 0.0f;
    const float progress = transitionProgress();
    float weight = 0;
    if (_current.state == index) weight += 1.0f - progress;
    if (IsInTransition() && _next.state == index) weight += progress;
    return weight;
}

void Animator::SetSpeed(float speed) { _speed = std::max(0.0f, speed); }  // NaN reads as 0 too

// ---- frame ----

void Animator::OnEnable() {
    // The first enable finds _wasDisabled false, so a state or parameter set before it survives.
    if (_wasDisabled && !_keepStateOnDisable) ResetToDefault();
    _wasDisabled = false;
}

void Animator::OnDisable() { _wasDisabled = true; }

void Animator::Update() {
    if (!_controller || _current.state < 0) return;
    // Queued ahead of Step so that the default state's entry is heard before any finish or
    // transition the same Update produces.
    if (_entryPending) {
        _entryPending = false;
        _notices.push_back({Notice::Entered, _current.state});
    }
    const float frame = _updateMode == AnimatorUpdateMode::UnscaledTime ? Time::UnscaledDeltaTime()
                                                                        : Time::DeltaTime();
    Step(frame * _speed);
    if (_cullingMode == AnimatorCullingMode::AlwaysAnimate || Runtime::Current().framesDrawn()) ApplyPose();
    RaiseNotices();
}

// ---- poses ----

namespace {

// Searches a child's whole subtree before its next sibling, so a match deep under the first child
// wins over a direct second child of the same name.
GameObject* FindDescendant(const Transform& parent, const std::string& name) {
    for (int i = 0; i < parent.childCount(); ++i) {
        Transform& child = parent.GetChild(i);
        if (child.gameObject().name() == name) return &child.gameObject();
        if (GameObject* deeper = FindDescendant(child, name)) return deeper;
    }
    return nullptr;
}

}  // namespace

void Animator::BindParts() {
    _partsBound = true;
    // Fresh bindings hold no computed pose, so the stored inputs must not be taken as a match.
    _posed = false;
    _parts.clear();
    for (const std::string& name : _controller->clipParts()) {
        GameObject* part = FindDescendant(transform(), name);
        if (!part) {
            if (FirstWarning("part", name))
                Log::Warning(Log::Format(Describe(), ": no part \"", name, "\" to animate"));
            // An empty slot keeps _parts in step with clipParts(): the same index later selects
            // the entry in each state's partCurves.
            _parts.push_back({});
            continue;
        }
        PartBinding binding;
        binding.object = Weak<GameObject>(part);
        binding.restPosition = part->transform().localPosition();
        binding.restRotation = part->transform().localRotation();
        _parts.push_back(binding);
    }
}

// The state must have a clip; callers check. With a 2 s clip, normalised time 1.25 gives 0.25 × 2
// = 0.5 s when looping and 2 s when not.
float Animator::ClipTime(const Playing& playing) const {
    const AnimatorState& state = StateAt(playing.state);
    const float length = state.clip->length();
    if (!state.loop) return std::clamp(playing.time, 0.0f, 1.0f) * length;
    return (playing.time - std::floor(playing.time)) * length;
}

namespace {

// Bit for bit: a pose recomputed from the same inputs is the same, and a Transform that still holds what was
// written has not been moved by anyone else.
template <typename T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

}  // namespace

bool Animator::PoseInputs::operator==(const PoseInputs& o) const {
    return current == o.current && currentClip == o.currentClip && SameBits(currentTime, o.currentTime) &&
           next == o.next && nextClip == o.nextClip && SameBits(nextTime, o.nextTime) &&
           SameBits(progress, o.progress);
}

// Without a clip the clip time stays 0, so a clipless state yields equal inputs frame after frame
// and its pose is not computed again.
Animator::PoseInputs Animator::CurrentPoseInputs() const {
    PoseInputs inputs;
    inputs.current = _current.state;
    inputs.currentClip = StateAt(_current.state).clip.get();
    if (inputs.currentClip) inputs.currentTime = ClipTime(_current);
    if (IsInTransition()) {
        inputs.next = _next.state;
        inputs.nextClip = StateAt(_next.state).clip.get();
        if (inputs.nextClip) inputs.nextTime = ClipTime(_next);
        inputs.progress = transitionProgress();
    }
    return inputs;
}

// Writes over `position` and `rotation` what the state's clip keys for the part at `clipTime`.
void Animator::SampleState(const AnimatorState& state, float clipTime, std::size_t part, Vector3& position,
                           Quaternion& rotation, KeyCursor& cursor) {
    // Leaves both outputs untouched when the state has no curves for this part, so the caller must
    // fill them with the rest placement first.
    if (!state.clip || part >= state.partCurves.size() || state.partCurves[part] < 0) return;
    state.clip->SampleInto(state.partCurves[part], clipTime, position, rotation, cursor);
}

void Animator::ComputePose(const PoseInputs& inputs, const AnimatorState& current, const AnimatorState* next,
                           std::size_t part, PartBinding& binding) const {
    // Both sides of a blend start from rest, so a part keyed by only one state fades to or from
    // rest: x = 2 in the current state, unkeyed in the next with rest 0, gives 1.5 at progress
    // 0.25.
    Vector3 position = binding.restPosition;
    Quaternion rotation = binding.restRotation;
    SampleState(current, inputs.currentTime, part, position, rotation, binding.currentKeys);
    if (next) {
        Vector3 nextPosition = binding.restPosition;
        Quaternion nextRotation = binding.restRotation;
        SampleState(*next, inputs.nextTime, part, nextPosition, nextRotation, binding.nextKeys);
        // The unclamped form is enough because transitionProgress already limits progress to 0..1.
        position = Vector3::LerpUnclamped(position, nextPosition, inputs.progress);
        rotation = Quaternion::Lerp(rotation, nextRotation, inputs.progress);
    }
    binding.posePosition = position;
    binding.poseRotation = rotation;
    binding.posed = true;
}

// Every part is written every time (a Transform given the placement it holds stays as it is, so a part another
// hand moved takes its pose again); the pose itself is computed again only when its inputs changed.
void Animator::ApplyPose() {
    if (!_controller || _current.state < 0 || _controller->clipParts().empty()) return;
    if (!_partsBound) BindParts();
    const PoseInputs inputs = CurrentPoseInputs();
    // Must be compared before the next line overwrites the stored inputs.
    const bool sameInputs = _posed && inputs == _poseInputs;
    _poseInputs = inputs;
    _posed = true;
    const AnimatorState& current = StateAt(inputs.current);
    const AnimatorState* next = inputs.next >= 0 ? &StateAt(inputs.next) : nullptr;
    for (std::size_t i = 0; i < _parts.size(); ++i) {
        PartBinding& binding = _parts[i];
        GameObject* part = binding.object.Get();
        if (!part) continue;
        if (!sameInputs || !binding.posed) ComputePose(inputs, current, next, i, binding);
        part->transform().SetLocalPositionAndRotation(binding.posePosition, binding.poseRotation);
    }
}

// The second test is made afresh because AdvanceCrossfade may just have ended the crossfade; the
// new current state then gets its transitions tried in the same step. A state entered here starts
// moving in the next step.
void Animator::Step(float deltaTime) {
    AdvancePlaying(_current, deltaTime);
    if (IsInTransition()) {
        AdvancePlaying(_next, deltaTime);
        AdvanceCrossfade(deltaTime);
    }
    if (!IsInTransition()) TryTransitions();
}

void Animator::AdvancePlaying(Playing& playing, float deltaTime) {
    const AnimatorState& state = StateAt(playing.state);
    playing.previousTime = playing.time;
    // A step of 0.1 s at state speed 2 and length 4 adds 0.05.
    playing.time += deltaTime * state.speed / state.length;
    if (state.loop || playing.time + Slack < 1.0f) return;
    playing.time = 1.0f;
    // The state is pinned to 1 again on each later step, so this flag, cleared by Enter, is what
    // keeps the finish to one notice per entry.
    if (playing.finishRaised) return;
    playing.finishRaised = true;
    _notices.push_back({Notice::Finished, playing.state});
}

void Animator::AdvanceCrossfade(float deltaTime) {
    _crossfadeElapsed += deltaTime;
    if (_crossfadeElapsed + Slack < _controller->transitions()[_transition].duration) return;
    // The whole record moves over, so the destination keeps the time it gained while fading in,
    // and a finish it already reported is not reported again. Exit points it passed in earlier
    // steps of the crossfade are gone: a loop with exit time 0.5 that is at 0.8 by now waits for
    // 1.5.
    _current = _next;
    _next = {};
    _transition = -1;
    _crossfadeElapsed = 0;
}

// Conditions depend only on the parameter values and the controller, so without exit times (which depend on the
// state's time) a state that fired nothing fires nothing until a value or the controller changes.
void Animator::TryTransitions() {
    if (_quiet.valid && _quiet.state == _current.state && _quiet.values == _valuesVersion &&
        _quiet.controllerRevision == _controller->revision())
        return;
    bool timed = false;
    for (int index : _controller->anyStateTransitions()) {
        if (TryTransition(index)) return;
        // One exit time among the transitions tried is enough to rule out skipping later searches,
        // even if its conditions failed.
        timed = timed || _controller->transitions()[index].exitTime.has_value();
    }
    for (int index : _controller->TransitionsFrom(_current.state)) {
        if (TryTransition(index)) return;
        timed = timed || _controller->transitions()[index].exitTime.has_value();
    }
    _quiet = {!timed, _current.state, _valuesVersion, _controller->revision()};
}

bool Animator::TryTransition(int index) {
    const AnimatorTransition& t = _controller->transitions()[index];
    // Without this an any-state transition whose condition stays true would restart its own
    // destination again and again.
    if (t.from == AnimatorTransition::AnyState && !t.canTransitionToSelf && t.to == _current.state) return false;
    if (!ExitTimeReached(t) || !ConditionsHold(t)) return false;
    Fire(index);
    return true;
}

// An empty condition list holds, so such a transition depends on its exit time alone, or fires at
// the first try if it has none.
bool Animator::ConditionsHold(const AnimatorTransition& t) const {
    return std::all_of(t.conditions.begin(), t.conditions.end(),
                       [this](const AnimatorCondition& c) { return ConditionHolds(c); });
}

// A trigger has to be set, whereas a Bool condition can also ask for false. Float tests are strict
// in both directions, so a value equal to the threshold passes neither.
bool Animator::ConditionHolds(const AnimatorCondition& c) const {
    const ParameterValue value = ValueAt(c.parameter);
    switch (_controller->parameters()[c.parameter].type) {
        case AnimatorParameterType::Bool: return value.boolValue == c.boolValue;
        case AnimatorParameterType::Trigger: return value.boolValue;
        case AnimatorParameterType::Int: return Compare(value.intValue, c.compare, c.intValue);
        case AnimatorParameterType::Float:
            return c.compare == AnimatorCompare::Greater ? value.floatValue > c.floatValue
                                                         : value.floatValue < c.floatValue;
    }
    return false;
}

bool Animator::ExitTimeReached(const AnimatorTransition& t) const {
    if (!t.exitTime) return true;
    const float exitTime = *t.exitTime;
    if (!StateAt(_current.state).loop) return _current.time + Slack >= exitTime;
    // Passing is a rise in the count: for exit time 0.5, going from 1.45 to 1.55 raises it from 1
    // to 2, and going on to 1.6 leaves it at 2.
    return ExitPointsUpTo(_current.time, exitTime) > ExitPointsUpTo(_current.previousTime, exitTime);
}

void Animator::Fire(int index) {
    const AnimatorTransition& t = _controller->transitions()[index];
    // Triggers are used up when the transition starts, not when its crossfade ends, so setting one
    // again during the crossfade keeps it for a later transition.
    for (const AnimatorCondition& c : t.conditions)
        if (_controller->parameters()[c.parameter].type == AnimatorParameterType::Trigger)
            MutableValueAt(c.parameter).boolValue = false;
    if (t.duration <= 0) {
        Enter(_current, t.to, 0);
        return;
    }
    _transition = index;
    _crossfadeElapsed = 0;
    Enter(_next, t.to, 0);
}

void Animator::Enter(Playing& playing, int state, float normalizedTime) {
    playing.state = state;
    playing.time = normalizedTime;
    // Equal times mean that exit points at or before the start do not count as passed: a loop
    // entered at 0.7 with exit time 0.5 first passes it at 1.5.
    playing.previousTime = normalizedTime;
    playing.finishRaised = false;
    _notices.push_back({Notice::Entered, state});
}

// Handlers may call Play, set parameters or swap the controller; they see a consistent state, and the names
// come from the controller the notices were queued under.
void Animator::RaiseNotices() {
    if (_notices.empty()) return;
    const std::shared_ptr<const AnimatorController> queuedUnder = _controller;
    std::vector<PendingNotice> batch;
    // Taking the queue first lets a handler call Play: its notice goes into the emptied queue and
    // is raised at once, ahead of what remains in this batch.
    batch.swap(_notices);
    for (const PendingNotice& notice : batch) {
        const std::string& name = queuedUnder->states()[notice.state].name;
        (notice.kind == Notice::Entered ? stateEntered : stateFinished).Raise(name);
    }
    batch.clear();
    if (_notices.empty()) _notices.swap(batch);  // keep the storage for the next frame
}

// ---- warnings ----

bool Animator::HasController() const {
    if (_controller) return true;
    if (!_warnedNoController) {
        _warnedNoController = true;
        Log::Warning(Log::Format("Animator on '", gameObject().name(), "' has no controller"));
    }
    return false;
}

// Requires a controller, which callers have checked. The kind is part of the key, as in
// "state:Run", so a state and a part with the same name are reported separately.
bool Animator::FirstWarning(std::string_view kind, std::string_view name) const {
    return _controller->FirstWarningFor(Log::Format(kind, ':', name));
}

std::string Animator::Describe() const {
    return Log::Format("Animator on '", gameObject().name(), "' (", _controller->name(), ")");
}

}  // namespace Engine
