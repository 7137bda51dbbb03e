#pragma once
// A navigation agent: walks its object over the navigation mesh to a destination while the other agents of the
// NavigationService steer around it and keep their distance. The service moves the object in the frame's update
// phase (after Update); it owns the object's position, so move an agent elsewhere with Warp.
//
// On enable the agent is put on the nearest point of the mesh (within NavMesh::snapExtents); one enabled off the
// mesh logs a warning and stands still until it is warped onto the mesh. One enabled before the mesh is baked
// is placed by the bake. Disabling the agent drops its path.
#include "engine/core/Component.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"
#include "engine/nav/NavMesh.h"

struct dtCrowdAgent;

namespace Engine {

class NavigationService;

namespace NavDetail {
// The last answers of the heading turn's three costly steps, each with the exact input it came from: a
// walking agent's velocity changes only once a crowd step and its heading settles, so most frames ask the
// same again.
struct HeadingMemo {
    Vector3 velocity{0, 0, 0};  // the velocity whose heading is velocityYaw
    float velocityYaw = 0;
    Quaternion rotation{0, 0, 0, 0};  // the rotation whose heading is rotationYaw
    float rotationYaw = 0;
    bool rotationHeadingKnown = false;
    float turnDegrees = 0;  // the angle about world up that turn is the rotation of
    Quaternion turn = Quaternion::identity();
};
}  // namespace NavDetail

class NavAgent : public Component {
public:
    // Tuning; the service reads it every frame.
    float speed = 3.5f;             // top speed, metres per second
    float acceleration = 8.0f;      // metres per second squared
    float angularSpeed = 120.0f;    // turning speed with updateRotation, degrees per second
    float stoppingDistance = 0.0f;  // the agent halts once its remaining path is no longer than this
    float radius = 0.5f;            // how far other agents keep from its centre
    float height = 2.0f;
    // While the agent moves, turn the object's heading toward its velocity at angularSpeed.
    bool updateRotation = true;
    // With updateRotation: also stand the object upright (its up axis on world up). Off: only the heading
    // (rotation about world up) changes and any tilt set by other code is kept.
    bool updateUpAxis = true;

    // Plans the path at once (there is never a pending path). An unreachable destination gives a partial path
    // to the reachable point nearest to it. False, with nothing changed, when the agent is off the mesh or no
    // mesh lies within NavMesh::snapExtents of `destination`.
    bool SetDestination(Vector3 destination);
    // The last accepted destination, as it was asked for; the agent's position when it has none.
    Vector3 destination() const;
    // Forgets the path; the agent slows down at its acceleration.
    void ResetPath();

    // A stopped agent halts at once and holds its place (others steer around it); it keeps its path and
    // walks on along it when no longer stopped.
    bool isStopped() const { return _stopped; }
    void SetStopped(bool stopped);

    Vector3 velocity() const;
    // Replaces the current velocity; the agent steers on from it (zero: it halts now and starts again from
    // rest unless stopped).
    void SetVelocity(Vector3 velocity);

    // Length of the path still ahead (to its end, which a partial path places short of the destination);
    // 0 without a path.
    float remainingDistance() const;
    bool pathPending() const { return false; }
    // True from an accepted destination until ResetPath, Warp or disabling; arriving keeps the path.
    bool hasPath() const { return _hasPath; }
    NavPathStatus pathStatus() const { return _hasPath ? _path.status : NavPathStatus::Invalid; }
    Vector3 pathEndPosition() const;
    // The remaining path fell to stoppingDistance and the agent halted there; cleared by a new destination.
    bool hasArrived() const { return _arrived; }

    // Moves the agent to the mesh point nearest to `position` and drops its path; false (nothing changed)
    // when no mesh is near.
    bool Warp(Vector3 position);
    bool isOnNavMesh() const { return _crowdIndex >= 0; }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class NavigationService;

    struct AppliedTuning {
        float speed = -1, acceleration = -1, radius = -1, height = -1;
        unsigned char updateFlags = 0;  // what the crowd does for it each step
        bool operator==(const AppliedTuning&) const = default;
    };

    AppliedTuning CurrentTuning(unsigned char updateFlags) const {
        return {speed, acceleration, radius, height, updateFlags};
    }
    void ForgetPath();

    NavigationService* _service = nullptr;
    int _crowdIndex = -1;
    dtCrowdAgent* _crowdAgent = nullptr;  // the crowd's agent at _crowdIndex
    AppliedTuning _applied;
    bool _hasPath = false;
    bool _stopped = false;
    bool _arrived = false;
    Vector3 _destination;
    NavPolygonPath _path;
    Vector3 _holdPosition;        // where a stopped or arrived agent stands
    Vector3 _holdPlacement;       // that point on the ground, where its object stands
    Vector3 _stepStart;           // where the crowd's last step began
    Vector3 _stepStartPlacement;  // the ground points where it began and ended
    Vector3 _stepEndPlacement;
    Vector3 _shown;               // where its object was last placed
    float _heldRemaining = 0;     // the remaining distance while it stands
    NavDetail::HeadingMemo _heading;
};

}  // namespace Engine
