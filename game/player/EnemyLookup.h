#pragma once
// Which enemy a collider belongs to: the enemy on its rigid body's object (the object a hit reports), else the
// nearest enemy on the collider's object or its parents. Null for scenery.
namespace Engine {
class Collider;
}

namespace Quellfort {

class EnemyBase;

EnemyBase* EnemyOfCollider(const Engine::Collider& collider);

}  // namespace Quellfort
