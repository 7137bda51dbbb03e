#pragma once
// A paratrooper: opens its canopy during its first second (drag rising with it), floats down, and on touching
// "Ground" (or the player's position) turns into a foot soldier that keeps its hit points; the canopy then
// collapses and the paratrooper disappears. A bullet that hits the parachute collider cuts the canopy: the paratrooper falls freely and its
// soldier takes damage from the height of the fall.
#include <vector>

#include "engine/core/Routine.h"
#include "engine/core/Weak.h"
#include "game/enemies/EnemyBase.h"
#include "game/enemies/EnemySoldier.h"
#include "game/enemies/IEnemyAireDropUnit.h"
#include "game/progression/HillCorridor.h"

namespace Engine {
class GameObject;
class Rigidbody;
class Transform;
}

namespace Quellfort {

class EnemyAirDropSoldier : public EnemyBase, public IEnemyAireDropUnit {
public:
    static constexpr float ParachuteScaleSpeed = 1.0f;
    static constexpr float ParachuteGroundYScaleSpeed = 1.0f;
    // Drag while the canopy is closed or torn, and the range the open canopy's drag is drawn from.
    static constexpr float MinDrag = 0.05f;
    static constexpr float MaxDragLow = 0.965f;
    static constexpr float MaxDragHigh = 0.99f;
    // Falls up to SafeFallHeight metres do no harm; from DeadlyFallHeight on they kill.
    static constexpr float SafeFallHeight = 3.0f;
    static constexpr float DeadlyFallHeight = 8.0f;

    Engine::Transform* parachute = nullptr;         // the canopy; its scale shows opening, loss and collapse
    std::vector<Engine::GameObject*> soldierObjs;   // the hanging soldier's visible parts
    Engine::Rigidbody* rigidbody = nullptr;         // the paratrooper's body (set by the template)

    Quellfort::EnemyType EnemyType() const override { return EnemyType::AirDropSoldier; }

    // Sets the hit points, closes the canopy and starts the descent.
    void Init(float hp);
    // Cuts the canopy; the descent routine reacts at its next check.
    void DestroyParachute() override { _parachuteDestroied = true; }

    bool Grounded() const { return _ground; }
    bool IsGroundSoldierGenerated() const { return _isGroundSoldierGenerated; }
    // The foot soldier created on landing (null before, or once it is gone).
    EnemySoldier* GroundSoldier() const { return _groundSoldier.Get(); }

    // Fall damage for a fall of `height` metres: none up to 3 m, the whole totalHp from 8 m, linear between.
    static bool TryGetFallDamage(float height, float totalHp, float& damageValue);

    void OnCollisionEnter(const Engine::Collision& collision) override;

protected:
    void OnDead() override;

private:
    float ParachuteScale() const;
    void SetParachuteScale(float scale);
    Engine::Routine DescentRoutine();
    Engine::Routine OpenParachute(float maxDrag);
    Engine::Routine CollapseParachute(float width);
    void Land(bool fellFreely, float fallStartHeight);
    bool AtSeaLevel() const;
    bool HiddenFromThePlayer() const;
    // Came to rest off the beach where no one can reach it: under the waves (weighed down by its kit; floating
    // at the surface rounds could not hit it, they sink at the waterline) or in the hills out of the position's
    // sight. At rest means slow after touching something that is not ground, or staying put whatever the
    // reported velocity. It is lost to the enemy and counts as a soldier killed; otherwise the stage could never
    // end.
    bool Lost();
    // Has stayed within RestingSpeed · RestingWindow metres of one point for RestingWindow seconds. The body's
    // velocity alone does not tell rest: a body held still without a contact (wedged, or held off a surface by
    // the physics) may report a speed it does not make.
    bool StayedPut();
    // On "Ground" or the player's position (as a contact there says), or staying put right above one without
    // touching it, held off it as on the seabed: then it has landed all the same.
    bool RestsOnGround();
    static constexpr float GroundProbeReach = 0.3f;  // metres above and below the feet the held-off probe looks
    // Came down on ground under the waves where its soldier could not stand on the walkable mesh: it could
    // never come ashore nor be reached, so it is lost in the same way.
    bool LandedOutOfReach() const;
    void SetDrag(float drag);

    static constexpr float WaterDepthMargin = 0.05f;  // metres above the sea level that count as in the water
    bool _ground = false;
    static constexpr float RestingSpeed = 0.5f;  // metres per second below which it has come to rest
    static constexpr double RestingWindow = 0.5;  // seconds over which staying put is measured
    bool _restAnchorSet = false;
    Engine::Vector3 _restAnchor;                  // where StayedPut's current window began
    double _restAnchorSince = 0;
    bool _touchedOther = false;                   // has touched something that is not ground  // has touched "Ground" or the player's position
    bool _parachuteDestroied = false;
    bool _isGroundSoldierGenerated = false;
    Engine::Weak<EnemySoldier> _groundSoldier;
    // Air found free between the resting paratrooper and the player, so its sight check seldom casts.
    mutable HillCorridor _sightCorridor;
};

}  // namespace Quellfort
