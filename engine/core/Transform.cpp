#include "engine/core/Transform.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"

namespace Engine {

Transform::~Transform() = default;

namespace {

// Bit for bit, so a write of the very value held (signed zeros and NaNs included) is told apart from a change.
template <typename T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

}  // namespace

// Working out a world position, rotation or lossy scale on its own reads the parent's, so a transform holding one
// fresh has no ancestor below the root that is dirty with none fresh: such a transform's descendants are all the
// same, and need no visit. (A change always visits the changed transform's children.)
void Transform::MarkDirty() {
    if (_dirty && !_positionFresh && !_rotationFresh && !_scaleFresh) return;
    _dirty = true;
    _positionFresh = false;
    _rotationFresh = false;
    _scaleFresh = false;
    for (auto& child : _children) child->_transform.MarkDirty();
}

void Transform::UpdateWorld() const {
    if (!_dirty) return;
    Matrix4x4 local = Matrix4x4::TRS(_localPosition, _localRotation, _localScale);
    if (_parent) {
        _world = _parent->localToWorldMatrix() * local;
        if (!_rotationFresh) _worldRotation = (_parent->rotation() * _localRotation).Normalized();
    } else {
        _world = local;
        _worldRotation = _localRotation;
    }
    _dirty = false;
    _positionFresh = false;
    _rotationFresh = false;
    _inverseValid = false;
    ++_worldVersion;
}

// The translation column of parent world × TRS, summed in the order the matrix product sums it (the local
// matrix's last column is the local position and 1), so it is the very value the matrix would hold.
void Transform::UpdateWorldPosition() const {
    const Matrix4x4& p = _parent->localToWorldMatrix();
    float out[3];
    for (int row = 0; row < 3; ++row) {
        float sum = 0;
        sum += p.At(row, 0) * _localPosition.x;
        sum += p.At(row, 1) * _localPosition.y;
        sum += p.At(row, 2) * _localPosition.z;
        sum += p.At(row, 3) * 1.0f;
        out[row] = sum;
    }
    _worldPosition = {out[0], out[1], out[2]};
    _positionFresh = true;
}

void Transform::UpdateWorldRotation() const {
    _worldRotation = (_parent->rotation() * _localRotation).Normalized();
    _rotationFresh = true;
}

const Matrix4x4& Transform::localToWorldMatrix() const {
    UpdateWorld();
    return _world;
}

const Matrix4x4& Transform::worldToLocalMatrix() const {
    UpdateWorld();
    if (!_inverseValid) {
        _worldInverse = _world.Inverse();
        _inverseValid = true;
    }
    return _worldInverse;
}

// A root's world placement is its local one, value for value: no matrix is needed to read it.
Vector3 Transform::position() const {
    if (!_parent) return _localPosition;
    if (!_dirty) return {_world.m[3][0], _world.m[3][1], _world.m[3][2]};
    if (!_positionFresh) UpdateWorldPosition();
    return _worldPosition;
}

Quaternion Transform::rotation() const {
    if (!_parent) return _localRotation;
    if (_dirty && !_rotationFresh) UpdateWorldRotation();
    return _worldRotation;
}

Vector3 Transform::lossyScale() const {
    if (!_parent) return _localScale;
    if (!_scaleFresh) {
        _lossyScale = Vector3::Scale(_parent->lossyScale(), _localScale);
        _scaleFresh = true;
    }
    return _lossyScale;
}

// Writing the placement already held changes nothing, so it leaves the world placement (and the objects
// below) as computed: animations and layouts that write every frame cost nothing while they hold still.
void Transform::SetLocalPosition(Vector3 p) {
    if (SameBits(p, _localPosition)) return;
    _localPosition = p;
    _dirty = false;
    MarkDirty();
}

void Transform::SetLocalRotation(Quaternion q) {
    const Quaternion normalized = q.Normalized();
    if (SameBits(normalized, _localRotation)) return;
    _localRotation = normalized;
    _dirty = false;
    MarkDirty();
}

void Transform::SetLocalScale(Vector3 s) {
    if (SameBits(s, _localScale)) return;
    _localScale = s;
    _dirty = false;
    MarkDirty();
}

void Transform::SetLocalPositionAndRotation(Vector3 p, Quaternion q) {
    const Quaternion normalized = q.Normalized();
    if (SameBits(p, _localPosition) && SameBits(normalized, _localRotation)) return;
    _localPosition = p;
    _localRotation = normalized;
    _dirty = false;
    MarkDirty();
}

void Transform::SetPosition(Vector3 p) {
    SetLocalPosition(_parent ? _parent->InverseTransformPoint(p) : p);
}

void Transform::SetRotation(Quaternion q) {
    SetLocalRotation(_parent ? Quaternion::Inverse(_parent->rotation()) * q : q);
}

void Transform::SetPositionAndRotation(Vector3 p, Quaternion q) {
    SetPosition(p);
    SetRotation(q);
}

void Transform::LookAt(Vector3 worldTarget, Vector3 worldUp) {
    Vector3 d = worldTarget - position();
    if (d.SqrMagnitude() > 0) SetRotation(Quaternion::LookRotation(d, worldUp));
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->_parent) t = t->_parent;
    return *t;
}

