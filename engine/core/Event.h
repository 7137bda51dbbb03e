#pragma once
// Multicast events. Handlers are called in the order they were added. A handler added while the event is being
// raised is first called at the next raise; a handler removed while it is being raised is not called afterwards,
// even later in the same raise. Raising an event without handlers does nothing.
#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace Engine {

// Identifies one added handler, for removing it again. 0 is never a valid id.
using EventHandlerId = std::uint64_t;

template <typename... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    EventHandlerId Add(Handler handler) {
        EventHandlerId id = ++_nextId;
        _entries.push_back(std::make_shared<Entry>(Entry{id, std::move(handler), false}));
        return id;
    }

    // Returns whether a handler with that id was still registered.
    bool Remove(EventHandlerId id) {
        for (auto it = _entries.begin(); it != _entries.end(); ++it) {
            if ((*it)->id == id && !(*it)->removed) {
                (*it)->removed = true;
                _entries.erase(it);
                return true;
            }
        }
        return false;
    }

    void Clear() {
        for (auto& e : _entries) e->removed = true;
        _entries.clear();
    }

    void Raise(Args... args) const {
        if (_entries.empty()) return;
        // Raise over a snapshot so handlers may add or remove handlers (or destroy their owners' entries). The
        // usual few handlers are copied to the stack, so raising allocates nothing.
        const std::size_t count = _entries.size();
        if (count > InlineSnapshot) {
            auto snapshot = _entries;
            for (auto& entry : snapshot)
                if (!entry->removed) entry->handler(args...);
            return;
        }
        std::array<std::shared_ptr<Entry>, InlineSnapshot> snapshot;
        std::copy(_entries.begin(), _entries.end(), snapshot.begin());
        for (std::size_t i = 0; i < count; ++i)
            if (!snapshot[i]->removed) snapshot[i]->handler(args...);
    }

    void operator()(Args... args) const { Raise(std::forward<Args>(args)...); }

    std::size_t Count() const { return _entries.size(); }
    bool Empty() const { return _entries.empty(); }

private:
    static constexpr std::size_t InlineSnapshot = 8;

    struct Entry {
        EventHandlerId id;
        Handler handler;
        bool removed;
    };
    std::vector<std::shared_ptr<Entry>> _entries;
    EventHandlerId _nextId = 0;
};

}  // namespace Engine
