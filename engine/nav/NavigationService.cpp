#include "engine/nav/NavigationService.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

#include "engine/core/Log.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavVectors.h"
#include "engine/platform/Files.h"

namespace Engine {

using NavDetail::Load;
using NavDetail::Store;

namespace {

// Rounding slack when the game's time catches up with the crowd's.
constexpr double kStepSlack = 1e-6;
// An agent with no stopping distance arrives this close to the end of its path (the crowd slows down
// toward the end and would only creep closer).
constexpr float kArrivalTolerance = 0.05f;
// Below this horizontal speed the agent's heading is left alone.
constexpr float kTurnMinSpeed = 0.1f;
constexpr float kSeparationWeight = 2.0f;
constexpr int kMaxRemainingCorners = 128;
constexpr int kAvoidanceType = 0;
// A navigation mesh cache larger than this is not read (the bay's is about a megabyte).
constexpr std::size_t kMaxCacheBytes = 64u << 20;

// How far an agent looks for other agents and mesh edges to steer clear of: twelve radii, but no more than
// this, so the large vehicles do not weigh every agent and edge within twenty metres each step.
constexpr float kMaxCollisionQueryRange = 8.0f;
// An agent straightens its corridor toward the corners it sees on one crowd step in this many.
constexpr unsigned kVisibilityEvery = 4;

// What the crowd does for an agent each step: `steersAlone` leaves out velocity-obstacle avoidance and
// separation from nearby agents, `straightens` shortens its corridor toward a corner in sight.
unsigned char UpdateFlags(bool steersAlone, bool straightens) {
    int flags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_TOPO;
    if (!steersAlone) flags |= DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    if (straightens) flags |= DT_CROWD_OPTIMIZE_VIS;
    return static_cast<unsigned char>(flags);
}

dtCrowdAgentParams CrowdParams(const NavAgent& agent, float maxRadius, unsigned char updateFlags) {
    dtCrowdAgentParams p{};
    p.radius = std::clamp(agent.radius, 0.0f, maxRadius);
    p.height = std::max(agent.height, 0.01f);
    p.maxAcceleration = std::max(agent.acceleration, 0.0f);
    p.maxSpeed = std::max(agent.speed, 0.0f);
    p.collisionQueryRange = std::min(std::max(p.radius, 0.1f) * 12.0f, kMaxCollisionQueryRange);
    p.pathOptimizationRange = std::max(p.radius, 0.1f) * 30.0f;
    p.separationWeight = kSeparationWeight;
    p.updateFlags = updateFlags;
    p.obstacleAvoidanceType = kAvoidanceType;
    p.queryFilterType = 0;
    p.userData = nullptr;
    return p;
}

// Whether the crowd's next corners run to the end of the agent's path.
bool CornersReachTheEnd(const dtCrowdAgent& ag) {
    return ag.ncorners == 0 || (ag.cornerFlags[ag.ncorners - 1] & DT_STRAIGHTPATH_END) != 0;
}

// Path length from the agent's position through the crowd's next corners (exact when they reach the end of
// the path, otherwise a lower bound). The sum stops once it is past `limit`: callers only ask whether the
// length is within it, and a partial sum already past it answers that.
float DistanceThroughCorners(const dtCrowdAgent& ag, float limit) {
    float distance = 0;
    const float* from = ag.npos;
    for (int i = 0; i < ag.ncorners && distance <= limit; ++i) {
        distance += dtVdist(from, &ag.cornerVerts[i * 3]);
        from = &ag.cornerVerts[i * 3];
    }
    return distance;
}

template <typename T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// Heading in degrees about world up of a horizontal direction (x, z).
float YawOf(float x, float z) { return std::atan2(x, z) * Mathf::Rad2Deg; }

// Turns `t` toward the horizontal direction of `velocity` by at most maxDegrees. The heading of the velocity,
// the heading of the rotation and the turn's quaternion come from `memo` when asked for the same input as last
// time (compared bit for bit), so the result is the one computed afresh.
void TurnToward(Transform& t, Vector3 velocity, float maxDegrees, bool upright, NavDetail::HeadingMemo& memo) {
    const Vector3 flat{velocity.x, 0, velocity.z};
    if (flat.SqrMagnitude() < kTurnMinSpeed * kTurnMinSpeed) return;
    if (!SameBits(flat, memo.velocity)) {
        memo.velocity = flat;
        memo.velocityYaw = YawOf(flat.x, flat.z);
    }
    const float targetYaw = memo.velocityYaw;
    const Quaternion rotation = t.rotation();
    if (!SameBits(rotation, memo.rotation)) {
        const Vector3 forward = rotation * Vector3::forward();
        memo.rotation = rotation;
        memo.rotationHeadingKnown = forward.x * forward.x + forward.z * forward.z > 1e-8f;
        memo.rotationYaw = memo.rotationHeadingKnown ? YawOf(forward.x, forward.z) : 0.0f;
    }
    const float currentYaw = memo.rotationHeadingKnown ? memo.rotationYaw : targetYaw;
    const float step = Mathf::Clamp(Mathf::DeltaAngle(currentYaw, targetYaw), -maxDegrees, maxDegrees);
    const auto turnAbout = [&memo](float degrees) {
        if (!SameBits(degrees, memo.turnDegrees)) {
            memo.turnDegrees = degrees;
            memo.turn = Quaternion::AngleAxis(degrees, Vector3::up());
        }
        return memo.turn;
    };
    if (upright) {
        const Quaternion turned = turnAbout(currentYaw + step);
        if (turned != rotation) t.SetRotation(turned);
    } else if (step != 0)
        t.SetRotation(turnAbout(step) * rotation);
}

}  // namespace

void NavigationService::CrowdDeleter::operator()(dtCrowd* crowd) const { dtFreeCrowd(crowd); }

NavigationService::NavigationService(int maxAgents, float maxAgentRadius)
    : _mesh(std::make_unique<NavMesh>()), _maxAgents(std::max(maxAgents, 1)), _maxAgentRadius(maxAgentRadius) {}

NavigationService::~NavigationService() {
    for (NavAgent* agent : _agents) {
        agent->_service = nullptr;
        agent->_crowdIndex = -1;
        agent->_crowdAgent = nullptr;
    }
}

// ---- baking ----

bool NavigationService::Bake(const std::vector<Vector3>& vertices, const std::vector<int>& indices,
                             const NavMeshBuildSettings& settings, std::string* error) {
    auto mesh = std::make_unique<NavMesh>();
    mesh->snapExtents = _mesh->snapExtents;
    if (!mesh->Bake(vertices, indices, settings, error)) return false;
    ReplaceMesh(std::move(mesh));
    return true;
}

bool NavigationService::BakeFrom(const TriangleSource& source, const NavMeshBuildSettings& settings,
                                 std::string* error) {
    std::vector<Vector3> vertices;
    std::vector<int> indices;
    if (source) source(vertices, indices);
    return Bake(vertices, indices, settings, error);
}

bool NavigationService::BakeFromCached(const TriangleSource& source, const NavMeshBuildSettings& settings,
                                       const std::filesystem::path& cacheFile, NavCacheStatus* status,
                                       std::string* error) {
    std::vector<Vector3> vertices;
    std::vector<int> indices;
    if (source) source(vertices, indices);
    auto mesh = std::make_unique<NavMesh>();
    mesh->snapExtents = _mesh->snapExtents;
    NavCacheStatus outcome = NavCacheStatus::Missing;
    std::string why;
    std::optional<std::string> bytes = Files::ReadAllBytes(cacheFile, nullptr, kMaxCacheBytes);
    if (bytes && mesh->LoadBaked(*bytes, vertices, indices, settings, &outcome, &why)) {
        if (status) *status = outcome;
        ReplaceMesh(std::move(mesh));
        return true;
    }
    if (status) *status = outcome;
    if (outcome == NavCacheStatus::Damaged)
        Log::Warning(Log::Format("navigation mesh cache ", cacheFile, " is damaged (", why, "); baking anew"));
    if (!mesh->Bake(vertices, indices, settings, error)) return false;
    std::string writeError;
    if (!Files::WriteAllBytesAtomic(cacheFile, mesh->Serialize(), &writeError))
        Log::Warning(Log::Format("cannot keep the navigation mesh cache: ", writeError));
    ReplaceMesh(std::move(mesh));
    return true;
}

void NavigationService::AppendTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices,
                                        const TriangleSource& collect) {
    std::vector<Vector3> v;
    std::vector<int> i;
    collect(v, i);
    const int offset = static_cast<int>(vertices.size());
    vertices.insert(vertices.end(), v.begin(), v.end());
    indices.reserve(indices.size() + i.size());
    for (int index : i) indices.push_back(index + offset);
}

