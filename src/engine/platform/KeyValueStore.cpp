#include "engine/platform/KeyValueStore.h"
#include "engine/platform/Storage.h"

#include <sqlite3.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>
#include <system_error>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/core/Log.h"

namespace sky {
namespace fs = std::filesystem;

namespace {

// "SKYH" in the file header: another program's database is never taken for a store.
constexpr int kApplicationId = 0x534B5948;
// Bump with a migration when the table changes; files of an unknown version are set aside.
constexpr int kSchemaVersion = 1;
// How long one write waits for a lock another program holds; on the worker, so no frame waits.
constexpr int kBusyTimeoutMs = 1000;
// The pause before a refused write is tried again.
constexpr int kRetryMs = 1000;
// The last try when the store closes waits longer: after it the change is lost.
constexpr int kExitBusyTimeoutMs = 3000;

// `value` has no declared type on purpose: SQLite then keeps 42 and "42" apart instead of
// converting one into the other.
constexpr const char* kCreateSchema =
    "BEGIN IMMEDIATE;"
    "CREATE TABLE IF NOT EXISTS kv ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " value NOT NULL CHECK (typeof(value) IN ('integer', 'text'))"
    ") WITHOUT ROWID;";

struct StatementDeleter {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

// Puts a kept statement back to ready and unbound on every way out.
class StatementUse {
public:
    explicit StatementUse(sqlite3_stmt* statement) : statement_(statement) {}
    ~StatementUse() {
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;

private:
    sqlite3_stmt* statement_;
};

// Damage to the file itself, as opposed to trouble reaching it (permissions, locks, full disk).
bool IsDamage(int rc) {
    rc &= 0xff;
    return rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT;
}

std::string Message(sqlite3* db) { return db ? sqlite3_errmsg(db) : "out of memory"; }

int BindText(sqlite3_stmt* statement, int index, std::string_view text) {
    // An empty view may carry no pointer, which SQLite would bind as NULL.
    return sqlite3_bind_text64(statement, index, text.empty() ? "" : text.data(), text.size(),
                               SQLITE_STATIC, SQLITE_UTF8);
}

int Prepare(sqlite3* db, const char* sql, sqlite3_stmt** out) {
    return sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, out, nullptr);
}

int QueryInt(sqlite3* db, const char* sql, int& out) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    Statement statement(raw);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(raw);
    if (rc != SQLITE_ROW) return rc == SQLITE_DONE ? SQLITE_ERROR : rc;
    out = sqlite3_column_int(raw, 0);
    return SQLITE_OK;
}

}  // namespace

KeyValueStore::~KeyValueStore() { Close(); }

namespace {

// Held while a copy of the game looks at, builds or repairs the file, so two copies starting
// together never see each other's half-made store. Unlocked when the folder is closed, also by
// a killed process. Where the file system cannot lock, the store goes on without it.
class FolderLock {
public:
    explicit FolderLock(const fs::path& folder)
        : fd_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        if (fd_ < 0) return;
        while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
        }
    }
    ~FolderLock() {
        if (fd_ >= 0) ::close(fd_);
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    int fd_;
};

fs::path WithSuffix(const fs::path& file, std::string_view suffix) {
    fs::path out = file;
    out += std::string(suffix);
    return out;
}

void RemoveWithJournal(const fs::path& file) {
    std::error_code ec;
    fs::remove(file, ec);
    fs::remove(WithSuffix(file, "-journal"), ec);
}

}  // namespace

