#include "engine/render/TextureLru.h"

namespace sky {

TextureLru::TextureLru(std::size_t budgetBytes, std::size_t maxEntries)
    : budgetBytes_(budgetBytes), maxEntries_(maxEntries) {}

const TextureHandle* TextureLru::Find(const std::string& key) {
    auto it = index_.find(key);
    if (it == index_.end()) return nullptr;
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

void TextureLru::Trim() {
    while (order_.size() > 1 && (bytes_ > budgetBytes_ || order_.size() > maxEntries_)) {
        Entry& last = order_.back();
        bytes_ -= SizeOf(last.second);
        index_.erase(last.first);
        order_.pop_back();
    }
}

}  // namespace sky
