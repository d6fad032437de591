// Recently used textures kept alive within a byte and entry budget, least recently used dropped
// first. The bytes budget counts only the textures nothing else holds (those the cache keeps for
// later): one still drawn with would not be freed by dropping it, only made again for its next
// user. Dropping an entry only lets go of the cache's own reference: handles held elsewhere stay
// good. An entry may hold an empty handle, remembering a failure so it is not retried every frame.
#pragma once

#include "engine/render/Texture.h"

#include <cstddef>
#include <list>
#include <string>
#include <unordered_map>
#include <utility>

namespace sky {

class TextureLru {
public:
    TextureLru(std::size_t budgetBytes, std::size_t maxEntries);

    // The stored handle (possibly empty) and marks it recently used; null when not stored.
    const TextureHandle* Find(const std::string& key);
    // Stores or replaces key, then trims to the budget. The newest entry always stays.
    void Insert(const std::string& key, TextureHandle texture);
    void SetBudget(std::size_t budgetBytes, std::size_t maxEntries);
    void Clear();

    std::size_t Bytes() const { return bytes_; }
    std::size_t Count() const { return order_.size(); }

private:
    using Entry = std::pair<std::string, TextureHandle>;
    void Trim();
    static std::size_t SizeOf(const TextureHandle& t) { return t ? t->ByteSize() : 0; }

    std::list<Entry> order_;  // most recent first
    std::unordered_map<std::string, std::list<Entry>::iterator> index_;
    std::size_t bytes_ = 0;
    std::size_t budgetBytes_;
    std::size_t maxEntries_;
};

}  // namespace sky