bool KeyValueStore::Open(const fs::path& file) {
    Close();
    // Absolute, so a name like ":memory:" or "file:..." is never read as anything but a path.
    std::error_code ec;
    fs::path target = fs::absolute(file, ec);
    if (ec) {
        target = file;
        ec.clear();
    }
    path_ = target;

    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    fs::create_directories(folder, ec);
    if (ec) {
        Log::Error("KeyValueStore: cannot create the folder of " + target.string() + " (" +
                   ec.message() + "); values are kept in memory only this run");
        return false;
    }

    FolderLock lock(folder);
    std::string reason;
    // An empty file is what a first start leaves when it is killed or the disk fills before the
    // store was made (earlier versions made it in place): it never held a value, so it is
    // replaced, not kept as damage. A leftover journal of it would empty the new store again.
    const bool empty = fs::is_regular_file(target, ec) && fs::file_size(target, ec) == 0 && !ec;
    if (empty) {
        Log::Info("KeyValueStore: " + target.string() +
                  " was left empty by an earlier start; making a new store");
        RemoveWithJournal(target);
    }
    if (fs::symlink_status(target, ec).type() == fs::file_type::not_found &&
        !CreateAside(target, reason)) {
        Log::Error("KeyValueStore: cannot create " + target.string() + " (" + reason +
                   "); values are kept in memory only this run");
        return false;
    }

    OpenResult result = OpenDatabase(target.string(), reason);
    if (result == OpenResult::Unusable) {
        fs::path aside;
        if (!SetAside(target, aside)) {
            Log::Error("KeyValueStore: " + target.string() + " is not a usable store (" + reason +
                       ") and could not be moved aside; values are kept in memory only this run");
            return false;
        }
        Log::Warning("KeyValueStore: " + target.string() + " is not a usable store (" + reason +
                     "); moved it to " + aside.string() + " and started an empty store");
        result = CreateAside(target, reason) ? OpenDatabase(target.string(), reason)
                                             : OpenResult::Failed;
    }
    if (result != OpenResult::Ok) {
        Log::Error("KeyValueStore: cannot open " + target.string() + " (" + reason +
                   "); values are kept in memory only this run");
        return false;
    }
    StartWriter();
    return true;
}

// The new store is made whole under another name and then linked into place, so the real name
// only ever shows a complete store. link() refuses to replace a file another copy put there.
bool KeyValueStore::CreateAside(const fs::path& target, std::string& reason) {
    const fs::path building = WithSuffix(target, ".new");
    RemoveWithJournal(building);  // the remains of a start killed while building
    OpenResult made = OpenDatabase(building.string(), reason);
    CloseDatabase();
    values_.clear();
    if (made != OpenResult::Ok) {
        RemoveWithJournal(building);
        return false;
    }
    bool placed = ::link(building.c_str(), target.c_str()) == 0 || errno == EEXIST;
    std::error_code ec;
    if (!placed && (errno == EPERM || errno == ENOTSUP || errno == EXDEV || errno == EMLINK)) {
        // No hard links here (some removable or network file systems); the folder lock keeps
        // the rename from replacing another copy's store.
        fs::rename(building, target, ec);
        placed = !ec;
        if (ec) reason = ec.message();
    } else if (!placed) {
        reason = std::strerror(errno);
    }
    fs::remove(building, ec);
    return placed;
}

void KeyValueStore::StartWriter() {
    stop_ = false;
    writer_ = std::thread([this] { WriterLoop(); });
}

void KeyValueStore::StopWriter() {
    if (!writer_.joinable()) return;
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    writer_.join();
}

bool KeyValueStore::OpenInMemory() {
    Close();
    return true;
}

void KeyValueStore::Close() {
    StopWriter();
    ReportWrites();
    CloseDatabase();
    values_.clear();
    pending_.clear();
    wipePending_ = false;
    failing_ = false;
    path_.clear();
}

void KeyValueStore::CloseDatabase() {
    sqlite3_close(db_);
    db_ = nullptr;
}

KeyValueStore::OpenResult KeyValueStore::OpenDatabase(const std::string& name,
                                                      std::string& reason) {
    int rc = sqlite3_open_v2(name.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                             nullptr);
    OpenResult result = OpenResult::Failed;
    if (rc == SQLITE_OK) {
        sqlite3_extended_result_codes(db_, 1);
        sqlite3_busy_timeout(db_, kBusyTimeoutMs);
        result = CheckAndLoad(reason);
    } else {
        reason = Message(db_);
        if (IsDamage(rc)) result = OpenResult::Unusable;
    }
    if (result != OpenResult::Ok) {
        CloseDatabase();
        values_.clear();
    }
    return result;
}

