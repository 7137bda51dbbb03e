/*
 * Finds the enemy behind a collider; the parent search also runs when there is a rigid body but
 * its object carries no enemy.
 */
#include "game/player/EnemyLookup.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/enemies/EnemyBase.h"

namespace Quellfort {

EnemyBase* EnemyOfCollider(const Engine::Collider& collider) {
    if (Engine::Rigidbody* body = collider.attachedRigidbody())
        if (auto* enemy = body->gameObject().GetComponent<EnemyBase>()) return enemy;
    return collider.gameObject().GetComponentInParent<EnemyBase>();
}

}  // namespace Quellfort