void NavigationService::ClearMesh() { ReplaceMesh(std::make_unique<NavMesh>()); }

// Agents cannot move from one crowd to another: each leaves the old crowd, is placed in the new one at its
// object's position and asks again for its destination.
void NavigationService::ReplaceMesh(std::unique_ptr<NavMesh> mesh) {
    struct Pending {
        NavAgent* agent;
        bool hadPath;
        Vector3 destination;
    };
    std::vector<Pending> pending;
    pending.reserve(_agents.size());
    for (NavAgent* agent : _agents) {
        pending.push_back({agent, agent->_hasPath, agent->_destination});
        agent->_crowdIndex = -1;
        agent->_crowdAgent = nullptr;
        agent->ForgetPath();
    }
    _crowd.reset();
    _mesh = std::move(mesh);
    if (!_mesh->IsBaked() || !CreateCrowd()) return;
    for (const Pending& p : pending)
        if (Place(*p.agent, p.agent->transform().position()) && p.hadPath) SetDestination(*p.agent, p.destination);
}

bool NavigationService::CreateCrowd() {
    std::unique_ptr<dtCrowd, CrowdDeleter> crowd(dtAllocCrowd());
    if (!crowd || !crowd->init(_maxAgents, _maxAgentRadius, _mesh->detourMesh())) {
        Log::Error("NavigationService: could not create the crowd");
        return false;
    }
    dtObstacleAvoidanceParams avoidance = *crowd->getObstacleAvoidanceParams(kAvoidanceType);
    avoidance.velBias = 0.5f;
    avoidance.adaptiveDivs = 5;
    avoidance.adaptiveRings = 2;
    // One refinement around the best of the first ring of samples: half the samples of two, and units still
    // steer round each other.
    avoidance.adaptiveDepth = 1;
    crowd->setObstacleAvoidanceParams(kAvoidanceType, &avoidance);
    crowd->getEditableFilter(0)->setIncludeFlags(kNavWalkableFlag);
    _crowd = std::move(crowd);
    return true;
}

