// Event lists: handlers added and removed by id or by owner, called in the order added.
// Handlers may add or remove handlers (also themselves) while the event is being raised.
#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace sky {

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    // Returns an id for Remove. The owner, if given, lets RemoveAll(owner) drop every handler of it.
    int Add(Handler handler, const void* owner = nullptr) {
        int id = nextId_++;
        entries_.push_back({id, owner, std::make_shared<Handler>(std::move(handler))});
        return id;
    }
    void Remove(int id) {
        std::erase_if(entries_, [id](const Entry& e) { return e.id == id; });
    }
    void RemoveAll(const void* owner) {
        std::erase_if(entries_, [owner](const Entry& e) { return e.owner == owner; });
    }
    void Clear() { entries_.clear(); }
    bool Empty() const { return entries_.empty(); }
    std::size_t Count() const { return entries_.size(); }

    void Invoke(Args... args) {
        // Copy so handlers can change the list; a handler removed during the call is skipped.
        auto snapshot = entries_;
        for (auto& e : snapshot) {
            if (!Contains(e.id)) continue;
            (*e.handler)(args...);
        }
    }
    void operator()(Args... args) { Invoke(args...); }

private:
    struct Entry {
        int id;
        const void* owner;
        std::shared_ptr<Handler> handler;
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
