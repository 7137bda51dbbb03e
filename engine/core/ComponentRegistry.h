#pragma once
// Every live component of a runtime, in creation order, with the lists the frame walks: one per frame callback
// (FixedUpdate, Update, LateUpdate) and one per component type asked for. Components join every list when they
// are registered; destroyed ones leave them at the frame's flush (DropDestroyed), never in the middle of a pass.
// The frame passes hold only components that may be called: inactive or disabled ones leave them at the flush
// too and join again, at their place in creation order, when they come back to life (NoteLive), so a HUD full of
// hidden dialogs or a pool of idle objects costs the passes nothing.
#include <cstddef>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"

namespace Engine {

class ComponentRegistry {
public:
    enum class Pass { FixedUpdate, Update, LateUpdate };

    // Joins the registry, every frame pass and every type list it matches.
    void Add(Component& c);
    // Empties the component's registry slot; the passes and type lists drop it at DropDestroyed.
    void Remove(Component& c);
    // The component has just become active and enabled: it rejoins the passes it had left. If a pass is running,
    // it is called in it when its place is still ahead, as if it had never left.
    void NoteLive(Component& c);
    // The component has just stopped being active and enabled: it leaves the passes at DropDestroyed.
    void NoteNotLive() { _needsCleaning = true; }

    // Calls the pass's callback on every started, live member that was there when the pass began. A member
    // whose callback turns out to be the base class's empty one leaves the pass.
    void Run(Pass pass);
    // Frame passes running now (a scene switch from inside one must not free what the pass walks).
    bool InPass() const { return _passDepth > 0; }
    // Takes destroyed components out of the passes and type lists, and the ones not active and enabled out of
    // the passes. Call before the destroyed ones' memory is freed, outside the passes.
    void DropDestroyed();
    // Closes up the registry when more than half of it is empty.
    void Compact();

    // The live components of type T and the types derived from it, in creation order, active or not.
    template <typename T>
    const std::vector<Component*>& OfType() const {
        return OfType(typeid(T), &IsA<T>);
    }
    std::size_t LiveCount() const;

private:
    struct FramePass {
        std::vector<Component*> members;  // in creation order (_registryIndex)
        unsigned char callback;           // Component::FrameCallback
        const char* name;
        bool running = false;
        std::size_t cursor = 0;  // while running: the member being called
        std::size_t end = 0;     // while running: members past this were created during the pass
    };
    struct TypeList {
        bool (*matches)(Component*);
        std::vector<Component*> members;
    };
    template <typename T>
    static bool IsA(Component* c) {
        return dynamic_cast<T*>(c) != nullptr;
    }
    const std::vector<Component*>& OfType(const std::type_info& type, bool (*matches)(Component*)) const;
    // The type lists a component of this dynamic type belongs to, worked out once per type (and again when a
    // type list is added) instead of a cast per list for every component added.
    const std::vector<TypeList*>& ListsFor(Component& c);
    template <void (Component::*Callback)()>
    void RunPass(FramePass& pass);

    std::vector<Component*> _components;  // creation order; null where destroyed
    std::size_t _emptySlots = 0;          // null entries in _components
    FramePass _fixedUpdate{{}, Component::FixedUpdateCallback, "FixedUpdate"};
    FramePass _update{{}, Component::UpdateCallback, "Update"};
    FramePass _lateUpdate{{}, Component::LateUpdateCallback, "LateUpdate"};
    // `_needsCleaning`: a pass may hold destroyed, inactive or emptied members, or a type list destroyed ones.
    // Keyed by type_info address: a type with two type_info objects gets two lists, each kept complete.
    mutable std::unordered_map<const std::type_info*, TypeList> _typeLists;
    mutable std::unordered_map<const std::type_info*, std::vector<TypeList*>> _listsByDynamicType;
    bool _needsCleaning = false;
    int _passDepth = 0;
};

}  // namespace Engine
