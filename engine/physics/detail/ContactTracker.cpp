/*
 * Turns Bullet's contact manifolds into one report per newly touching collider pair, then delivers
 * the reports to components. Collect gathers the points, sorts them by pair and compares the pairs
 * with those of its previous call, so it relies on running once per step. Delivery is a separate
 * pass over the finished events, and it looks up every object through weak references because a
 * callback may destroy what later reports name.
 */
#include "engine/physics/detail/ContactTracker.h"

#include <algorithm>
#include <exception>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/BulletMath.h"

namespace Engine::PhysicsDetail {

namespace {

// An object without an owning body counts as standing still.
Vector3 VelocityOf(const ObjectRecord* record) {
    const BodyRecord* owner = record->Owner();
    return owner ? owner->preStepVelocity : Vector3{};
}

Rigidbody* RigidbodyOf(const ObjectRecord* record) {
    const BodyRecord* owner = record->Owner();
    return owner ? owner->rigidbody : nullptr;
}

Collision Describe(Collider& other, Collider& self, Rigidbody* otherBody, Vector3 relativeVelocity) {
    Collision c;
    c.collider = &other;
    c.gameObject = &other.gameObject();
    c.rigidbody = otherBody;
    c.thisCollider = &self;
    c.relativeVelocity = relativeVelocity;
    return c;
}

void AddContact(Collision& c, const btManifoldPoint& p, Vector3 normal) {
    // Points beyond the fixed capacity of the report are dropped.
    if (c.contactCount >= static_cast<int>(c.contacts.size())) return;
    ContactPoint& cp = c.contacts[static_cast<std::size_t>(c.contactCount++)];
    cp.point = FromBt((p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f);
    cp.normal = normal;
    cp.separation = p.getDistance();
}

}  // namespace

void ContactTracker::GatherPoints(btDispatcher& dispatcher) {
    _points.clear();
    const int manifolds = dispatcher.getNumManifolds();
    for (int m = 0; m < manifolds; ++m) {
        const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
        const ObjectRecord* r0 = RecordOf(manifold->getBody0());
        const ObjectRecord* r1 = RecordOf(manifold->getBody1());
        if (!r0 || !r1) continue;
        for (int i = 0; i < manifold->getNumContacts(); ++i) {
            const btManifoldPoint& p = manifold->getContactPoint(i);
            Collider* c0 = r0->ColliderAt(p.m_index0);
            Collider* c1 = r1->ColliderAt(p.m_index1);
            if (!c0 || !c1 || c0 == c1) continue;
            // Ordering by serial gives a pair the same key whichever way round Bullet stores it.
            bool aIsBody0 = c0->serial() < c1->serial();
            Collider* a = aIsBody0 ? c0 : c1;
            Collider* b = aIsBody0 ? c1 : c0;
            _points.push_back({{a->serial(), b->serial()}, manifold, i, aIsBody0, a, b, aIsBody0 ? r0 : r1,
                               aIsBody0 ? r1 : r0});
        }
    }
    // One pair can have points in several manifolds; sorting makes them adjacent for Collect, and
    // stability keeps their gathered order.
    std::stable_sort(_points.begin(), _points.end(),
                     [](const PointRef& x, const PointRef& y) { return x.key < y.key; });
}

// The range must hold at least one point, since the colliders and records come from the first.
ContactEvent ContactTracker::MakeEvent(const PointRef* first, const PointRef* end) {
    Collider& a = *first->a;
    Collider& b = *first->b;
    ContactEvent e;
    e.a = &a;
    e.b = &b;
    e.bodyA = RigidbodyOf(first->recordA);
    e.bodyB = RigidbodyOf(first->recordB);
    e.trigger = a.isTrigger() || b.isTrigger();
    Vector3 va = VelocityOf(first->recordA), vb = VelocityOf(first->recordB);
    // Each side gets the other's velocity minus its own: with A moving at 5 along x and B still,
    // A's report has -5 and B's has +5.
    e.forA = Describe(b, a, RigidbodyOf(first->recordB), vb - va);
    e.forB = Describe(a, b, RigidbodyOf(first->recordA), va - vb);
    for (const PointRef* p = first; p != end; ++p) {
        const btManifoldPoint& mp = p->manifold->getContactPoint(p->index);
        // Bullet's normal points from the manifold's second object toward its first.
        Vector3 towardA = FromBt(mp.m_normalWorldOnB) * (p->aIsBody0 ? 1.0f : -1.0f);
        AddContact(e.forA, mp, towardA);
        AddContact(e.forB, mp, -towardA);
    }
    return e;
}

void ContactTracker::Collect(btDispatcher& dispatcher, std::vector<ContactEvent>& begun) {
    GatherPoints(dispatcher);
    _current.clear();
    for (std::size_t i = 0; i < _points.size();) {
        std::size_t j = i;
        while (j < _points.size() && _points[j].key == _points[i].key) ++j;
        const Key key = _points[i].key;
        _current.push_back(key);
        // The search needs _previous sorted, which holds because keys are appended in the order of
        // the sorted points. The end is formed from data() because j may equal the size.
        if (!std::binary_search(_previous.begin(), _previous.end(), key))
            begun.push_back(MakeEvent(&_points[i], _points.data() + j));
        i = j;
    }
    // A pair missing from this call is forgotten here, so touching again later counts as a new
    // contact.
    std::swap(_previous, _current);
}

namespace {

// The objects that hear about a collider's contacts: its own and its attached body's, once each.
void CollectListeners(Collider& collider, Rigidbody* body, std::vector<Weak<Component>>& out) {
    out.clear();
    auto addObject = [&](GameObject& object) {
        for (const auto& c : object.Components())
            if (c->IsActiveAndEnabled()) out.emplace_back(c.get());
    };
    addObject(collider.gameObject());
    // Without the second test, a collider on the body's own object would notify its components
    // twice.
    if (body && &body->gameObject() != &collider.gameObject()) addObject(body->gameObject());
}

template <typename F>
void Notify(const std::vector<Weak<Component>>& listeners, F&& call) {
    for (const auto& weak : listeners) {
        // An earlier callback may have destroyed or disabled this listener since the list was
        // taken.
        Component* c = weak.Get();
        if (!c || !c->IsActiveAndEnabled()) continue;
        // One throwing component is logged and the remaining listeners still get their call.
        try {
            call(*c);
        } catch (const std::exception& e) {
            Log::Error(Log::Format(c->TypeName(), " contact report on '", c->gameObject().name(), "' threw: ",
                                   e.what()));
        }
    }
}

void DeliverSide(Collider& self, Rigidbody* body, Collider& other, const Collision& report, bool trigger,
                 std::vector<Weak<Component>>& listeners) {
    CollectListeners(self, body, listeners);
    if (trigger)
        Notify(listeners, [&](Component& c) { c.OnTriggerEnter(other); });
    else
        Notify(listeners, [&](Component& c) { c.OnCollisionEnter(report); });
}

}  // namespace

void DeliverContactEvents(const std::vector<ContactEvent>& events) {
    std::vector<Weak<Component>> listeners;
    for (const ContactEvent& e : events) {
        Collider* a = e.a.Get();
        Collider* b = e.b.Get();
        if (!a || !b) continue;
        Collision forA = e.forA;
        // Looked up again on a copy, so a body destroyed by an earlier report is passed as null.
        forA.rigidbody = e.bodyB.Get();
        DeliverSide(*a, e.bodyA.Get(), *b, forA, e.trigger, listeners);
        // A's callbacks may have destroyed either collider, in which case B's side gets no report.
        a = e.a.Get();
        b = e.b.Get();
        if (!a || !b) continue;
        Collision forB = e.forB;
        forB.rigidbody = e.bodyA.Get();
        DeliverSide(*b, e.bodyB.Get(), *a, forB, e.trigger, listeners);
    }
}

}  // namespace Engine::PhysicsDetail
