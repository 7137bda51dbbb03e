#include "engine/core/ComponentRegistry.h"

#include <algorithm>

#include "engine/core/Runtime.h"

namespace Engine {

void ComponentRegistry::Add(Component& c) {
    c._registryIndex = _components.size();
    _components.push_back(&c);
    for (FramePass* pass : {&_fixedUpdate, &_update, &_lateUpdate}) pass->members.push_back(&c);
    for (TypeList* list : ListsFor(c)) list->members.push_back(&c);
    _needsCleaning = true;  // it may never come to life (an inactive object's)
}

void ComponentRegistry::NoteLive(Component& c) {
    for (FramePass* pass : {&_fixedUpdate, &_update, &_lateUpdate}) {
        if (c._emptyCallbacks & pass->callback) continue;
        auto& members = pass->members;
        auto at = std::lower_bound(members.begin(), members.end(), c._registryIndex,
                                   [](const Component* m, std::size_t index) { return m->_registryIndex < index; });
        if (at != members.end() && *at == &c) continue;  // it has not left yet
        const auto place = static_cast<std::size_t>(at - members.begin());
        members.insert(at, &c);
        if (!pass->running) continue;
        // It was there when the pass began (only members created during it lie past `end`, and it is older).
        ++pass->end;
        if (place <= pass->cursor) ++pass->cursor;  // behind the member being called: not reached this time
    }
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
    // Components created during the pass wait for the next frame (after their Start). The cursor and the end
    // live in the pass, so members rejoining meanwhile (NoteLive) keep them right.
    pass.running = true;
    pass.end = pass.members.size();
    ++_passDepth;
    for (pass.cursor = 0; pass.cursor < pass.end; ++pass.cursor) {
        Component* c = pass.members[pass.cursor];
        if (!c->_live || !c->_startCalled || (c->_emptyCallbacks & pass.callback)) continue;
        try {
            (c->*Callback)();
        } catch (...) {
            Runtime::ReportCallbackError(*c, pass.name);
        }
        if (c->_emptyCallbacks & pass.callback) _needsCleaning = true;  // the base class's empty callback
    }
    --_passDepth;
    pass.running = false;
}

void ComponentRegistry::DropDestroyed() {
    if (!_needsCleaning || _passDepth > 0) return;
    _needsCleaning = false;
    for (FramePass* pass : {&_fixedUpdate, &_update, &_lateUpdate}) {
        const unsigned char callback = pass->callback;
        std::erase_if(pass->members, [callback](const Component* c) {
            return !c->_live || (c->_emptyCallbacks & callback);  // destroyed ones are not live either
        });
    }
    for (auto& [type, list] : _typeLists) std::erase_if(list.members, [](const Component* c) { return c->_destroyed; });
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