// ---- agents ----

// The crowd keeps its agents in place for its whole life, so each NavAgent holds its own one's address.
dtCrowdAgent* NavigationService::CrowdAgent(const NavAgent& agent) const { return agent._crowdAgent; }

void NavigationService::Register(NavAgent& agent) {
    _agents.push_back(&agent);
    if (_crowd) Place(agent, agent.transform().position());
}

void NavigationService::Unregister(NavAgent& agent) {
    RemoveFromCrowd(agent);
    agent.ForgetPath();
    _agents.erase(std::remove(_agents.begin(), _agents.end(), &agent), _agents.end());
}

bool NavigationService::Place(NavAgent& agent, Vector3 position) {
    Vector3 onMesh;
    if (!_crowd || !_mesh->Locate(position, _mesh->snapExtents, nullptr, &onMesh)) {
        Log::Warning(Log::Format("NavAgent '", agent.gameObject().name(), "' is not on the navigation mesh near ",
                                 position));
        return false;
    }
    float pos[3];
    Store(onMesh, pos);
    const unsigned char flags = UpdateFlags(false, true);
    const dtCrowdAgentParams params = CrowdParams(agent, _maxAgentRadius, flags);
    const int index = _crowd->addAgent(pos, &params);
    if (index < 0) {
        Log::Warning(Log::Format("NavAgent '", agent.gameObject().name(), "': the crowd is full (", _maxAgents,
                                 " agents)"));
        return false;
    }
    agent._crowdIndex = index;
    agent._crowdAgent = _crowd->getEditableAgent(index);
    agent._applied = agent.CurrentTuning(flags);
    agent._holdPosition = Load(_crowd->getAgent(index)->npos);
    agent._holdPlacement = _mesh->OnGround(agent._holdPosition);
    agent._stepStart = agent._holdPosition;
    agent._stepStartPlacement = agent._stepEndPlacement = agent._shown = agent._holdPlacement;
    agent.transform().SetPosition(agent._shown);
    UpdateCrowdState(agent);
    return true;
}

// A stopped or arrived agent leaves the crowd's simulation: Detour neither plans, steers, collides nor moves
// it, while the agents walking near it still meet it as an obstacle standing still. Every other agent walks.
void NavigationService::UpdateCrowdState(NavAgent& agent) {
    dtCrowdAgent* ag = CrowdAgent(agent);
    if (!ag || ag->corridor.getFirstPoly() == 0) return;
    const bool standing = agent._stopped || agent._arrived;
    ag->state = standing ? DT_CROWDAGENT_STATE_INVALID : DT_CROWDAGENT_STATE_WALKING;
}

