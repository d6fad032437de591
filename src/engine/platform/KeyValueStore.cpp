#include "engine/platform/KeyValueStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdint>
#include <memory>
#include <system_error>

#include "engine/core/Log.h"

namespace sky {
namespace fs = std::filesystem;

namespace {

// "SKYH" in the file header: another program's database is never taken for a store.
constexpr int kApplicationId = 0x534B5948;
// Bump with a migration when the table changes; files of an unknown version are set aside.
constexpr int kSchemaVersion = 1;
// Long enough to wait out a backup tool reading the file, short enough not to stall a frame much.
constexpr int kBusyTimeoutMs = 1000;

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

std::string Quoted(std::string_view key) { return "'" + std::string(key) + "'"; }

}  // namespace

KeyValueStore::~KeyValueStore() { Close(); }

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

    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    if (ec) {
        Log::Error("KeyValueStore: cannot create the folder of " + target.string() + " (" +
                   ec.message() + "); values are kept in memory only this run");
        return false;
    }

    std::string reason;
    OpenResult result = OpenResult::Unusable;
    // SQLite takes an empty file for a new database, but a store that was ever saved is never
    // empty: something cut it short, so it is damage like any other.
    if (fs::is_regular_file(target, ec) && fs::file_size(target, ec) == 0 && !ec)
        reason = "the file is empty";
    else
        result = OpenDatabase(target.string(), reason);
    if (result == OpenResult::Unusable) {
        fs::path aside;
        if (!SetAside(target, aside)) {
            Log::Error("KeyValueStore: " + target.string() + " is not a usable store (" + reason +
                       ") and could not be moved aside; values are kept in memory only this run");
            return false;
        }
        Log::Warning("KeyValueStore: " + target.string() + " is not a usable store (" + reason +
                     "); moved it to " + aside.string() + " and started an empty store");
        result = OpenDatabase(target.string(), reason);
    }
    if (result != OpenResult::Ok) {
        Log::Error("KeyValueStore: cannot open " + target.string() + " (" + reason +
                   "); values are kept in memory only this run");
        return false;
    }
    return true;
}

bool KeyValueStore::OpenInMemory() {
    Close();
    std::string reason;
    if (OpenDatabase(":memory:", reason) == OpenResult::Ok) return true;
    Log::Error("KeyValueStore: cannot open a memory store (" + reason + ")");
    return false;
}

void KeyValueStore::Close() {
    if (db_ && (wipeUnsaved_ || !unsaved_.empty())) Flush("the last changes");
    CloseDatabase();
    values_.clear();
    unsaved_.clear();
    wipeUnsaved_ = false;
    path_.clear();
}

void KeyValueStore::CloseDatabase() {
    for (sqlite3_stmt** statement : {&upsert_, &delete_, &deleteAll_}) {
        sqlite3_finalize(*statement);
        *statement = nullptr;
    }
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

    if (!PrepareWrites(reason)) return OpenResult::Unusable;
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

bool KeyValueStore::PrepareWrites(std::string& reason) {
    // Kept for the life of the connection; writes only rebind them.
    if (Prepare(db_,
                "INSERT INTO kv (key, value) VALUES (?1, ?2)"
                " ON CONFLICT (key) DO UPDATE SET value = excluded.value",
                &upsert_) == SQLITE_OK &&
        Prepare(db_, "DELETE FROM kv WHERE key = ?1", &delete_) == SQLITE_OK &&
        Prepare(db_, "DELETE FROM kv", &deleteAll_) == SQLITE_OK) {
        return true;
    }
    reason = "its table does not fit: " + Message(db_);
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
    MarkUnsaved(key);
    Flush(Quoted(key));
}

void KeyValueStore::SetString(std::string_view key, std::string_view value) {
    values_.insert_or_assign(std::string(key), Value(std::string(value)));
    MarkUnsaved(key);
    Flush(Quoted(key));
}

void KeyValueStore::DeleteKey(std::string_view key) {
    if (auto it = values_.find(key); it != values_.end()) values_.erase(it);
    MarkUnsaved(key);
    Flush("the deletion of " + Quoted(key));
}

void KeyValueStore::DeleteAll() {
    values_.clear();
    unsaved_.clear();
    wipeUnsaved_ = true;
    Flush("the deletion of all keys");
}

void KeyValueStore::MarkUnsaved(std::string_view key) { unsaved_.emplace(key); }

namespace {
std::atomic<unsigned long> fileWrites{0};
}  // namespace

unsigned long KeyValueStore::FileWrites() { return fileWrites; }

void KeyValueStore::Flush(std::string_view what) {
    if (!db_) return;
    // Each write commits on its own: there is never an open transaction a crash could lose.
    std::string error;
    if (wipeUnsaved_) {
        StatementUse use(deleteAll_);
        if (sqlite3_step(deleteAll_) == SQLITE_DONE) {
            wipeUnsaved_ = false;
        } else {
            error = Message(db_);
        }
    }
    for (auto it = unsaved_.begin(); error.empty() && it != unsaved_.end();) {
        if (WriteKey(*it, error)) it = unsaved_.erase(it);
    }
    if (!path_.empty()) ++fileWrites;
    if (error.empty()) return;
    size_t waiting = unsaved_.size() + (wipeUnsaved_ ? 1 : 0);
    Log::Error("KeyValueStore: could not save " + std::string(what) + " to " +
               (path_.empty() ? std::string("the memory store") : path_.string()) + " (" + error +
               "); kept in memory for this run, " + std::to_string(waiting) +
               " change(s) waiting to be written");
}

bool KeyValueStore::WriteKey(const std::string& key, std::string& error) {
    auto it = values_.find(key);
    sqlite3_stmt* statement = it == values_.end() ? delete_ : upsert_;
    StatementUse use(statement);
    BindText(statement, 1, key);
    if (it != values_.end()) {
        if (const int* number = std::get_if<int>(&it->second)) {
            sqlite3_bind_int(statement, 2, *number);
        } else {
            BindText(statement, 2, std::get<std::string>(it->second));
        }
    }
    if (sqlite3_step(statement) == SQLITE_DONE) return true;
    error = Message(db_);
    return false;
}

}  // namespace sky