KeyValueStore::OpenResult KeyValueStore::CheckAndLoad(std::string& reason) {
    auto fail = [&](int rc) {
        reason = Message(db_);
        return IsDamage(rc) ? OpenResult::Unusable : OpenResult::Failed;
    };

    // The whole file is read once here; a store is a few dozen rows, so this costs nothing and
    // catches truncation and torn pages before they surprise a later write.
    {
        sqlite3_stmt* raw = nullptr;
        int rc = sqlite3_prepare_v2(db_, "PRAGMA integrity_check(1)", -1, &raw, nullptr);
        Statement check(raw);
        if (rc != SQLITE_OK) return fail(rc);
        rc = sqlite3_step(raw);
        if (rc != SQLITE_ROW) return fail(rc);
        auto text = reinterpret_cast<const char*>(sqlite3_column_text(raw, 0));
        std::string verdict = text ? text : "";
        if (verdict != "ok") {
            std::replace(verdict.begin(), verdict.end(), '\n', ' ');  // one log line
            reason = "failed its integrity check: " + verdict;
            return OpenResult::Unusable;
        }
    }

    int objects = 0, applicationId = 0, version = 0;
    for (auto [sql, out] : {std::pair{"SELECT count(*) FROM sqlite_schema", &objects},
                            std::pair{"PRAGMA application_id", &applicationId},
                            std::pair{"PRAGMA user_version", &version}}) {
        if (int rc = QueryInt(db_, sql, *out); rc != SQLITE_OK) return fail(rc);
    }

    // A file left in WAL mode by some tool would leave -wal/-shm beside it and needs a writable
    // folder even to read; the plain journal works everywhere. Failing to switch (a read-only
    // file) still lets us read.
    if (int rc = sqlite3_exec(db_, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
        rc != SQLITE_OK) {
        if (IsDamage(rc)) return fail(rc);
        Log::Warning("KeyValueStore: cannot set the journal mode of " + path_.string() + " (" +
                     Message(db_) + ")");
    }
    sqlite3_exec(db_, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);

    if (objects == 0 && applicationId == 0) {
        if (!CreateSchema(reason)) return OpenResult::Failed;
    } else if (applicationId != kApplicationId) {
        reason = "it belongs to another program";
        return OpenResult::Unusable;
    } else if (version != kSchemaVersion) {
        reason = "unknown store version " + std::to_string(version);
        return OpenResult::Unusable;
    }

    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db_, "SELECT key, value FROM kv", -1, &raw, nullptr);
    Statement select(raw);
    // A plain SQL error here means the table is missing or has other columns.
    if (rc != SQLITE_OK) {
        OpenResult result = fail(rc);
        return (rc & 0xff) == SQLITE_ERROR ? OpenResult::Unusable : result;
    }
    int skipped = 0;
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
        if (sqlite3_column_type(raw, 0) != SQLITE_TEXT) {
            ++skipped;
            continue;
        }
        std::string key(reinterpret_cast<const char*>(sqlite3_column_text(raw, 0)),
                        sqlite3_column_bytes(raw, 0));
        if (sqlite3_column_type(raw, 1) == SQLITE_INTEGER) {
            sqlite3_int64 number = sqlite3_column_int64(raw, 1);
            if (number < INT_MIN || number > INT_MAX) {
                ++skipped;
                continue;
            }
            values_.insert_or_assign(std::move(key), Value(static_cast<int>(number)));
        } else if (sqlite3_column_type(raw, 1) == SQLITE_TEXT) {
            std::string text(reinterpret_cast<const char*>(sqlite3_column_text(raw, 1)),
                             sqlite3_column_bytes(raw, 1));
            values_.insert_or_assign(std::move(key), Value(std::move(text)));
        } else {
            ++skipped;
        }
    }
    if (rc != SQLITE_DONE) return fail(rc);
    if (skipped > 0) {
        Log::Warning("KeyValueStore: ignored " + std::to_string(skipped) +
                     " unreadable entries in " + path_.string());
    }

    return OpenResult::Ok;
}

