/*
 * Connects an agent to the NavigationService while enabled and forwards movement requests to it.
 * The _service pointer is set on enable and cleared on disable; while it is null, requests either
 * fail or change only the agent's own fields, and queries return a resting value. The service is a
 * friend and can work on the private state directly.
 */
#include "engine/nav/NavAgent.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/nav/NavigationService.h"

namespace Engine {

void NavAgent::OnEnable() {
    _service = Runtime::Current().GetService<NavigationService>();
    if (!_service) {
        Log::Warning(Log::Format("NavAgent '", gameObject().name(), "': the runtime has no NavigationService"));
        return;
    }
    _service->Register(*this);
}

void NavAgent::OnDisable() {
    if (_service) _service->Unregister(*this);
    _service = nullptr;
}

// Leaves _destination and _stopped alone; destination() checks _hasPath first, so the old target
// is not reported.
void NavAgent::ForgetPath() {
    _hasPath = false;
    _arrived = false;
    _path = NavPolygonPath{};
    _heldRemaining = 0;
}

bool NavAgent::SetDestination(Vector3 destination) {
    return _service && _service->SetDestination(*this, destination);
}

Vector3 NavAgent::destination() const {
    if (_hasPath) return _destination;
    return gameObject().transform().position();
}

void NavAgent::ResetPath() {
    if (_service)
        _service->ResetPath(*this);
    else
        ForgetPath();
}

void NavAgent::SetStopped(bool stopped) {
    if (_service)
        _service->SetStopped(*this, stopped);
    else
        _stopped = stopped;
}

Vector3 NavAgent::velocity() const { return _service ? _service->Velocity(*this) : Vector3::zero(); }

// Without a service the request is dropped, not kept for the next enable.
void NavAgent::SetVelocity(Vector3 velocity) {
    if (_service) _service->SetVelocity(*this, velocity);
}

float NavAgent::remainingDistance() const { return _service ? _service->RemainingDistance(*this) : 0.0f; }

Vector3 NavAgent::pathEndPosition() const {
    if (_hasPath) return _path.end;
    return gameObject().transform().position();
}

bool NavAgent::Warp(Vector3 position) { return _service && _service->Warp(*this, position); }

}  // namespace Engine
