#pragma once
// The definition an Animator plays: named states of one layer, typed parameters and the transitions between
// states. Scene builders build one controller in code and share it (as shared_ptr<const>) among every animator
// of a template. Building mistakes (a duplicate name, a transition to a state that does not exist, a condition
// on a missing parameter or on one of another type) throw std::logic_error at once, so they surface when the
// template is built rather than as a silent animation that never plays.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/anim/AnimationClip.h"

namespace Engine {

struct AnimatorState {
    std::string name;
    float length = 1.0f;  // seconds of one play at speed 1
    bool loop = false;    // a looping state repeats; a non-looping one holds its end (normalised time 1)
    float speed = 1.0f;   // multiplies the animator's own speed for this state; not negative
    // The motion the state plays, or none (the parts keep their rest pose in this state).
    std::shared_ptr<const AnimationClip> clip;
    // For each name of the controller's clipParts(): the index of its curves in `clip`, -1 when it has none.
    std::vector<int> partCurves;
};

enum class AnimatorParameterType { Bool, Int, Float, Trigger };
// "bool", "int", "float" or "trigger", for messages.
const char* ParameterTypeName(AnimatorParameterType type);

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Bool;
    bool defaultBool = false;  // bools and triggers (a trigger is normally unset at start)
    int defaultInt = 0;
    float defaultFloat = 0;
};

enum class AnimatorCompare { Equals, NotEqual, Greater, Less };

// One test of a transition. Bools compare with Equals, ints with any comparison, floats with Greater or Less;
// a trigger condition holds while its trigger is set.
struct AnimatorCondition {
    int parameter = -1;  // index into the controller's parameters
    AnimatorCompare compare = AnimatorCompare::Equals;
    bool boolValue = true;
    int intValue = 0;
    float floatValue = 0;
};

struct AnimatorTransition {
    static constexpr int AnyState = -1;

    int from = AnyState;  // index of the source state, or AnyState
    int to = 0;           // index of the destination state
    std::vector<AnimatorCondition> conditions;  // all must hold
    // Normalised time of the source state from which the transition may fire (see Animator.h).
    std::optional<float> exitTime;
    float duration = 0;                // crossfade in seconds; 0 switches at once
    bool canTransitionToSelf = false;  // any-state transitions only: may fire while already in `to`
};

class AnimatorController;

// Adds conditions and settings to the transition just added; every call returns the builder for chaining.
class AnimatorTransitionBuilder {
public:
    AnimatorTransitionBuilder(AnimatorController& controller, std::size_t index)
        : _controller(controller), _index(index) {}

    AnimatorTransitionBuilder& WhenBool(std::string_view parameter, bool value);
    AnimatorTransitionBuilder& WhenInt(std::string_view parameter, AnimatorCompare compare, int value);
    AnimatorTransitionBuilder& WhenFloat(std::string_view parameter, AnimatorCompare compare, float value);
    AnimatorTransitionBuilder& WhenTrigger(std::string_view parameter);
    AnimatorTransitionBuilder& ExitTime(float normalizedTime);
    AnimatorTransitionBuilder& Duration(float seconds);
    AnimatorTransitionBuilder& CanTransitionToSelf(bool value = true);

private:
    AnimatorTransition& transition();
    int RequireParameter(std::string_view parameter, AnimatorParameterType type) const;

    AnimatorController& _controller;
    std::size_t _index;
};

class AnimatorController {
public:
    explicit AnimatorController(std::string name = "AnimatorController");

    const std::string& name() const { return _name; }

    // States. The first state added is the default state unless SetDefaultState names another.
    AnimatorController& AddState(AnimatorState state);
    AnimatorController& AddState(std::string name, float lengthSeconds, bool loop = false, float speed = 1.0f);
    AnimatorController& SetDefaultState(std::string_view name);
    // The clip `state` plays; the state's length becomes the clip's. An unknown state or a null clip throws.
    AnimatorController& SetClip(std::string_view state, std::shared_ptr<const AnimationClip> clip);

    AnimatorController& AddBool(std::string name, bool defaultValue = false);
    AnimatorController& AddInt(std::string name, int defaultValue = 0);
    AnimatorController& AddFloat(std::string name, float defaultValue = 0);
    AnimatorController& AddTrigger(std::string name);

    // Transitions are tried in the order added, any-state transitions before those of the current state.
    // Add the states and parameters a transition names before the transition.
    AnimatorTransitionBuilder AddTransition(std::string_view from, std::string_view to);
    AnimatorTransitionBuilder AddAnyStateTransition(std::string_view to);

    // Lookups; -1 when there is no such name.
    int FindState(std::string_view name) const;
    int FindParameter(std::string_view name) const;

    const std::vector<AnimatorState>& states() const { return _states; }
    const std::vector<AnimatorParameter>& parameters() const { return _parameters; }
    const std::vector<AnimatorTransition>& transitions() const { return _transitions; }
    // Indices into transitions(): the any-state ones, and those leaving each state.
    const std::vector<int>& anyStateTransitions() const { return _anyStateTransitions; }
    const std::vector<int>& TransitionsFrom(int state) const { return _transitionsFrom.at(state); }
    int defaultState() const { return _defaultState; }
    // Every part name any state's clip moves, in the order first seen; animators bind these to their
    // descendants.
    const std::vector<std::string>& clipParts() const { return _clipParts; }

    // True the first time it is asked about `key`: animators warn once per controller and name, so a typo in a
    // template shared by many objects is logged once rather than once per object.
    bool FirstWarningFor(std::string_view key) const;

    // Changes whenever a state, parameter, transition or condition is added or a transition's settings change:
    // what an animator concluded from the transitions holds while it stays the same.
    std::uint64_t revision() const { return _revision; }

private:
    friend class AnimatorTransitionBuilder;

    int RequireState(std::string_view name) const;
    AnimatorController& AddParameter(AnimatorParameter parameter);
    void MapPartCurves();
    AnimatorTransitionBuilder AddTransitionBetween(int from, int to);

    std::string _name;
    std::vector<AnimatorState> _states;
    std::vector<AnimatorParameter> _parameters;
    std::vector<AnimatorTransition> _transitions;
    std::vector<int> _anyStateTransitions;
    std::vector<std::vector<int>> _transitionsFrom;
    int _defaultState = -1;
    std::vector<std::string> _clipParts;
    mutable std::unordered_set<std::string> _warned;
    std::uint64_t _revision = 0;
};

}  // namespace Engine