void NavigationService::RemoveFromCrowd(NavAgent& agent) {
    if (_crowd && agent._crowdIndex >= 0) _crowd->removeAgent(agent._crowdIndex);
    agent._crowdIndex = -1;
    agent._crowdAgent = nullptr;
}

bool NavigationService::SetDestination(NavAgent& agent, Vector3 destination) {
    dtCrowdAgent* ag = CrowdAgent(agent);
    if (!ag) return false;
    NavPolygonPath path = _mesh->FindPolygonPath(ag->corridor.getFirstPoly(), Load(ag->npos), destination);
    if (path.status == NavPathStatus::Invalid) return false;
    agent._destination = destination;
    agent._path = std::move(path);
    agent._hasPath = true;
    agent._arrived = false;
    if (agent._stopped) {
        agent._heldRemaining = NavPath{NavPathStatus::Complete, _mesh->StraightPath(Load(ag->npos), agent._path)}
                                   .Length();
        return true;
    }
    FollowPath(agent);
    return true;
}

// Hands the planned path to the crowd as the agent's corridor, the way the crowd's own (asynchronous) move
// requests end; the path therefore exists the moment the destination is set.
void NavigationService::FollowPath(NavAgent& agent) {
    dtCrowdAgent* ag = CrowdAgent(agent);
    const NavPolygonPath& path = agent._path;
    float end[3];
    Store(path.end, end);
    ag->corridor.setCorridor(end, path.polygons.data(), static_cast<int>(path.polygons.size()));
    ag->boundary.reset();
    ag->partial = path.status == NavPathStatus::Partial;
    ag->targetRef = path.endPolygon;
    dtVcopy(ag->targetPos, end);
    ag->targetPathqRef = DT_PATHQ_INVALID;
    ag->targetReplan = false;
    ag->targetReplanTime = 0;
    ag->targetState = DT_CROWDAGENT_TARGET_VALID;
    ag->ncorners = 0;  // the old path's corners; the next crowd update finds the new ones
    UpdateCrowdState(agent);
}

// The agent stops at `onMesh` (a point it has passed in its last step, or where it stands), its object at
// `placement`: no move target, no velocity, and it stays put when others push it.
void NavigationService::Hold(NavAgent& agent, Vector3 onMesh, Vector3 placement) {
    dtCrowdAgent* ag = CrowdAgent(agent);
    if (!ag) return;
    _crowd->resetMoveTarget(agent._crowdIndex);
    dtVset(ag->vel, 0, 0, 0);
    dtVset(ag->nvel, 0, 0, 0);
    dtVset(ag->dvel, 0, 0, 0);
    MoveInCrowd(agent, onMesh, placement);
    agent._holdPosition = Load(ag->npos);
    agent._holdPlacement = placement;
    UpdateCrowdState(agent);
}

// Puts the crowd's agent at `onMesh`, a point of its last step, and ends that step there with its object at
// `placement`.
void NavigationService::MoveInCrowd(NavAgent& agent, Vector3 onMesh, Vector3 placement) {
    dtCrowdAgent* ag = CrowdAgent(agent);
    if (onMesh != Load(ag->npos)) {
        float to[3];
        Store(onMesh, to);
        ag->corridor.movePosition(to, _mesh->detourQuery(), _crowd->getFilter(0));
        dtVcopy(ag->npos, ag->corridor.getPos());
    }
    agent._stepStart = Load(ag->npos);
    agent._stepStartPlacement = agent._stepEndPlacement = placement;
}

// Where the agent was last shown on the mesh: between where its last crowd step began and ended.
Vector3 NavigationService::ShownOnMesh(const NavAgent& agent) const {
    const dtCrowdAgent* ag = CrowdAgent(agent);
    const Vector3 end = Load(ag->npos);
    if (agent._stopped || agent._arrived || _shownFraction >= 1) return end;
    return agent._stepStart + (end - agent._stepStart) * _shownFraction;
}

// Where a walking agent's object stands this frame: between the ground points where its last step began and
// ended (over the few centimetres of one step the ground is taken as straight).
Vector3 NavigationService::ShownPlacement(const NavAgent& agent) const {
    if (_shownFraction >= 1) return agent._stepEndPlacement;
    return agent._stepStartPlacement + (agent._stepEndPlacement - agent._stepStartPlacement) * _shownFraction;
}

