#pragma once
// Weak handles: references to scene objects and components that read as empty once the target is destroyed.
// Get() and bool tell whether the target lives; `->` and `*` on an empty handle throw a DeadHandleError naming
// the type, never reach through null.
#include <memory>
#include <stdexcept>
#include <string>
#include <typeinfo>

namespace Engine {

// Shared by an object and every handle to it; cleared when the object is destroyed.
struct LifeToken {
    bool alive = true;
};

// The readable (demangled) name of a type, for messages.
std::string ReadableTypeName(const std::type_info& type);

// Thrown by dereferencing an empty handle.
class DeadHandleError : public std::logic_error {
public:
    explicit DeadHandleError(const std::type_info& type);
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
    T* operator->() const { return &Checked(); }
    T& operator*() const { return Checked(); }
    explicit operator bool() const { return Get() != nullptr; }
    void Reset() {
        _target = nullptr;
        _token.reset();
    }
    bool operator==(const Weak& o) const { return Get() == o.Get(); }
    bool operator==(const T* p) const { return Get() == p; }

private:
    T& Checked() const {
        T* target = Get();
        if (!target) throw DeadHandleError(typeid(T));
        return *target;
    }

    T* _target = nullptr;
    std::shared_ptr<LifeToken> _token;
};

}  // namespace Engine
