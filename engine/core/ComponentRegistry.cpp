#include "engine/core/ComponentRegistry.h"

#include <algorithm>

#include "engine/core/Runtime.h"

namespace Engine {

void ComponentRegistry::Add(Component& c) {
    c._registryIndex = _components.size();
    _components.push_back(&c);
    for (FramePass* pass : {&_fixedUpdate, &_update, &_lateUpdate}) pass->members.push_back(&c);
    for (TypeList* list : ListsFor(c)) list->members.push_back(&c);
}

const std::vector<ComponentRegistry::TypeList*>& ComponentRegistry::ListsFor(Component& c) {
    auto [it, added] = _listsByDynamicType.try_emplace(&typeid(c));
    if (added)
        for (auto& [type, list] : _typeLists)
            if (list.matches(&c)) it->second.push_back(&list);
    return it->second;
}

void ComponentRegistry::Remove(Component& c) {
    _needsCleaning = true;
    if (c._registryIndex < _components.size() && _components[c._registryIndex] == &c) {
        _components[c._registryIndex] = nullptr;
        ++_emptySlots;
    }
}

void ComponentRegistry::Run(Pass which) {
    switch (which) {
        case Pass::FixedUpdate: RunPass<&Component::FixedUpdate>(_fixedUpdate); return;
        case Pass::Update: RunPass<&Component::Update>(_update); return;
        case Pass::LateUpdate: RunPass<&Component::LateUpdate>(_lateUpdate); return;
    }
}

// The callback is a template argument, so each pass calls it as a plain virtual call (the rule for callbacks that
// throw as in Runtime::Invoke).
template <void (Component::*Callback)()>
void ComponentRegistry::RunPass(FramePass& pass) {
    // Components created during the pass wait for the next frame (after their Start).
    const std::size_t count = pass.members.size();
    ++_passDepth;
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = pass.members[i];
        if (!c || !c->_live || !c->_startCalled) continue;
        try {
            (c->*Callback)();
        } catch (...) {
            Runtime::ReportCallbackError(*c, pass.name);
        }
        if (c->_emptyCallbacks & pass.callback) {
            pass.members[i] = nullptr;
            _needsCleaning = true;
        }
    }
    --_passDepth;
}

void ComponentRegistry::DropDestroyed() {
    if (!_needsCleaning) return;
    _needsCleaning = false;
    auto gone = [](const Component* c) { return !c || c->_destroyed; };
    for (FramePass* pass : {&_fixedUpdate, &_update, &_lateUpdate}) std::erase_if(pass->members, gone);
    for (auto& [type, list] : _typeLists) std::erase_if(list.members, gone);
}

void ComponentRegistry::Compact() {
    if (_components.size() <= 64 || _emptySlots * 2 <= _components.size()) return;
    std::erase(_components, nullptr);
    _emptySlots = 0;
    for (std::size_t i = 0; i < _components.size(); ++i) _components[i]->_registryIndex = i;
}

const std::vector<Component*>& ComponentRegistry::OfType(const std::type_info& type,
                                                         bool (*matches)(Component*)) const {
    auto [it, added] = _typeLists.try_emplace(&type, TypeList{matches, {}});
    if (added) {
        _listsByDynamicType.clear();  // the new list joins the answers
        for (Component* c : _components)
            if (c && matches(c)) it->second.members.push_back(c);
    }
    return it->second.members;
}

std::size_t ComponentRegistry::LiveCount() const {
    return static_cast<std::size_t>(
        std::count_if(_components.begin(), _components.end(), [](Component* c) { return c && c->_live; }));
}

}  // namespace Engine