void NavigationService::ResetPath(NavAgent& agent) {
    agent.ForgetPath();
    if (!CrowdAgent(agent)) return;
    _crowd->resetMoveTarget(agent._crowdIndex);
    UpdateCrowdState(agent);
}

void NavigationService::SetStopped(NavAgent& agent, bool stopped) {
    if (agent._stopped == stopped) return;
    dtCrowdAgent* ag = CrowdAgent(agent);
    if (stopped) {
        // It halts where it was last shown, which may lie a fraction of a crowd step behind the crowd.
        if (!ag) {
            agent._stopped = true;
            return;
        }
        const Vector3 shown = ShownOnMesh(agent);
        agent._stopped = true;
        Hold(agent, shown, agent._shown);
        if (agent._hasPath && !agent._arrived) agent._heldRemaining = CorridorRemaining(agent);
        return;
    }
    agent._stopped = false;
    UpdateCrowdState(agent);
    if (!ag || !agent._hasPath || agent._arrived) return;
    // Walk on along the same path, planned again from where the agent stands.
    NavPolygonPath path = _mesh->FindPolygonPath(ag->corridor.getFirstPoly(), Load(ag->npos), agent._destination);
    if (path.status == NavPathStatus::Invalid) return;
    agent._path = std::move(path);
    FollowPath(agent);
}

Vector3 NavigationService::Velocity(const NavAgent& agent) const {
    const dtCrowdAgent* ag = CrowdAgent(agent);
    return ag ? Load(ag->vel) : Vector3::zero();
}

// The new velocity starts where the agent was last shown, not at the end of its last step.
void NavigationService::SetVelocity(NavAgent& agent, Vector3 velocity) {
    dtCrowdAgent* ag = CrowdAgent(agent);
    if (!ag) return;
    MoveInCrowd(agent, ShownOnMesh(agent), agent._shown);
    Store(velocity, ag->vel);
    Store(velocity, ag->nvel);
}

// The length of the straight path along the agent's corridor, from where it stands to the corridor's end.
float NavigationService::CorridorRemaining(const NavAgent& agent) const {
    const dtCrowdAgent* ag = CrowdAgent(agent);
    if (!ag || ag->corridor.getPathCount() == 0) return 0;
    float corners[kMaxRemainingCorners * 3];
    int count = 0;
    _mesh->detourQuery()->findStraightPath(ag->npos, ag->corridor.getTarget(), ag->corridor.getPath(),
                                           ag->corridor.getPathCount(), corners, nullptr, nullptr, &count,
                                           kMaxRemainingCorners);
    float length = 0;
    const float* from = ag->npos;
    for (int i = 0; i < count; ++i) {
        length += dtVdist(from, &corners[i * 3]);
        from = &corners[i * 3];
    }
    return length;
}

float NavigationService::RemainingDistance(const NavAgent& agent) const {
    if (!agent._hasPath || !CrowdAgent(agent)) return 0;
    if (agent._stopped || agent._arrived) return agent._heldRemaining;
    return CorridorRemaining(agent);
}

bool NavigationService::Warp(NavAgent& agent, Vector3 position) {
    if (!_crowd || !_mesh->Locate(position, _mesh->snapExtents, nullptr, nullptr)) return false;
    RemoveFromCrowd(agent);
    agent.ForgetPath();
    return Place(agent, position);
}

// ---- the frame ----

// The crowd runs in fixed steps of kCrowdStep ahead of the game's time, by less than one step; each frame
// shows every walking agent where its last step has carried it by the game's time.
void NavigationService::OnUpdate(float deltaTime) {
    if (!_crowd || !(deltaTime > 0)) return;
    _lead -= deltaTime;
    while (_lead < -kStepSlack) {
        StepCrowd(kCrowdStep);
        _lead += kCrowdStep;
    }
    _lead = std::max(_lead, 0.0);
    _shownFraction = static_cast<float>(1.0 - _lead / kCrowdStep);
    WritePlacements(deltaTime);
}

