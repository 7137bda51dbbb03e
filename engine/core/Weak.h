#pragma once
// Weak handles: references to scene objects and components that read as empty once the target is destroyed.
#include <memory>

namespace Engine {

// Shared by an object and every handle to it; cleared when the object is destroyed.
struct LifeToken {
    bool alive = true;
};

template <typename T>
class Weak {
public:
    Weak() = default;
    Weak(std::nullptr_t) {}
    Weak(T* target) : _target(target), _token(target ? target->Life() : nullptr) {}
    Weak(T& target) : Weak(&target) {}
    template <typename U>
    Weak(const Weak<U>& other) : _target(other.Get()), _token(_target ? _target->Life() : nullptr) {}

    T* Get() const { return _token && _token->alive ? _target : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    void Reset() {
        _target = nullptr;
        _token.reset();
    }
    bool operator==(const Weak& o) const { return Get() == o.Get(); }
    bool operator==(const T* p) const { return Get() == p; }

private:
    T* _target = nullptr;
    std::shared_ptr<LifeToken> _token;
};

}  // namespace Engine
