// Persistent key-value store of integers and texts, kept in one SQLite file.
//
// Every Set/Delete is its own committed transaction (rollback journal, synchronous=FULL), so a
// crash or a killed process loses nothing that a call has already returned from. All values are
// also held in memory: reads never touch the disk, and a write the disk refuses (read-only
// medium, file locked by another program) is logged and kept in memory for the rest of the run;
// it is retried with the next write.
//
// A file that is not a usable store (not a database, damaged, truncated, of another program or
// of an unknown schema version) is logged, renamed to "<file>.corrupt" (".corrupt.1", ... when
// taken) and replaced by an empty store. A file that cannot be opened at all (no permission,
// locked, a directory) is left alone and the store runs in memory only.
//
// Not thread-safe: use it from the game thread.
#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace sky {

class KeyValueStore {
public:
    KeyValueStore() = default;
    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    // Opens (or creates, with its parent folders) the store in `file`. Returns false if the file
    // could not be used; the store then keeps values in memory only, so callers may go on.
    bool Open(const std::filesystem::path& file);
    // A store that lives only as long as this object; for tests of other components.
    bool OpenInMemory();
    // Closes the file and forgets every value. Until the next Open, values live in memory only.
    void Close();

    // True while values are being saved to a file (false in memory mode or after a failed Open).
    bool IsPersistent() const { return db_ != nullptr && !path_.empty(); }
    const std::filesystem::path& Path() const { return path_; }
    // Writes to files that every store in the process has committed; the browser build copies
    // its storage back to the device when this moves.
    static unsigned long FileWrites();

    bool HasKey(std::string_view key) const;
    // The fallback is returned for a missing key and for a key that holds the other type.
    int GetInt(std::string_view key, int fallback = 0) const;
    std::string GetString(std::string_view key, std::string_view fallback = "") const;
    void SetInt(std::string_view key, int value);
    void SetString(std::string_view key, std::string_view value);
    void DeleteKey(std::string_view key);
    void DeleteAll();

private:
    using Value = std::variant<int, std::string>;
    enum class OpenResult { Ok, Unusable, Failed };

    OpenResult OpenDatabase(const std::string& name, std::string& reason);
    OpenResult CheckAndLoad(std::string& reason);
    bool CreateSchema(std::string& reason);
    bool PrepareWrites(std::string& reason);
    bool SetAside(const std::filesystem::path& file, std::filesystem::path& aside);
    void CloseDatabase();
    void MarkUnsaved(std::string_view key);
    void Flush(std::string_view what);
    bool WriteKey(const std::string& key, std::string& error);

    std::filesystem::path path_;
    std::map<std::string, Value, std::less<>> values_;
    // Keys whose newest value is not on disk yet, and a DeleteAll that has not reached it.
    std::set<std::string, std::less<>> unsaved_;
    bool wipeUnsaved_ = false;

    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    sqlite3_stmt* deleteAll_ = nullptr;
};

}  // namespace sky
