#pragma once
// A headless world with the physics service, the game's eight layers, one physics step per frame, and helpers
// that place simple colliders.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "tests/engine/physics/TestLayers.h"
#include "tests/support/TestHarness.h"

namespace Engine::Testing {

inline int Layer(const char* name) { return Layers::NameToLayer(name); }

// Records every contact report its object hears.
struct ContactLog : Component {
    std::vector<Collision> collisions;
    std::vector<Collider*> triggers;
    void OnCollisionEnter(const Collision& c) override { collisions.push_back(c); }
    void OnTriggerEnter(Collider& other) override { triggers.push_back(&other); }
};

class PhysicsTest : public ::testing::Test {
protected:
    PhysicsTest() { Testing::DefineTestLayers(); }

    GameObject& Object(const char* name, Vector3 position, const char* layer = "Default", Transform* parent = nullptr) {
        GameObject& o = world.Create(name, parent);
        o.SetLayer(Layer(layer));
        o.transform().SetPosition(position);
        return o;
    }
    BoxCollider& Box(const char* name, Vector3 position, Vector3 size = Vector3::one(), const char* layer = "Default") {
        return Object(name, position, layer).AddComponent<BoxCollider>(size);
    }
    SphereCollider& Ball(const char* name, Vector3 position, float radius = 0.5f, const char* layer = "Default") {
        return Object(name, position, layer).AddComponent<SphereCollider>(radius);
    }
    // A flat static ground box whose top face lies at y = 0.
    BoxCollider& Ground(float size = 40.0f) { return Box("ground", {0, -0.5f, 0}, {size, 1, size}, "Ground"); }

    TestWorld world{1, 0.02f};  // one physics step per frame
    PhysicsWorld& physics = world.runtime().AddService<PhysicsWorld>();
};

}  // namespace Engine::Testing
