#pragma once
// The common base of every flying enemy: spinning propellers (full speed alive, 30 % dead, still once the wreck
// has blown up), a spawn height raised until the unit can see the player over the mountains, and its death:
// the wreck drops under gravity, blows up once when it hits the ground or a mountain, or sinks slowly once it
// is below sea level (and then never blows up).
#include <limits>
#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"
#include "game/enemies/EnemyBase.h"

namespace Engine {
class Rigidbody;
}

namespace Quellfort {

class EnemyAirUnitBase : public EnemyBase {
public:
    struct Propeller {
        Engine::Transform* transform = nullptr;
        float normalSpeed = 0;  // degrees per second while the unit is alive
        Engine::Vector3 rotateAxis;  // in the propeller's own space
        // The last turn applied and its angle: frames of one length turn by the same quaternion.
        float spinDegrees = std::numeric_limits<float>::quiet_NaN();  // none yet
        Engine::Quaternion spin = Engine::Quaternion::identity();
        // Degrees run up in frames that were not drawn, turned at the next drawn frame.
        float unspunDegrees = 0;
    };

    // Metres a blocked spawn position is raised per step, the final extra raise, and the most blocked steps
    // taken before the unit gives up looking for a clear view (it then spawns at that height, and a warning is
    // logged).
    static constexpr float SpawnRaiseStep = 5.0f;
    static constexpr float SpawnExtraRaise = 20.0f;
    static constexpr int MaxSpawnRaiseSteps = 100;
    // Wreck drag once below the sea (slow sinking) and once blown up on the ground.
    static constexpr float SinkDrag = 10.0f;
    static constexpr float SinkAngularDrag = 2.0f;
    static constexpr float ExplodedDrag = 1.0f;
    static constexpr float ExplodedAngularDrag = 0.2f;
    static constexpr float CrashExplosionScale = 2.0f;
    // Share of the normal speed a dead unit's propellers keep.
    static constexpr float DeadPropellerSpeedFactor = 0.3f;

    // The unit's rigid body (on its root; set by the template builder).
    Engine::Rigidbody* rigidbody = nullptr;
    // The two wing or side guns (either may be absent) and their bullets' speed, set by the template builder.
    Engine::Transform* leftFirePoint = nullptr;
    Engine::ParticleSystem* leftMuzzleFlash = nullptr;
    Engine::Transform* rightFirePoint = nullptr;
    Engine::ParticleSystem* rightMuzzleFlash = nullptr;
    float bulletSpeed = 0;

    // Volleys fired since creation (one volley = both guns).
    int VolleysFired() const { return _volleysFired; }

    bool Exploded() const { return _exploded; }
    bool CanExplode() const { return _canExplode; }
    const std::vector<Propeller>& Propellers() const { return _propellers; }

    // Raises spawnPosition in place: by SpawnRaiseStep while a mountain hides playerPosition from it (at most
    // MaxSpawnRaiseSteps times, then a warning), then by SpawnExtraRaise.
    static void CheckAndRaiseSpawnPosition(Engine::Vector3 playerPosition, Engine::Vector3& spawnPosition);

    void Update() override;
    void OnCollisionEnter(const Engine::Collision& collision) override;

protected:
    // Puts the unit (and its body) at position, facing lookAt with world up.
    void PlaceAt(Engine::Vector3 position, Engine::Vector3 lookAt);
    void AddPropeller(Engine::Transform* propellerTransform, float normalSpeed, Engine::Vector3 rotateAxis);
    // Blows the wreck up once: big explosion at the unit's position, propellers stop, drag set.
    void HitGroundExplode();
    // Turns the unit into a falling wreck: default layer, gravity on, keeping its velocity.
    void Fall();
    void OnDead() override { Fall(); }
    // One volley of both guns, each shot off by up to errorRange degrees, and the aircraft gunshot sound.
    void FireVolley(float errorRange);

private:
    void SpinPropellers(float dt);
    void CheckSinking();

    bool _exploded = false;
    bool _canExplode = true;
    int _volleysFired = 0;
    std::vector<Propeller> _propellers;
};

}  // namespace Quellfort
