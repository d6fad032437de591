/*
 * Checks that KeyValueStore keeps saved values through reopening, damaged files, locks held by
 * others, simultaneous first starts and killed processes. A typical test writes with one store,
 * closes it by leaving a scope, and reads through a second store on the same file, so the values
 * come from disk and not from memory. Setting a value takes effect in memory at once while a
 * worker writes the file; WaitSaved tells whether the file has caught up. The fixture gives a test
 * its own folder and collects log lines from Warning up in problems_, used both to demand a
 * complaint and to demand silence.
 */
#include "engine/platform/KeyValueStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <csignal>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/Log.h"

namespace sky {
namespace {

namespace fs = std::filesystem;

// A file that can't be opened reads as an empty string, so comparing the result with known,
// non-empty bytes also proves that the file exists.
std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// Goes to the file through SQLite directly, past the store, to build states the store itself
// wouldn't write. Opening creates the file if it isn't there. The ASSERT leaves just this helper,
// not the test that called it.
void Sql(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// A real store big enough to span many pages, so cutting it loses table pages, not only the header.
void WriteRealStore(const fs::path& file) {
    KeyValueStore store;
    ASSERT_TRUE(store.Open(file));
    for (int i = 0; i < 40; ++i) {
        // Forty values of 1000 bytes make at least 40000 bytes, well past offset 12352, where the
        // damaged-page case stops overwriting. The store saves them when it goes out of scope.
        store.SetString("Collection_" + std::to_string(i), std::string(1000, char('a' + i % 26)));
    }
}

void Truncate(const fs::path& file, std::uintmax_t size) { fs::resize_file(file, size); }

class KeyValueStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // The name of a parameterized test contains a slash, as in "SavedValueSurvives/Sigkill",
        // which would otherwise turn into a nested folder.
        std::replace(name.begin(), name.end(), '/', '_');
        // The process id keeps test processes running at the same time apart; the remove below
        // clears what an earlier process with the same id may have left.
        dir_ = fs::path(::testing::TempDir()) /
               ("skyhop_kv_" + std::to_string(getpid()) + "_" + name);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        file_ = dir_ / "prefs.db";
        sink_ = Log::AddSink([this](LogLevel level, const std::string& line) {
            if (level >= LogLevel::Warning) problems_.push_back(line);
        });
    }

    void TearDown() override {
        // The sink captures this fixture, so it has to go before the fixture does.
        Log::RemoveSink(sink_);
        fs::remove_all(dir_);
    }

    bool Logged(const std::string& part) const {
        return std::any_of(problems_.begin(), problems_.end(),
                           [&](const std::string& line) { return line.find(part) != line.npos; });
    }

    fs::path dir_;
    fs::path file_;
    std::vector<std::string> problems_;
    int sink_ = 0;
};

TEST_F(KeyValueStoreTest, ValuesSurviveReopen) {
    // Neither "saves" nor "deep" exists yet, so Open has to create the missing folders as well.
    const fs::path file = dir_ / "saves" / "deep" / "prefs.db";
    {
        KeyValueStore store;
        ASSERT_TRUE(store.Open(file));
        store.SetString("FirstRun", "false");
        store.SetInt("CenterRateInterval", 3);
        store.SetInt("CenterRateInterval", 4);
        store.SetInt("Collection_3", 2);
        store.SetInt("Lowest", INT_MIN);
        store.SetString("Number", "42");  // must come back as text, not as the integer 42
        store.SetInt("Gone", 1);
        store.DeleteKey("Gone");
    }
    KeyValueStore store;
    ASSERT_TRUE(store.Open(file));
    EXPECT_EQ(store.GetString("FirstRun"), "false");
    EXPECT_EQ(store.GetInt("CenterRateInterval"), 4);
    EXPECT_EQ(store.GetInt("Collection_3"), 2);
    EXPECT_EQ(store.GetInt("Lowest"), INT_MIN);
    // The type is stored with the value: text that looks like a number is still text, and asking
    // for an integer gives the fallback.
    EXPECT_EQ(store.GetInt("Number", -1), -1);
    EXPECT_EQ(store.GetString("Number"), "42");
    EXPECT_FALSE(store.HasKey("Gone"));

    store.DeleteAll();
    // Opens the same object again without closing it first. The deletion must have reached the
    // file by the time it is read, or the old values would come back.
    ASSERT_TRUE(store.Open(file));
    EXPECT_FALSE(store.HasKey("FirstRun"));
    EXPECT_FALSE(store.HasKey("Collection_3"));
    EXPECT_TRUE(problems_.empty()) << problems_.front();
}

TEST_F(KeyValueStoreTest, GetOfTheOtherTypeReturnsFallback) {
    KeyValueStore store;
    ASSERT_TRUE(store.OpenInMemory());
    store.SetInt("int", 7);
    store.SetString("text", "7");
    store.SetString("empty", "");
    store.SetInt("retyped", 1);
    store.SetString("retyped", "now text");

    struct Case {
        const char* key;
        bool has;
        int asInt;
        const char* asString;
    };
    // HasKey is true whatever the type, while a getter of the other type gives the fallback. An
    // empty string is a value and comes back as "", and setting a key with another type replaces
    // the old value, leaving no integer behind.
    for (const Case& c : {Case{"int", true, 7, "fallback"}, Case{"text", true, -1, "7"},
                          Case{"empty", true, -1, ""}, Case{"retyped", true, -1, "now text"},
                          Case{"missing", false, -1, "fallback"}}) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(store.HasKey(c.key), c.has);
        EXPECT_EQ(store.GetInt(c.key, -1), c.asInt);
        EXPECT_EQ(store.GetString(c.key, "fallback"), c.asString);
    }
}