// Pushes changed tuning to the crowd before a step. Close to the end of its path (inside the crowd's slow-down
// range of two radii) an agent goes straight for the end: there its steering slows to a crawl, so
// velocity-obstacle avoidance (which keeps it a radius off the mesh edge an end point may lie on) and
// separation from nearby agents would hold it short of the end for good. Collisions still keep agents apart
// there. An agent that met no other agent and no mesh edge in the last step has nothing to avoid or keep
// away from, so it goes straight at its desired velocity too. Corridors are straightened on one step in
// kVisibilityEvery, each agent on its own step of the cycle.
void NavigationService::ApplyTuning(NavAgent& agent) {
    const dtCrowdAgent* ag = CrowdAgent(agent);
    if (!ag) return;
    const bool standing = agent._stopped || agent._arrived;
    const float slowDownRange = 2 * agent.radius;
    const bool finalApproach = agent._hasPath && !standing && ag->ncorners > 0 && CornersReachTheEnd(*ag) &&
                               DistanceThroughCorners(*ag, slowDownRange) < slowDownRange;
    const bool alone = ag->nneis == 0 && ag->boundary.getSegmentCount() == 0;
    const bool straightens = (_steps + static_cast<unsigned>(agent._crowdIndex)) % kVisibilityEvery == 0;
    const unsigned char flags = UpdateFlags(standing || finalApproach || alone, straightens);
    const NavAgent::AppliedTuning wanted = agent.CurrentTuning(flags);
    if (agent._applied == wanted) return;
    const dtCrowdAgentParams params = CrowdParams(agent, _maxAgentRadius, flags);
    _crowd->updateAgentParameters(agent._crowdIndex, &params);
    agent._applied = wanted;
}

// A crowd update changes nothing for agents out of its simulation, so a step in which none walks and none
// waits for a path of Detour's (this service plans every path itself) leaves Detour alone.
void NavigationService::StepCrowd(float dt) {
    bool anyoneMoves = false;
    for (NavAgent* agent : _agents) {
        const dtCrowdAgent* ag = CrowdAgent(*agent);
        if (!ag) continue;
        ApplyTuning(*agent);
        agent->_stepStart = Load(ag->npos);
        agent->_stepStartPlacement = agent->_stepEndPlacement;
        anyoneMoves = anyoneMoves || ag->state == DT_CROWDAGENT_STATE_WALKING ||
                      ag->targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
                      ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
                      ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
    }
    if (anyoneMoves) _crowd->update(dt, nullptr);
    ++_steps;
    for (NavAgent* agent : _agents) {
        const dtCrowdAgent* ag = CrowdAgent(*agent);
        if (ag && !agent->_stopped && !agent->_arrived) agent->_stepEndPlacement = _mesh->OnGround(Load(ag->npos));
    }
    HoldStandingAgents();
    DetectArrivals();
}

// Stopped and arrived agents are out of the crowd's simulation, so nothing moves them; a velocity set on one
// lasts until the next step.
void NavigationService::HoldStandingAgents() {
    for (NavAgent* agent : _agents) {
        if (!agent->_stopped && !agent->_arrived) continue;
        if (dtCrowdAgent* ag = CrowdAgent(*agent)) dtVset(ag->vel, 0, 0, 0);
    }
}

void NavigationService::DetectArrivals() {
    for (NavAgent* agent : _agents) {
        if (!agent->_hasPath || agent->_stopped || agent->_arrived) continue;
        const dtCrowdAgent* ag = CrowdAgent(*agent);
        if (!ag || ag->targetState != DT_CROWDAGENT_TARGET_VALID) continue;
        const float threshold = std::max(agent->stoppingDistance, kArrivalTolerance);
        float remaining = DistanceThroughCorners(*ag, threshold);
        if (remaining > threshold) continue;
        if (!CornersReachTheEnd(*ag)) remaining = CorridorRemaining(*agent);
        if (remaining > threshold) continue;
        agent->_arrived = true;
        agent->_heldRemaining = remaining;
        Hold(*agent, Load(ag->npos), agent->_stepEndPlacement);
    }
}

void NavigationService::WritePlacements(float dt) {
    for (NavAgent* agent : _agents) {
        const dtCrowdAgent* ag = CrowdAgent(*agent);
        if (!ag) continue;
        Transform& t = agent->transform();
        const bool standing = agent->_stopped || agent->_arrived;
        // Turning first reads the rotation before the new position makes the world placement stale.
        if (agent->updateRotation)
            TurnToward(t, Load(ag->vel), std::max(agent->angularSpeed, 0.0f) * dt, agent->updateUpAxis,
                       agent->_heading);
        agent->_shown = standing ? agent->_holdPlacement : ShownPlacement(*agent);
        t.SetPosition(agent->_shown);
    }
}

}  // namespace Engine
