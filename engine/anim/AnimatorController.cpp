/*
 * Builds the graph of states, typed parameters and transitions that animators read, checking
 * names, types and ranges as they arrive. Names become indices at build time, so a state or
 * parameter has to be added before anything that refers to it. The state, parameter and transition
 * lists only grow, which keeps those indices valid. Adding a transition returns a builder that
 * edits the stored entry in place. Clips feed one shared part list, and each state carries a table
 * of curve indices laid out in that list's order.
 */
#include "engine/anim/AnimatorController.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/core/Log.h"

namespace Engine {

namespace {

// Shared by the controller and its builder, so every message starts with the controller's name.
// Being noreturn, it lets callers go on as if the failed check had held.
[[noreturn]] void Fail(const AnimatorController& c, const std::string& message) {
    throw std::logic_error(Log::Format("AnimatorController ", c.name(), ": ", message));
}

}  // namespace

const char* ParameterTypeName(AnimatorParameterType type) {
    switch (type) {
        case AnimatorParameterType::Bool: return "bool";
        case AnimatorParameterType::Int: return "int";
        case AnimatorParameterType::Float: return "float";
        case AnimatorParameterType::Trigger: return "trigger";
    }
    return "?";
}

AnimatorController::AnimatorController(std::string name) : _name(std::move(name)) {}

// Checks run before anything is stored, so a rejected state leaves the controller unchanged. The
// duplicate check also lets FindState stop at its first match.
AnimatorController& AnimatorController::AddState(AnimatorState state) {
    if (state.name.empty()) Fail(*this, "a state needs a name");
    if (FindState(state.name) >= 0) Fail(*this, Log::Format("duplicate state \"", state.name, "\""));
    // The negated comparison also catches NaN, which fails every comparison; infinity passes it
    // and needs the isfinite test.
    if (!(state.length > 0) || !std::isfinite(state.length))
        Fail(*this, Log::Format("state \"", state.name, "\" needs a positive length, got ", state.length));
    if (!(state.speed >= 0) || !std::isfinite(state.speed))
        Fail(*this, Log::Format("state \"", state.name, "\" needs a speed of 0 or more, got ", state.speed));
    // The clip is held back so that SetClip attaches it, which registers its parts and replaces
    // the length checked above with the clip's own.
    std::shared_ptr<const AnimationClip> clip = std::move(state.clip);
    state.clip = nullptr;
    _states.push_back(std::move(state));
    // Keeps one outgoing list per state at the same index as _states; AddTransitionBetween indexes
    // it by source state without a check.
    _transitionsFrom.emplace_back();
    ++_revision;
    if (_defaultState < 0) _defaultState = 0;
    // The name is passed as a view into the stored state, which stays valid because SetClip never
    // resizes _states.
    if (clip) SetClip(_states.back().name, std::move(clip));
    // A state without a clip skips SetClip but still needs a table as long as _clipParts, filled
    // with -1.
    MapPartCurves();
    return *this;
}

AnimatorController& AnimatorController::AddState(std::string name, float lengthSeconds, bool loop, float speed) {
    return AddState(AnimatorState{std::move(name), lengthSeconds, loop, speed, nullptr, {}});
}

AnimatorController& AnimatorController::SetDefaultState(std::string_view name) {
    _defaultState = RequireState(name);
    return *this;
}

// Replacing a clip leaves the old clip's part names in _clipParts, so positions already handed out
// keep their meaning.
AnimatorController& AnimatorController::SetClip(std::string_view state, std::shared_ptr<const AnimationClip> clip) {
    const int index = RequireState(state);
    if (!clip) Fail(*this, Log::Format("state \"", state, "\" given no clip"));
    for (const PartCurves& curves : clip->curves())
        if (std::find(_clipParts.begin(), _clipParts.end(), curves.part) == _clipParts.end())
            _clipParts.push_back(curves.part);
    AnimatorState& target = _states[static_cast<std::size_t>(index)];
    target.length = clip->length();
    target.clip = std::move(clip);
    // Has to follow both the new parts and the new clip: a longer part list means a longer table
    // for every state, not just this one.
    MapPartCurves();
    return *this;
}

// Rebuilds every state's table from scratch. With _clipParts {"hull", "turret"}, a state whose
// clip has only turret curves, at index 0, gets {-1, 0}, and a state without a clip gets {-1, -1}.
void AnimatorController::MapPartCurves() {
    for (AnimatorState& state : _states) {
        state.partCurves.assign(_clipParts.size(), -1);
        if (!state.clip) continue;
        for (std::size_t i = 0; i < _clipParts.size(); ++i) state.partCurves[i] = state.clip->FindPart(_clipParts[i]);
    }
}

AnimatorController& AnimatorController::AddBool(std::string name, bool defaultValue) {
    return AddParameter({std::move(name), AnimatorParameterType::Bool, defaultValue, 0, 0});
}

AnimatorController& AnimatorController::AddInt(std::string name, int defaultValue) {
    return AddParameter({std::move(name), AnimatorParameterType::Int, false, defaultValue, 0});
}

AnimatorController& AnimatorController::AddFloat(std::string name, float defaultValue) {
    return AddParameter({std::move(name), AnimatorParameterType::Float, false, 0, defaultValue});
}

AnimatorController& AnimatorController::AddTrigger(std::string name) {
    return AddParameter({std::move(name), AnimatorParameterType::Trigger, false, 0, 0});
}

// The typed Add methods all end here, so names are unique across types: a bool and a float cannot
// share one.
AnimatorController& AnimatorController::AddParameter(AnimatorParameter parameter) {
    if (parameter.name.empty()) Fail(*this, "a parameter needs a name");
    if (FindParameter(parameter.name) >= 0)
        Fail(*this, Log::Format("duplicate parameter \"", parameter.name, "\""));
    _parameters.push_back(std::move(parameter));
    ++_revision;
    return *this;
}

AnimatorTransitionBuilder AnimatorController::AddTransition(std::string_view from, std::string_view to) {
    return AddTransitionBetween(RequireState(from), RequireState(to));
}

AnimatorTransitionBuilder AnimatorController::AddAnyStateTransition(std::string_view to) {
    return AddTransitionBetween(AnimatorTransition::AnyState, RequireState(to));
}

// Stores the transition once and files its index under its source. Indices are appended, so each
// list keeps the order of adding, which is the order transitions are tried in.
AnimatorTransitionBuilder AnimatorController::AddTransitionBetween(int from, int to) {
    AnimatorTransition t;
    t.from = from;
    t.to = to;
    const int index = static_cast<int>(_transitions.size());
    _transitions.push_back(std::move(t));
    ++_revision;
    // AnyState is -1 and cannot index _transitionsFrom, hence the separate list.
    if (from == AnimatorTransition::AnyState)
        _anyStateTransitions.push_back(index);
    else
        _transitionsFrom[from].push_back(index);
    // The builder gets an index rather than a reference, because a later push_back may move the
    // transitions in memory.
    return AnimatorTransitionBuilder(*this, static_cast<std::size_t>(index));
}

int AnimatorController::FindState(std::string_view name) const {
    for (std::size_t i = 0; i < _states.size(); ++i)
        if (_states[i].name == name) return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindParameter(std::string_view name) const {
    for (std::size_t i = 0; i < _parameters.size(); ++i)
        if (_parameters[i].name == name) return static_cast<int>(i);
    return -1;
}

int AnimatorController::RequireState(std::string_view name) const {
    const int index = FindState(name);
    if (index < 0) Fail(*this, Log::Format("unknown state \"", name, "\""));
    return index;
}

// emplace reports whether the key was new, so one call both asks and records. The set is mutable
// because animators hold the controller as const.
bool AnimatorController::FirstWarningFor(std::string_view key) const {
    return _warned.emplace(key).second;
}

// Every edit goes through here, which is what moves the revision on. Use the returned reference
// before another transition is added, since that may reallocate the vector.
AnimatorTransition& AnimatorTransitionBuilder::transition() {
    ++_controller._revision;
    return _controller._transitions[_index];
}

// Resolves the name to the index a condition stores, and insists on the exact type: an int
// parameter is refused by WhenFloat, with no conversion.
int AnimatorTransitionBuilder::RequireParameter(std::string_view parameter, AnimatorParameterType type) const {
    const int index = _controller.FindParameter(parameter);
    if (index < 0) Fail(_controller, Log::Format("unknown parameter \"", parameter, "\" in a condition"));
    const AnimatorParameterType actual = _controller._parameters[index].type;
    if (actual != type)
        Fail(_controller, Log::Format("parameter \"", parameter, "\" is a ", ParameterTypeName(actual), ", not a ",
                                      ParameterTypeName(type)));
    return index;
}

// RequireParameter runs before transition(), so a bad name or type throws with the conditions and
// revision untouched. Repeated calls add conditions that must all hold; they do not replace
// earlier ones.
AnimatorTransitionBuilder& AnimatorTransitionBuilder::WhenBool(std::string_view parameter, bool value) {
    AnimatorCondition c;
    c.parameter = RequireParameter(parameter, AnimatorParameterType::Bool);
    c.boolValue = value;
    transition().conditions.push_back(c);
    return *this;
}

AnimatorTransitionBuilder& AnimatorTransitionBuilder::WhenInt(std::string_view parameter, AnimatorCompare compare,
                                                              int value) {
    AnimatorCondition c;
    c.parameter = RequireParameter(parameter, AnimatorParameterType::Int);
    c.compare = compare;
    c.intValue = value;
    transition().conditions.push_back(c);
    return *this;
}

AnimatorTransitionBuilder& AnimatorTransitionBuilder::WhenFloat(std::string_view parameter,
                                                                AnimatorCompare compare, float value) {
    // Exact equality is unreliable for floats, so Equals and NotEqual are turned away here, before
    // the parameter is even looked up.
    if (compare != AnimatorCompare::Greater && compare != AnimatorCompare::Less)
        Fail(_controller, Log::Format("float parameter \"", parameter, "\" compares only with Greater or Less"));
    AnimatorCondition c;
    c.parameter = RequireParameter(parameter, AnimatorParameterType::Float);
    c.compare = compare;
    c.floatValue = value;
    transition().conditions.push_back(c);
    return *this;
}

AnimatorTransitionBuilder& AnimatorTransitionBuilder::WhenTrigger(std::string_view parameter) {
    AnimatorCondition c;
    c.parameter = RequireParameter(parameter, AnimatorParameterType::Trigger);
    transition().conditions.push_back(c);
    return *this;
}

// The time counts in plays of the source state: 1.5 is accepted for a looping state and throws for
// a non-looping one.
AnimatorTransitionBuilder& AnimatorTransitionBuilder::ExitTime(float normalizedTime) {
    AnimatorTransition& t = transition();
    // Must come before the _states lookup below, where AnyState (-1) would be out of range.
    if (t.from == AnimatorTransition::AnyState)
        Fail(_controller, "an any-state transition cannot have an exit time");
    if (!(normalizedTime >= 0) || !std::isfinite(normalizedTime))
        Fail(_controller, Log::Format("exit time must be 0 or more, got ", normalizedTime));
    const AnimatorState& from = _controller._states[t.from];
    // A non-looping state holds at 1, so a later exit time would never be reached.
    if (!from.loop && normalizedTime > 1)
        Fail(_controller, Log::Format("exit time ", normalizedTime, " is past the end of non-looping state \"",
                                      from.name, "\""));
    t.exitTime = normalizedTime;
    return *this;
}

AnimatorTransitionBuilder& AnimatorTransitionBuilder::Duration(float seconds) {
    if (!(seconds >= 0) || !std::isfinite(seconds))
        Fail(_controller, Log::Format("transition duration must be 0 or more, got ", seconds));
    transition().duration = seconds;
    return *this;
}

AnimatorTransitionBuilder& AnimatorTransitionBuilder::CanTransitionToSelf(bool value) {
    transition().canTransitionToSelf = value;
    return *this;
}

}  // namespace Engine
