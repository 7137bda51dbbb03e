/*
 * Takes finished objects back into per-key stacks, counts them, and derives the keys from type
 * names. Create in the header pops from the same stacks.
 */
#include "game/core/PrefabPool.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>

namespace Kiv::Common {

std::string DemangledTypeName(const char* mangled) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : mangled;
    // The demangler allocates with malloc, so the caller frees; freeing null after a failure does
    // nothing.
    std::free(demangled);
    auto colon = name.rfind("::");
    // "Game::Shell" becomes "Shell", so types differing only in namespace share a key.
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

std::size_t PrefabPool::PooledCount(const std::string& keyName) const {
    auto it = _instanceDict.find(keyName);
    if (it == _instanceDict.end()) return 0;
    // Objects destroyed while pooled keep their entries until Create pops them, so only live ones
    // count.
    return static_cast<std::size_t>(
        std::count_if(it->second.begin(), it->second.end(), [](const auto& w) { return static_cast<bool>(w); }));
}

void PrefabPool::Recycle(const std::string& keyName, const Engine::Weak<Engine::Component>& instance) {
    Engine::Component* c = instance.Get();
    if (!c) return;
    auto& stack = _instanceDict[keyName];
    // A second entry would let Create hand one object to two users.
    if (std::find(stack.begin(), stack.end(), instance) != stack.end()) return;  // returned twice
    c->gameObject().SetActive(false);
    c->transform().SetParent(nullptr, true);
    stack.push_back(instance);
}

}  // namespace Kiv::Common
