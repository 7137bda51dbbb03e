#pragma once
// The base of components that exist exactly once and survive scene loads. Instance() returns the stored
// instance, else the first active T in the loaded scenes, else a T on a new object named after the type. A copy
// that a reloaded scene brings along destroys its own object when it wakes.
#include <string>
#include <typeinfo>

#include "engine/core/Component.h"
#include "engine/core/Runtime.h"
#include "engine/core/Weak.h"

namespace Kiv::Common {

// The unqualified name of a type ("RewardAdManager" for Quipforge::RewardAdManager).
std::string ShortTypeName(const std::type_info& type);

template <typename T>
class Singleton : public Engine::Component {
public:
    static T& Instance() {
        if (!_instance) {
            Engine::Runtime& runtime = Engine::Runtime::Current();
            if (T* found = runtime.FindObjectOfType<T>()) {
                _instance = found;
            } else {
                Engine::GameObject& object = runtime.CreateObject(ShortTypeName(typeid(T)));
                _instance = &object.template AddComponent<T>();
            }
        }
        return *_instance;
    }

protected:
    // Derived classes that extend it call it first.
    void Awake() override {
        if (_instance && _instance.Get() != this) {
            Engine::Destroy(&gameObject());
            return;
        }
        _instance = static_cast<T*>(this);
        Engine::Runtime::Current().DontDestroyOnLoad(gameObject());
    }

private:
    static inline Engine::Weak<T> _instance;
};

}  // namespace Kiv::Common
