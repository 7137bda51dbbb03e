/*
 * Passes a component's enable changes and routines to the current runtime, naming the component as
 * the routines' owner.
 */
#include "engine/core/Component.h"

#include <typeinfo>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace Engine {

// The token is shared, so whoever still holds it can see that the component is gone.
Component::~Component() { _life->alive = false; }

void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled) return;
    _enabled = enabled;
    Runtime::Current().Refresh(*this);
}

RoutineHandle Component::StartRoutine(Routine routine) {
    // `_gameObject` is null until the component is attached, so a constructor must not start
    // routines.
    if (_destroyed || !_gameObject->activeInHierarchy()) {
        Log::Warning(Log::Format("routine not started: ", TypeName(), " on '", _gameObject->name(),
                                 "' is inactive or destroyed"));
        return {};
    }
    return Runtime::Current().routines.Start(std::move(routine), this);
}

void Component::StopRoutine(const RoutineHandle& handle) {
    if (handle.State() && handle.State()->owner == this) Runtime::Current().routines.Stop(handle.State());
}

void Component::StopAllRoutines() { Runtime::Current().routines.StopAllOwnedBy(this); }

std::string Component::TypeName() const { return ReadableTypeName(typeid(*this)); }

}  // namespace Engine