bool KeyValueStore::CreateSchema(std::string& reason) {
    std::string sql = std::string(kCreateSchema) +
                      "PRAGMA application_id=" + std::to_string(kApplicationId) + ";" +
                      "PRAGMA user_version=" + std::to_string(kSchemaVersion) + ";" + "COMMIT;";
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK) return true;
    reason = "cannot create the table: " + Message(db_);
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
}

bool KeyValueStore::SetAside(const fs::path& file, fs::path& aside) {
    for (int n = 0; n < 1000; ++n) {
        fs::path candidate = file;
        candidate += n == 0 ? std::string(".corrupt") : ".corrupt." + std::to_string(n);
        std::error_code ec;
        if (fs::symlink_status(candidate, ec).type() != fs::file_type::not_found) continue;
        fs::rename(file, candidate, ec);
        if (ec) return false;
        // A journal left beside the broken file belongs to it; replayed into the fresh store it
        // would damage that too.
        for (const char* suffix : {"-journal", "-wal"}) {
            fs::path from = file, to = candidate;
            from += suffix;
            to += suffix;
            if (fs::exists(from, ec)) fs::rename(from, to, ec);
        }
        fs::path shm = file;
        shm += "-shm";
        fs::remove(shm, ec);
        aside = candidate;
        return true;
    }
    return false;
}

bool KeyValueStore::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

int KeyValueStore::GetInt(std::string_view key, int fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    const int* number = std::get_if<int>(&it->second);
    return number ? *number : fallback;
}

std::string KeyValueStore::GetString(std::string_view key, std::string_view fallback) const {
    auto it = values_.find(key);
    if (it != values_.end()) {
        if (const std::string* text = std::get_if<std::string>(&it->second)) return *text;
    }
    return std::string(fallback);
}

void KeyValueStore::SetInt(std::string_view key, int value) {
    values_.insert_or_assign(std::string(key), Value(value));
    Queue(key, Value(value));
}

void KeyValueStore::SetString(std::string_view key, std::string_view value) {
    values_.insert_or_assign(std::string(key), Value(std::string(value)));
    Queue(key, Value(std::string(value)));
}

void KeyValueStore::DeleteKey(std::string_view key) {
    if (auto it = values_.find(key); it != values_.end()) values_.erase(it);
    Queue(key, std::nullopt);
}

void KeyValueStore::DeleteAll() {
    values_.clear();
    if (!db_) return;
    {
        std::lock_guard lock(mutex_);
        pending_.clear();
        wipePending_ = true;
        ++wipes_;
    }
    wake_.notify_all();
    ReportWrites();
}

void KeyValueStore::Queue(std::string_view key, std::optional<Value> value) {
    if (!db_) return;
    {
        std::lock_guard lock(mutex_);
        pending_.insert_or_assign(std::string(key), std::move(value));
    }
    wake_.notify_all();
    ReportWrites();
}

bool KeyValueStore::WaitSaved() {
    bool saved = true;
    if (writer_.joinable()) {
        std::unique_lock lock(mutex_);
        const unsigned long before = tries_;
        auto waiting = [&] { return wipePending_ || !pending_.empty() || busy_; };
        attempted_.wait(lock, [&] { return !waiting() || (tries_ > before && !busy_ && failing_); });
        saved = !waiting();
    }
    ReportWrites();
    return saved;
}

// On the thread that uses the store: the log lines of the writer, and the platform told of what
// reached the file.
void KeyValueStore::ReportWrites() {
    std::vector<std::pair<LogLevel, std::string>> reports;
    bool committed = false;
    {
        std::lock_guard lock(mutex_);
        reports.swap(reports_);
        committed = commits_ != persisted_;
        persisted_ = commits_;
    }
    for (auto& [level, text] : reports) Log::Write(level, text);
    if (committed) Storage::Persist();
}

