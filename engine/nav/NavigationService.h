#pragma once
// The navigation service: owns the navigation mesh and the crowd that moves every enabled NavAgent over it.
// In the frame's update phase (OnUpdate, after the components' Update) it advances the crowd by the scaled
// frame time (nothing moves while the time scale is 0), then writes each agent's position into its Transform
// and, for agents with updateRotation, turns them toward their velocity.
//
//   auto& nav = runtime.AddService<NavigationService>();
//   nav.BakeFromColliders(groundLayer);   // or Bake(vertices, indices) / BakeFrom(collector)
//   object.AddComponent<NavAgent>().SetDestination(target);
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/math/Vector.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshBuildSettings.h"

class dtCrowd;
struct dtCrowdAgent;

namespace Engine {

class NavAgent;

class NavigationService : public RuntimeService {
public:
    // Fills the ground triangles to bake from: vertices and three indices per triangle into them.
    using TriangleSource = std::function<void(std::vector<Vector3>& vertices, std::vector<int>& indices)>;

    explicit NavigationService(int maxAgents = 128, float maxAgentRadius = 2.0f);
    ~NavigationService() override;
    NavigationService(const NavigationService&) = delete;
    NavigationService& operator=(const NavigationService&) = delete;

    // Bakes a new mesh; every agent is then placed on it again and asks again for its destination. On
    // failure the previous mesh and the agents stay as they are and `error` says why.
    bool Bake(const std::vector<Vector3>& vertices, const std::vector<int>& indices,
              const NavMeshBuildSettings& settings = {}, std::string* error = nullptr);
    bool BakeFrom(const TriangleSource& source, const NavMeshBuildSettings& settings = {},
                  std::string* error = nullptr);
    // As BakeFrom, but takes the mesh from `cacheFile` when that holds the mesh of these very triangles and
    // settings; otherwise (missing, stale or damaged: `status` says which) it bakes and writes the file anew.
    // A cache that cannot be written costs only a warning.
    bool BakeFromCached(const TriangleSource& source, const NavMeshBuildSettings& settings,
                        const std::filesystem::path& cacheFile, NavCacheStatus* status = nullptr,
                        std::string* error = nullptr);
    // Bakes from the enabled colliders on objects of `layer`. The collider type is the physics library's (it
    // offers CollectWorldTriangles); it is named only where this is called, so navigation does not depend on
    // physics.
    template <typename ColliderType = Collider>
    bool BakeFromColliders(int layer, const NavMeshBuildSettings& settings = {}, std::string* error = nullptr) {
        return BakeFrom(
            [layer](std::vector<Vector3>& vertices, std::vector<int>& indices) {
                for (ColliderType* collider : Runtime::Current().FindObjectsOfType<ColliderType>())
                    if (collider->gameObject().layer() == layer)
                        AppendTriangles(vertices, indices, [collider](auto& v, auto& i) {
                            collider->CollectWorldTriangles(v, i);
                        });
            },
            settings, error);
    }
    // Drops the mesh; agents stay registered, off the mesh, until the next bake.
    void ClearMesh();

    const NavMesh& navMesh() const { return *_mesh; }
    // How far (box half-size) agents and destinations are searched for on the mesh.
    void SetSnapExtents(Vector3 halfExtents) { _mesh->snapExtents = halfExtents; }

    // The crowd advances in steps of this much game time; frames in between show each walking agent part of
    // the way through its last step.
    static constexpr float kCrowdStep = 1.0f / 20.0f;

    int maxAgents() const { return _maxAgents; }
    int registeredAgentCount() const { return static_cast<int>(_agents.size()); }

    void OnUpdate(float deltaTime) override;

    // Appends what `collect` writes into fresh lists to `vertices`/`indices`, shifting its indices.
    static void AppendTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices,
                                const TriangleSource& collect);

private:
    friend class NavAgent;
    struct CrowdDeleter {
        void operator()(dtCrowd* crowd) const;
    };

    // Agent operations, called through NavAgent.
    void Register(NavAgent& agent);
    void Unregister(NavAgent& agent);
    bool SetDestination(NavAgent& agent, Vector3 destination);
    void ResetPath(NavAgent& agent);
    void SetStopped(NavAgent& agent, bool stopped);
    Vector3 Velocity(const NavAgent& agent) const;
    void SetVelocity(NavAgent& agent, Vector3 velocity);
    float RemainingDistance(const NavAgent& agent) const;
    bool Warp(NavAgent& agent, Vector3 position);

    void ReplaceMesh(std::unique_ptr<NavMesh> mesh);
    bool CreateCrowd();
    bool Place(NavAgent& agent, Vector3 position);
    void RemoveFromCrowd(NavAgent& agent);
    void FollowPath(NavAgent& agent);
    void Hold(NavAgent& agent, Vector3 onMesh, Vector3 placement);
    Vector3 ShownOnMesh(const NavAgent& agent) const;
    Vector3 ShownPlacement(const NavAgent& agent) const;
    void MoveInCrowd(NavAgent& agent, Vector3 onMesh, Vector3 placement);
    void UpdateCrowdState(NavAgent& agent);
    float CorridorRemaining(const NavAgent& agent) const;
    void ApplyTuning(NavAgent& agent);
    void StepCrowd(float dt);
    void HoldStandingAgents();
    void DetectArrivals();
    void WritePlacements(float dt);
    dtCrowdAgent* CrowdAgent(const NavAgent& agent) const;

    std::unique_ptr<NavMesh> _mesh;
    std::unique_ptr<dtCrowd, CrowdDeleter> _crowd;
    std::vector<NavAgent*> _agents;  // enabled agents, in the order they were enabled
    int _maxAgents;
    float _maxAgentRadius;
    double _lead = 0;           // how far the crowd's time runs ahead of the game's, below one step
    float _shownFraction = 1;   // how far into its last step each walking agent was shown
    unsigned _steps = 0;        // crowd steps taken
};

}  // namespace Engine
