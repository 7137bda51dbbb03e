// Building controllers: mistakes surface as exceptions while the template is built.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "engine/anim/AnimatorController.h"

namespace Engine::Testing {
namespace {

// Walk (looping), Die (non-looping), the bool "Dead" and the int "DeathNum".
AnimatorController SoldierLike() {
    // Walk loops and Die does not, which the exit-time cases rely on: a value past 1 is accepted
    // on the first and refused on the second.
    AnimatorController c("Soldier");
    c.AddState("Walk", 1.0f, true).AddState("Die", 1.0f, false).AddBool("Dead").AddInt("DeathNum");
    return c;
}

TEST(AnimatorController, BuildingMistakesThrow) {
    struct Case {
        const char* what;
        std::function<void(AnimatorController&)> build;
    };
    // Parameter names are shared across types, so adding a trigger "Dead" clashes with the bool of
    // that name. The float case adds "Aim" first so that the comparison is the one thing wrong
    // with its condition.
    const Case cases[] = {
        {"duplicate state", [](auto& c) { c.AddState("Walk", 1.0f); }},
        {"zero length", [](auto& c) { c.AddState("Idle", 0.0f); }},
        {"negative state speed", [](auto& c) { c.AddState("Idle", 1.0f, true, -1.0f); }},
        {"duplicate parameter", [](auto& c) { c.AddTrigger("Dead"); }},
        {"unknown default state", [](auto& c) { c.SetDefaultState("Idle"); }},
        {"transition to an unknown state", [](auto& c) { c.AddTransition("Walk", "Idle"); }},
        {"transition from an unknown state", [](auto& c) { c.AddTransition("Idle", "Walk"); }},
        {"condition on an unknown parameter", [](auto& c) { c.AddTransition("Walk", "Die").WhenBool("Arrived", true); }},
        {"bool condition on an int", [](auto& c) { c.AddTransition("Walk", "Die").WhenBool("DeathNum", true); }},
        {"trigger condition on a bool", [](auto& c) { c.AddAnyStateTransition("Die").WhenTrigger("Dead"); }},
        {"float compared for equality",
         [](auto& c) { c.AddFloat("Aim").AddTransition("Walk", "Die").WhenFloat("Aim", AnimatorCompare::Equals, 1); }},
        {"exit time on an any-state transition", [](auto& c) { c.AddAnyStateTransition("Die").ExitTime(0.5f); }},
        {"exit time past a non-looping end", [](auto& c) { c.AddTransition("Die", "Walk").ExitTime(1.5f); }},
        {"negative duration", [](auto& c) { c.AddTransition("Walk", "Die").Duration(-0.1f); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // A build may have added a state, parameter or transition before it throws, so every case
        // starts from a controller of its own.
        AnimatorController c = SoldierLike();
        EXPECT_THROW(k.build(c), std::logic_error);
    }
    // The same settings where they make sense: a looping state may be left after several plays.
    AnimatorController c = SoldierLike();
    // 2.5 is half-way through the third play of Walk. A duration of 0 is valid, while the -0.1
    // above is refused.
    EXPECT_NO_THROW(c.AddTransition("Walk", "Die").ExitTime(2.5f).Duration(0));
    // 1.0 is the very end of the non-looping Die and still allowed; 1.5 throws.
    EXPECT_NO_THROW(c.AddTransition("Die", "Walk").ExitTime(1.0f));
}

}  // namespace
}  // namespace Engine::Testing
