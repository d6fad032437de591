// Event lists: handlers added and removed by id or by owner, called in the order added.
// Handlers may add or remove handlers (also themselves) while the event is being raised.
// A handler whose owner is a scene object or component ends with the owner's life: once the
// owner is destroyed it is never called again and is dropped, so no owner has to remove its
// handlers in OnDestroy.
#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Object.h"

namespace sky {

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    // Returns an id for Remove. The owner, if given, lets RemoveAll(owner) drop every handler of it.
    int Add(Handler handler, const void* owner = nullptr) {
        int id = nextId_++;
        entries_.push_back({id, owner, std::make_shared<Handler>(std::move(handler)), {}, false});
        return id;
    }
    // The same, bound to the owner's life (an owner already destroyed is never called).
    int Add(Handler handler, const Object* owner) {
        int id = Add(std::move(handler), static_cast<const void*>(owner));
        if (owner) {
            entries_.back().life = owner->LifeToken();
            entries_.back().bound = true;
        }
        return id;
    }
    void Remove(int id) {
        std::erase_if(entries_, [id](const Entry& e) { return e.id == id; });
    }
    void RemoveAll(const void* owner) {
        std::erase_if(entries_, [owner](const Entry& e) { return e.owner == owner; });
    }
    void Clear() { entries_.clear(); }
    bool Empty() const { return Count() == 0; }
    std::size_t Count() const {
        return std::size_t(std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.Ended(); }));
    }

    void Invoke(Args... args) {
        std::erase_if(entries_, [](const Entry& e) { return e.Ended(); });
        // Copy so handlers can change the list; a handler removed during the call, or whose owner
        // a handler destroyed, is skipped.
        auto snapshot = entries_;
        for (auto& e : snapshot) {
            if (e.Ended() || !Contains(e.id)) continue;
            (*e.handler)(args...);
        }
    }
    void operator()(Args... args) { Invoke(args...); }

private:
    struct Entry {
        int id;
        const void* owner;
        std::shared_ptr<Handler> handler;
        std::weak_ptr<const void> life;  // the owner's, when it is a scene object or component
        bool bound;
        bool Ended() const { return bound && life.expired(); }
    };
    bool Contains(int id) const {
        for (auto& e : entries_)
            if (e.id == id) return true;
        return false;
    }
    std::vector<Entry> entries_;
    int nextId_ = 1;
};

}  // namespace sky