TEST_F(KeyValueStoreTest, KeysAndValuesWithQuotesAndSqlAreStoredVerbatim) {
    // The explicit lengths 8 and 3 keep the bytes after the NUL, which a plain literal would lose.
    // The rows also cover text that would end a quoted SQL string, a LIKE wildcard, a parameter
    // marker, an empty key and UTF-8.
    const std::vector<std::pair<std::string, std::string>> entries = {
        {"it's", "O'Brien"},
        {"\"quoted\"", "say \"hi\""},
        {"x'); DROP TABLE kv; --", "'; DELETE FROM kv; --"},
        {"Collection_%", "_"},
        {"Collection_?1", "?1"},
        {"", "empty key"},
        {std::string("nul\0byte", 8), std::string("a\0b", 3)},
        {"收集_3", "飞机"},
    };
    {
        KeyValueStore store;
        ASSERT_TRUE(store.Open(file_));
        for (const auto& [key, value] : entries) store.SetString(key, value);
    }
    KeyValueStore store;
    ASSERT_TRUE(store.Open(file_));
    for (const auto& [key, value] : entries) {
        SCOPED_TRACE(key);
        EXPECT_EQ(store.GetString(key, "missing"), value);
    }
    // Neither a LIKE pattern nor the part before a NUL matches another key.
    EXPECT_FALSE(store.HasKey("Collection_"));
    // If keys were cut at the NUL, the entry "nul\0byte" would have been stored as "nul" and found
    // here.
    EXPECT_FALSE(store.HasKey("nul"));
    EXPECT_TRUE(problems_.empty()) << problems_.front();
}

// One way to spoil a store file. The function gets the path where the store will look and must
// leave a file there, since the test compares its bytes later.
struct BrokenFile {
    const char* name;
    std::function<void(const fs::path&)> make;
};

// GoogleTest finds this by its name and the argument's namespace, and shows the case name in
// failures instead of the raw bytes of the struct.
void PrintTo(const BrokenFile& file, std::ostream* out) { *out << file.name; }

class KeyValueStoreBrokenFileTest : public KeyValueStoreTest,
                                    public ::testing::WithParamInterface<BrokenFile> {};

TEST_P(KeyValueStoreBrokenFileTest, IsSetAsideAndReplacedByAnEmptyStore) {
    GetParam().make(file_);
    // Taken before Open, which moves the file away; it is the reference for showing that the
    // set-aside copy is unchanged.
    const std::string broken = ReadBytes(file_);
    {
        KeyValueStore store;
        ASSERT_TRUE(store.Open(file_));
        EXPECT_FALSE(store.HasKey("Collection_0"));
        store.SetInt("Collection_3", 1);
    }
    // The suffix is added to the whole name, giving "prefs.db.corrupt", and does not replace the
    // extension.
    const fs::path aside = file_.string() + ".corrupt";
    EXPECT_EQ(ReadBytes(aside), broken);
    EXPECT_TRUE(Logged(file_.string())) << (problems_.empty() ? "nothing logged" : problems_[0]);
    EXPECT_TRUE(Logged(aside.string()));

    // The first Open had to complain. From here on silence is required, which shows that the
    // replacement is a sound store and isn't set aside in its turn.
    problems_.clear();
    KeyValueStore store;
    ASSERT_TRUE(store.Open(file_));
    EXPECT_EQ(store.GetInt("Collection_3"), 1);
    EXPECT_TRUE(problems_.empty()) << problems_.front();
}

