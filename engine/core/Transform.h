#pragma once
// Placement of a scene object: local position, rotation and scale relative to its parent, the world placement
// derived from them (cached until something above changes), and the parent/children tree with sibling order.
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"

namespace Engine {

class GameObject;
class Scene;

class Transform {
public:
    explicit Transform(GameObject& owner) : _gameObject(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;
    ~Transform();

    GameObject& gameObject() const { return _gameObject; }

    // Tree.
    Transform* parent() const { return _parent; }
    // Moves this object under `parent` (null: the root of its scene). With worldPositionStays the world
    // placement is kept and the local one recomputed; otherwise the local placement is kept.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform& root();
    int childCount() const { return static_cast<int>(_children.size()); }
    Transform& GetChild(int index) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    bool IsChildOf(const Transform& other) const;  // true for itself too
    // A direct child by name, or a path of names separated by '/'.
    Transform* Find(std::string_view nameOrPath) const;

    // Local placement.
    Vector3 localPosition() const { return _localPosition; }
    Quaternion localRotation() const { return _localRotation; }
    Vector3 localScale() const { return _localScale; }
    Vector3 localEulerAngles() const { return _localRotation.EulerAngles(); }
    void SetLocalPosition(Vector3 p);
    void SetLocalRotation(Quaternion q);
    void SetLocalScale(Vector3 s);
    void SetLocalEulerAngles(Vector3 e) { SetLocalRotation(Quaternion::Euler(e)); }
    void SetLocalPositionAndRotation(Vector3 p, Quaternion q);

    // World placement.
    Vector3 position() const;
    Quaternion rotation() const;
    Vector3 eulerAngles() const { return rotation().EulerAngles(); }
    Vector3 lossyScale() const;
    void SetPosition(Vector3 p);
    void SetRotation(Quaternion q);
    void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
    void SetPositionAndRotation(Vector3 p, Quaternion q);

    Vector3 forward() const { return rotation() * Vector3::forward(); }
    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 up() const { return rotation() * Vector3::up(); }
    void SetForward(Vector3 direction) { SetRotation(Quaternion::LookRotation(direction)); }

    const Matrix4x4& localToWorldMatrix() const;
    // The inverse of localToWorldMatrix, kept until the placement changes.
    const Matrix4x4& worldToLocalMatrix() const;
    // Counts the recomputations of the world placement: while it stays the same, so do position, rotation,
    // lossy scale and the matrices (engine use, to skip work for objects that did not move).
    std::uint64_t worldVersion() const {
        UpdateWorld();
        return _worldVersion;
    }
    Vector3 TransformPoint(Vector3 p) const { return localToWorldMatrix().MultiplyPoint3x4(p); }
    Vector3 InverseTransformPoint(Vector3 p) const { return worldToLocalMatrix().MultiplyPoint3x4(p); }
    // Directions are rotated only; vectors are rotated and scaled.
    Vector3 TransformDirection(Vector3 d) const { return rotation() * d; }
    Vector3 InverseTransformDirection(Vector3 d) const { return Quaternion::Inverse(rotation()) * d; }
    Vector3 TransformVector(Vector3 v) const { return localToWorldMatrix().MultiplyVector(v); }

    void Translate(Vector3 worldOffset) { SetPosition(position() + worldOffset); }
    // Rotates by Euler angles about the object's own axes.
    void Rotate(Vector3 eulerDegrees) { SetLocalRotation(_localRotation * Quaternion::Euler(eulerDegrees)); }
    void LookAt(Vector3 worldTarget, Vector3 worldUp = Vector3::up());

    // Children, in sibling order (the owning list; engine use).
    const std::vector<std::unique_ptr<GameObject>>& Children() const { return _children; }

private:
    friend class GameObject;
    friend class Runtime;
    friend class Scene;

    void MarkDirty();
    void UpdateWorld() const;
    void UpdateWorldPosition() const;
    void UpdateWorldRotation() const;
    std::vector<std::unique_ptr<GameObject>>& OwningList();
    std::unique_ptr<GameObject> DetachFromOwner();

    GameObject& _gameObject;
    Transform* _parent = nullptr;
    std::vector<std::unique_ptr<GameObject>> _children;

    Vector3 _localPosition;
    Quaternion _localRotation;
    Vector3 _localScale = Vector3::one();

    // `_dirty`: the world matrix is stale (and so are the descendants'). While it is, the world position and
    // rotation are worked out on their own when read, each without the matrix: most readers want only those.
    // The lossy scale is kept until something here or above changes (`_scaleFresh`).
    mutable bool _dirty = true;
    mutable bool _positionFresh = false;
    mutable bool _rotationFresh = false;
    mutable bool _scaleFresh = false;
    mutable bool _inverseValid = false;
    mutable std::uint64_t _worldVersion = 0;
    mutable Matrix4x4 _world;
    mutable Matrix4x4 _worldInverse;
    mutable Vector3 _worldPosition;
    mutable Vector3 _lossyScale;
    mutable Quaternion _worldRotation;
};

}  // namespace Engine

// Transforms are used through their objects; including one gives both.
#include "engine/core/GameObject.h"
