// Persistent key-value store of integers and texts, kept in one SQLite file.
//
// All values are held in memory: reads never touch the disk. Writes go to the file from a worker
// thread, so a slow disk or a file another program has locked never holds up a frame. Each batch
// of changes is one committed transaction (rollback journal, synchronous=FULL). A write the file
// refuses stays waiting and is tried again a moment later, with the next change, and once more
// (waiting longer for the lock) when the store closes; only then is it given up, with an error.
//
// Several copies of the game may share one file: each writes only the keys it changed, and a new
// file is built beside the real one and moved into place whole, under a lock on the folder, so a
// copy never sees another's half-made file. A file left empty by a first start that was cut
// short (killed, disk full) held nothing and is simply replaced.
//
// A file that is not a usable store (not a database, damaged, truncated, of another program or
// of an unknown schema version) is logged, renamed to "<file>.corrupt" (".corrupt.1", ... when
// taken) and replaced by an empty store. A file that cannot be opened at all (no permission,
// locked, a directory) is left alone and the store runs in memory only.
//
// Call it from one thread (the game thread); the worker is its own business.
#pragma once

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/Log.h"

struct sqlite3;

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
    // Writes what is still waiting (waiting a few seconds for a lock), then closes the file and
    // forgets every value. Until the next Open, values live in memory only.
    void Close();

    // True while values are being saved to a file (false in memory mode or after a failed Open).
    bool IsPersistent() const { return db_ != nullptr; }
    const std::filesystem::path& Path() const { return path_; }

    bool HasKey(std::string_view key) const;
    // The fallback is returned for a missing key and for a key that holds the other type.
    int GetInt(std::string_view key, int fallback = 0) const;
    std::string GetString(std::string_view key, std::string_view fallback = "") const;
    void SetInt(std::string_view key, int value);
    void SetString(std::string_view key, std::string_view value);
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Blocks until every change made so far is in the file, or the worker's next try has failed.
    // True when nothing is waiting. For tests and tools; the game never waits.
    bool WaitSaved();
    // Logs what the worker has to say (a failed or a recovered write) on the calling thread, as
    // log sinks expect. The game calls it every frame; Set*, WaitSaved and Close call it too.
    void ReportWrites();

private:
    using Value = std::variant<int, std::string>;
    // A key's newest value, or nothing for a deletion.
    using Changes = std::map<std::string, std::optional<Value>, std::less<>>;
    enum class OpenResult { Ok, Unusable, Failed };

    OpenResult OpenDatabase(const std::string& name, std::string& reason);
    OpenResult CheckAndLoad(std::string& reason);
    bool CreateSchema(std::string& reason);
    bool CreateAside(const std::filesystem::path& target, std::string& reason);
    bool SetAside(const std::filesystem::path& file, std::filesystem::path& aside);
    void CloseDatabase();
    void Queue(std::string_view key, std::optional<Value> value);
    void StartWriter();
    void StopWriter();
    void WriterLoop();
    bool WriteBatch(bool wipe, const Changes& changes, std::string& error);

    std::filesystem::path path_;
    std::map<std::string, Value, std::less<>> values_;
    sqlite3* db_ = nullptr;

    // Shared with the worker, under mutex_.
    std::mutex mutex_;
    std::condition_variable wake_;      // work, a stop, or a retry is due
    std::condition_variable attempted_; // the worker finished a try
    Changes pending_;
    bool wipePending_ = false;          // a DeleteAll that has not reached the file
    unsigned wipes_ = 0;                // DeleteAll calls so far; a wipe drops older failed writes
    bool busy_ = false;                 // a batch is being written
    bool failing_ = false;              // the last try failed
    bool stop_ = false;
    unsigned long tries_ = 0;
    unsigned long commits_ = 0;    // batches the writer committed
    unsigned long persisted_ = 0;  // of those, handed on to Storage::Persist
    std::vector<std::pair<LogLevel, std::string>> reports_;
    std::thread writer_;
};

}  // namespace sky
