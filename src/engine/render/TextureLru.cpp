/*
 * Keeps texture handles in a list ordered by last use, with a map from key to list node for
 * lookup. Find moves an entry to the front, while Insert and SetBudget end by trimming from the
 * back. The list, the map and the byte total must change together.
 */
#include "engine/render/TextureLru.h"

#include <iterator>

namespace sky {

TextureLru::TextureLru(std::size_t budgetBytes, std::size_t maxEntries)
    : budgetBytes_(budgetBytes), maxEntries_(maxEntries) {}

const TextureHandle* TextureLru::Find(const std::string& key) {
    auto it = index_.find(key);
    if (it == index_.end()) return nullptr;
    // Splicing relinks the node, so the iterator in index_ stays valid.
    order_.splice(order_.begin(), order_, it->second);
    return &it->second->second;
}

void TextureLru::Insert(const std::string& key, TextureHandle texture) {
    auto it = index_.find(key);
    if (it != index_.end()) {
        bytes_ -= SizeOf(it->second->second);
        order_.erase(it->second);
        index_.erase(it);
    }
    bytes_ += SizeOf(texture);
    order_.emplace_front(key, std::move(texture));
    index_[key] = order_.begin();
    Trim();
}

void TextureLru::SetBudget(std::size_t budgetBytes, std::size_t maxEntries) {
    budgetBytes_ = budgetBytes;
    maxEntries_ = maxEntries;
    Trim();
}

void TextureLru::Clear() {
    index_.clear();
    order_.clear();
    bytes_ = 0;
}

// Stops short of the front entry, so the newest survives any budget. Three idle 4 MB textures
// under a 10 MB budget total 12, so the oldest goes and the walk ends at 8.
void TextureLru::Trim() {
    // A texture something else still holds costs nothing more to keep: the budget is for the rest.
    auto idle = [](const Entry& e) { return e.second.use_count() <= 1; };
    std::size_t idleBytes = 0;
    for (const Entry& e : order_)
        if (idle(e)) idleBytes += SizeOf(e.second);
    for (auto it = std::prev(order_.end()); it != order_.begin();) {
        if (idleBytes <= budgetBytes_ && order_.size() <= maxEntries_) break;
        const auto older = std::prev(it);
        if (idle(*it) || order_.size() > maxEntries_) {
            if (idle(*it)) idleBytes -= SizeOf(it->second);
            bytes_ -= SizeOf(it->second);
            index_.erase(it->first);
            order_.erase(it);
        }
        it = older;
    }
}

}  // namespace sky