void KeyValueStore::WriterLoop() {
    std::unique_lock lock(mutex_);
    auto retryAt = std::chrono::steady_clock::now();
    bool lastTry = false;
    for (;;) {
        const bool work = wipePending_ || !pending_.empty();
        if (!work && stop_) break;
        if (!work) {
            wake_.wait(lock);
            continue;
        }
        // After a failure, wait a moment (or for the next change, or the exit) before trying again.
        if (failing_ && !stop_ && std::chrono::steady_clock::now() < retryAt) {
            wake_.wait_until(lock, retryAt);
            retryAt = std::chrono::steady_clock::now();  // a change or a stop also retries
            continue;
        }
        lastTry = stop_;
        const bool wipe = wipePending_;
        const unsigned wipes = wipes_;
        Changes batch;
        batch.swap(pending_);
        wipePending_ = false;
        busy_ = true;
        lock.unlock();

        // Waiting on a lock here costs no frame; at exit it is the last chance, so wait longer.
        sqlite3_busy_timeout(db_, lastTry ? kExitBusyTimeoutMs : kBusyTimeoutMs);
        std::string error;
        const bool ok = WriteBatch(wipe, batch, error);

        lock.lock();
        busy_ = false;
        ++tries_;
        const size_t count = batch.size() + (wipe ? 1 : 0);
        if (ok) {
            ++commits_;
            if (failing_) {
                reports_.emplace_back(LogLevel::Info, "KeyValueStore: saved the waiting changes to " +
                                                          path_.string());
            }
            failing_ = false;
        } else {
            // Put the batch back under anything newer: a later change of a key wins, and a later
            // DeleteAll drops it altogether.
            if (wipes == wipes_) {
                wipePending_ = wipePending_ || wipe;
                for (auto& [key, value] : batch) pending_.try_emplace(key, std::move(value));
            }
            const size_t waiting = pending_.size() + (wipePending_ ? 1 : 0);
            if (lastTry) {
                reports_.emplace_back(LogLevel::Error,
                                      "KeyValueStore: could not save " + std::to_string(waiting) +
                                          " change(s) to " + path_.string() + " before closing (" +
                                          error + "); they are lost");
                pending_.clear();
                wipePending_ = false;
            } else if (!failing_) {
                reports_.emplace_back(
                    LogLevel::Warning,
                    "KeyValueStore: could not save " + std::to_string(count) + " change(s) to " +
                        path_.string() + " (" + error + "); kept in memory, " +
                        std::to_string(waiting) + " change(s) waiting, trying again");
            }
            failing_ = true;
            retryAt = std::chrono::steady_clock::now() + std::chrono::milliseconds(kRetryMs);
        }
        attempted_.notify_all();
    }
}

bool KeyValueStore::WriteBatch(bool wipe, const Changes& changes, std::string& error) {
    // One transaction: the batch reaches the file whole or not at all.
    auto fail = [&] {
        error = Message(db_);
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    };
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return fail();
    if (wipe && sqlite3_exec(db_, "DELETE FROM kv", nullptr, nullptr, nullptr) != SQLITE_OK)
        return fail();
    sqlite3_stmt* raw = nullptr;
    if (Prepare(db_,
                "INSERT INTO kv (key, value) VALUES (?1, ?2)"
                " ON CONFLICT (key) DO UPDATE SET value = excluded.value",
                &raw) != SQLITE_OK)
        return fail();
    Statement upsert(raw);
    raw = nullptr;
    if (Prepare(db_, "DELETE FROM kv WHERE key = ?1", &raw) != SQLITE_OK) return fail();
    Statement erase(raw);
    for (const auto& [key, value] : changes) {
        sqlite3_stmt* statement = value ? upsert.get() : erase.get();
        StatementUse use(statement);
        BindText(statement, 1, key);
        if (value) {
            if (const int* number = std::get_if<int>(&*value)) {
                sqlite3_bind_int(statement, 2, *number);
            } else {
                BindText(statement, 2, std::get<std::string>(*value));
            }
        }
        if (sqlite3_step(statement) != SQLITE_DONE) return fail();
    }
    // COMMIT can be told the file is busy (a reader still on it) and leave the transaction open.
    if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) return fail();
    return true;
}

}  // namespace sky