Transform& Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) throw std::out_of_range("Transform::GetChild: index out of range");
    return _children[static_cast<std::size_t>(index)]->_transform;
}

std::vector<std::unique_ptr<GameObject>>& Transform::OwningList() {
    if (_parent) return _parent->_children;
    return _gameObject._scene->_roots;
}

int Transform::GetSiblingIndex() const {
    const auto& list = const_cast<Transform*>(this)->OwningList();
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == &_gameObject) return static_cast<int>(i);
    return -1;
}

void Transform::SetSiblingIndex(int index) {
    auto& list = OwningList();
    int from = GetSiblingIndex();
    int to = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
    if (from < 0 || from == to) return;
    auto owned = std::move(list[static_cast<std::size_t>(from)]);
    list.erase(list.begin() + from);
    list.insert(list.begin() + to, std::move(owned));
}

void Transform::SetAsLastSibling() { SetSiblingIndex(static_cast<int>(OwningList().size()) - 1); }

bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->_parent)
        if (t == &other) return true;
    return false;
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        std::size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (auto& child : current->_children) {
            if (!child->IsDestroyed() && child->name() == part) {
                next = &child->_transform;
                break;
            }
        }
        if (!next) return nullptr;
        current = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(current);
}

std::unique_ptr<GameObject> Transform::DetachFromOwner() {
    auto& list = OwningList();
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->get() == &_gameObject) {
            auto owned = std::move(*it);
            list.erase(it);
            return owned;
        }
    }
    throw std::logic_error("Transform: object not found in its owner's list");
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == _parent) return;
    if (parent && parent->IsChildOf(*this))
        throw std::invalid_argument("Transform::SetParent: cannot parent an object under its own descendant");
    Vector3 worldPos = position();
    Quaternion worldRot = rotation();
    Vector3 worldScale = lossyScale();
    Scene* scene = _gameObject.scene();

    auto owned = DetachFromOwner();
    _parent = parent;
    if (parent) {
        _gameObject._scene = nullptr;
        parent->_children.push_back(std::move(owned));
    } else {
        _gameObject._scene = scene;
        scene->_roots.push_back(std::move(owned));
    }

    if (worldPositionStays) {
        _localPosition = parent ? parent->InverseTransformPoint(worldPos) : worldPos;
        _localRotation = parent ? (Quaternion::Inverse(parent->rotation()) * worldRot).Normalized() : worldRot;
        Vector3 ps = parent ? parent->lossyScale() : Vector3::one();
        auto safeDiv = [](float a, float b) { return b != 0 ? a / b : a; };
        _localScale = {safeDiv(worldScale.x, ps.x), safeDiv(worldScale.y, ps.y), safeDiv(worldScale.z, ps.z)};
    }
    _dirty = false;
    MarkDirty();
    _gameObject.RefreshActiveInHierarchy();
}

}  // namespace Engine