INSTANTIATE_TEST_SUITE_P(
    KeyValueStore, KeyValueStoreBrokenFileTest,
    ::testing::Values(
        BrokenFile{"GarbageBytes",
                   [](const fs::path& file) {
                       // The fixed seed gives the same bytes on every run, so a failure can be
                       // repeated.
                       std::mt19937 random(7);
                       std::string bytes(8192, '\0');
                       for (char& byte : bytes) byte = char(random());
                       WriteBytes(file, bytes);
                   }},
        BrokenFile{"TruncatedToHalf",
                   [](const fs::path& file) {
                       WriteRealStore(file);
                       Truncate(file, fs::file_size(file) / 2);
                   }},
        BrokenFile{"TruncatedToFirstPage",
                   [](const fs::path& file) {
                       WriteRealStore(file);
                       // Keeps the first page whole when pages have 4096 bytes. The SQLite header
                       // then still reads correctly, and the damage shows only in the pages that
                       // are gone.
                       Truncate(file, 4096);
                   }},
        BrokenFile{"TruncatedInsideHeader",
                   [](const fs::path& file) {
                       WriteRealStore(file);
                       // An SQLite header is 100 bytes long, so 60 cut it in the middle.
                       Truncate(file, 60);
                   }},
        BrokenFile{"DamagedTablePage",
                   [](const fs::path& file) {
                       WriteRealStore(file);
                       std::string bytes = ReadBytes(file);
                       // Overwrites 64 bytes from offset 12288, the start of the fourth page with
                       // 4096-byte pages. The file keeps its length and header, so neither of
                       // those reveals the damage.
                       std::fill(bytes.begin() + 4096 * 3, bytes.begin() + 4096 * 3 + 64, '\xff');
                       WriteBytes(file, bytes);
                   }},
        BrokenFile{"AnotherProgramsDatabase",
                   [](const fs::path& file) {
                       // A perfectly valid database, but not this store's. It must be kept under
                       // the new name like a damaged one, and not have a table added to it.
                       Sql(file, "CREATE TABLE players (name TEXT); INSERT INTO players VALUES ('a')");
                   }},
        BrokenFile{"NewerStoreVersion",
                   [](const fs::path& file) {
                       WriteRealStore(file);
                       // The table and its values stay intact; just the version number changes,
                       // and that alone must keep the store from using the file.
                       Sql(file, "PRAGMA user_version = 2");
                   }},
        BrokenFile{"StoreWithoutItsTable",
                   [](const fs::path& file) {
                       WriteRealStore(file);
                       // The version number set by the real store remains, so a check of the
                       // version without a look for the table would accept this file.
                       Sql(file, "DROP TABLE kv; CREATE TABLE other (x)");
                   }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(KeyValueStoreTest, SetAsideTakesTheNextFreeNumber) {
    WriteBytes(file_.string() + ".corrupt", "older");
    WriteBytes(file_.string() + ".corrupt.1", "older still");
    // With ".corrupt" and ".corrupt.1" taken, this file has to end up as ".corrupt.2", and the two
    // older ones must keep their contents.
    WriteBytes(file_, std::string(5000, 'x'));

    KeyValueStore store;
    ASSERT_TRUE(store.Open(file_));
    store.SetInt("Collection_1", 1);
    EXPECT_EQ(ReadBytes(file_.string() + ".corrupt"), "older");
    EXPECT_EQ(ReadBytes(file_.string() + ".corrupt.1"), "older still");
    EXPECT_EQ(ReadBytes(file_.string() + ".corrupt.2"), std::string(5000, 'x'));
}

TEST_F(KeyValueStoreTest, UnopenablePathRunsInMemoryAndIsLeftAlone) {
    fs::create_directories(file_);  // a folder where the file should be
    WriteBytes(file_ / "keep.txt", "mine");

    KeyValueStore store;
    // False means that nothing will be saved, not that the store can't be used: the set and get
    // below still work from memory.
    EXPECT_FALSE(store.Open(file_));
    EXPECT_TRUE(Logged(file_.string()));
    store.SetInt("Collection_1", 2);
    EXPECT_EQ(store.GetInt("Collection_1"), 2);
    EXPECT_EQ(ReadBytes(file_ / "keep.txt"), "mine");
    EXPECT_FALSE(fs::exists(file_.string() + ".corrupt"));
}

// Another connection holding the write lock, as a backup tool or a second program might.
class Locker {
public:
    // EXCLUSIVE takes the lock at once. A plain BEGIN would wait until the first statement that
    // needs it, and the store could write in the meantime.
    explicit Locker(const fs::path& file) {
        EXPECT_EQ(sqlite3_open(file.c_str(), &db_), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db_, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    ~Locker() { Release(); }
    void Release() {
        // Lets a test release the lock early; the destructor then calls this again and finds
        // nothing to do.
        if (!db_) return;
        sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db_);
        db_ = nullptr;
    }

private:
    sqlite3* db_ = nullptr;
};

TEST_F(KeyValueStoreTest, LockedFileKeepsTheValueAndTheWriterRetriesOnItsOwn) {
    KeyValueStore store;
    ASSERT_TRUE(store.Open(file_));
    store.SetInt("Collection_1", 1);
    // Waits for the worker to finish before the lock is requested. A write still going on could
    // make the BEGIN EXCLUSIVE fail and leave the test without its lock.
    ASSERT_TRUE(store.WaitSaved());

    Locker locker(file_);
    store.SetInt("Collection_2", 1);
    EXPECT_EQ(store.GetInt("Collection_2"), 1);  // at once, whatever the file does
    // Returns false while the lock is held instead of waiting for it to go, and the value stays
    // pending.
    EXPECT_FALSE(store.WaitSaved());
    EXPECT_TRUE(Logged(file_.string())) << (problems_.empty() ? "nothing logged" : problems_[0]);
    locker.Release();

    // No further change is needed: the worker tries again by itself.
    EXPECT_TRUE(store.WaitSaved());
    // A second store reads the file itself, while the first would answer from memory even if
    // nothing had been written.
    KeyValueStore other;
    ASSERT_TRUE(other.Open(file_));
    EXPECT_EQ(other.GetInt("Collection_2"), 1);
}

TEST_F(KeyValueStoreTest, ChangeWaitingOnALockIsSavedAtCloseWhenTheLockGoes) {
    {
        KeyValueStore store;
        ASSERT_TRUE(store.Open(file_));
        auto locker = std::make_unique<Locker>(file_);
        // Three changes pile up behind the lock. They must reach the file as one consistent
        // result: the key set and then deleted is absent, and the later text is present.
        store.SetInt("Collection_2", 2);
        store.DeleteKey("Collection_2");
        store.SetString("FirstRun", "false");
        EXPECT_FALSE(store.WaitSaved());
        // The lock goes while the store is closing, as when a backup ends during the exit.
        std::thread release([&] {
            // The delay makes it likely that Close is already at work and meets the lock, so it
            // has to keep trying for this long and not give up at the first refusal.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            locker->Release();
        });
        store.Close();
        // The thread uses the locker through a reference, so it must have ended before the scope
        // destroys the locker.
        release.join();
    }
    // Complaints about the lock were in order; from here on the reopened file must raise none.
    problems_.clear();
    KeyValueStore store;
    ASSERT_TRUE(store.Open(file_));
    EXPECT_EQ(store.GetString("FirstRun"), "false");
    EXPECT_FALSE(store.HasKey("Collection_2"));
    EXPECT_TRUE(problems_.empty()) << problems_.front();
}

// What a first start leaves when it is killed or the disk fills before the store is made: it
// never held a value, so nothing is set aside and the next start just makes the store.
TEST_F(KeyValueStoreTest, FileOfACutShortFirstStartIsReplacedNotSetAside) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
    };
    // Four stages at which a first start can stop: nothing written, a journal next to an empty
    // file, a partly built ".new" file with no store yet, and a valid database without tables. The
    // VACUUM is there to make SQLite write that last file although it holds nothing.
    const std::vector<Case> cases = {
        {"empty file", [](const fs::path& file) { WriteBytes(file, ""); }},
        {"empty file with a journal",
         [](const fs::path& file) {
             WriteBytes(file, "");
             WriteBytes(file.string() + "-journal", std::string(512, '\0'));
         }},
        {"half-built store beside it",
         [](const fs::path& file) { WriteBytes(file.string() + ".new", std::string(100, 'x')); }},
        {"database without the table yet", [](const fs::path& file) { Sql(file, "PRAGMA page_size=4096; VACUUM"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one folder, so it is emptied first; a leftover from one case would
        // otherwise count against the next.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        c.make(file_);
        {
            KeyValueStore store;
            ASSERT_TRUE(store.Open(file_));
            store.SetInt("Collection_3", 1);
        }
        KeyValueStore store;
        ASSERT_TRUE(store.Open(file_));
        EXPECT_EQ(store.GetInt("Collection_3"), 1);
        // The store file must be the sole entry, so a journal, a ".new" file or a ".corrupt" copy
        // fails the test.
        for (const auto& entry : fs::directory_iterator(dir_))
            EXPECT_EQ(entry.path().filename(), file_.filename()) << "left behind";
        EXPECT_TRUE(problems_.empty()) << problems_.front();
    }
}

// Copies of the game started together on a fresh folder: each keeps what it saved, and none
// takes another's new file for damage.
TEST_F(KeyValueStoreTest, CopiesStartedTogetherOnAFreshFolderAllKeepWhatTheySaved) {
    constexpr int kCopies = 4;
    // A clash between processes depends on timing and may not show in one attempt, so it gets ten,
    // each with a folder that doesn't exist yet.
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const fs::path folder = dir_ / ("fresh" + std::to_string(round));
        const fs::path file = folder / "prefs.sqlite";
        int go[2];
        // The pipe serves as a starting gate: nothing is written to it, and the children block in
        // read until its writing end is closed everywhere.
        ASSERT_EQ(pipe(go), 0);
        std::vector<pid_t> children;
        for (int copy = 0; copy < kCopies; ++copy) {
            const pid_t child = fork();
            ASSERT_NE(child, -1);
            if (child == 0) {
                // Without this the child would hold the writing end open itself and its read would
                // never see the end of the file.
                close(go[1]);
                char byte;
                if (read(go[0], &byte, 1) < 0) _exit(4);  // every copy starts at the same moment
                KeyValueStore store;
                if (!store.Open(file)) _exit(3);
                const std::string mine = "Collection_" + std::to_string(copy);
                // Sets the own key twice with another key in between. Ending up with 2 shows that
                // neither another copy nor an older write of this one has overwritten the last
                // value.
                store.SetInt(mine, 1);
                if (!store.HasKey("FirstRun")) store.SetString("FirstRun", "false");
                store.SetInt(mine, 2);
                // Must be explicit, since _exit runs no destructors. _exit is used because
                // returning would carry on the test in the child and let its TearDown delete the
                // folder the others are using.
                store.Close();
                _exit(0);
            }
            children.push_back(child);
        }
        close(go[0]);
        close(go[1]);  // end of file: all children go
        // All copies have closed their stores before the parent looks. On failure the raw wait
        // status is printed: on Linux, exit code 3 for a failed Open shows up as 768.
        for (pid_t child : children) {
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        }
        KeyValueStore store;
        ASSERT_TRUE(store.Open(file));
        for (int copy = 0; copy < kCopies; ++copy)
            EXPECT_EQ(store.GetInt("Collection_" + std::to_string(copy)), 2) << copy;
        EXPECT_EQ(store.GetString("FirstRun"), "false");
        EXPECT_FALSE(fs::exists(file.string() + ".corrupt"));
    }
    EXPECT_TRUE(problems_.empty()) << problems_.front();
}

// The parameter is true for a child that kills itself with SIGKILL and false for one that exits
// without closing the store.
class KeyValueStoreKilledTest : public KeyValueStoreTest,
                                public ::testing::WithParamInterface<bool> {};

TEST_P(KeyValueStoreKilledTest, SavedValueSurvives) {
    const bool sigkill = GetParam();
    // The fork comes before this process opens a store. A worker thread would not exist in the
    // child, and an SQLite connection must not be carried across a fork.
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        // No Close, no destructor: the process ends as soon as the worker has saved the values.
        auto* store = new KeyValueStore;
        if (!store->Open(file_)) _exit(3);
        store->SetString("FirstRun", "false");
        store->SetInt("Collection_3", 2);
        // This is the promise under test: once it returns true, the values are in the file and
        // need no further step from the process.
        if (!store->WaitSaved()) _exit(4);
        // SIGKILL can't be caught, so no handler or cleanup gets a chance to finish a write.
        if (sigkill) raise(SIGKILL);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    if (sigkill) {
        // Makes sure that the child ended in the intended way; exit codes 3 and 4, from a failed
        // Open or save, stop the test here.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    } else {
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }

    KeyValueStore store;
    ASSERT_TRUE(store.Open(file_));
    EXPECT_EQ(store.GetString("FirstRun"), "false");
    EXPECT_EQ(store.GetInt("Collection_3"), 2);
    // The interrupted process must not leave anything the next start reports as a problem.
    EXPECT_TRUE(problems_.empty()) << problems_.front();
}

INSTANTIATE_TEST_SUITE_P(KeyValueStore, KeyValueStoreKilledTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Sigkill" : "ExitNoClose"; });

}  // namespace
}  // namespace sky
