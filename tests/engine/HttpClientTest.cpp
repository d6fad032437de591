#include "engine/platform/HttpClient.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <random>
#include <thread>

namespace sky {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// A loopback server with one route per way an answer can go wrong.
class LoopbackServer {
public:
    LoopbackServer() {
        server_.Get("/feed.json", [this](const httplib::Request&, httplib::Response& res) {
            ++feedHits;
            res.set_content(R"({"posters":[1,2]})", "application/json");
        });
        server_.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(64 * 1024, 'b'), "application/octet-stream");
        });
        // Chunked and never ending: only a cap enforced while receiving can stop it.
        server_.Get("/endless", [](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("application/octet-stream",
                                             [](size_t, httplib::DataSink& sink) {
                                                 const std::string chunk(16 * 1024, 'e');
                                                 return sink.write(chunk.data(), chunk.size());
                                             });
        });
        // Announces 1000 bytes, sends 10 and hangs up.
        server_.Get("/truncated", [](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(1000, "text/plain",
                                     [](size_t, size_t, httplib::DataSink& sink) {
                                         // Returning false after these 10 bytes makes the server
                                         // drop the connection, so the client is left 990 bytes
                                         // short of the announced length.
                                         sink.write("0123456789", 10);
                                         return false;
                                     });
        });
        server_.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            // The lock is held from the count until wait_for gives it up. A test that sees
            // slowHits rise and then calls ReleaseSlow therefore blocks until this handler is
            // really waiting, and the release can't be lost in between.
            std::unique_lock lock(slowMutex_);
            ++slowHits;
            const int generation = slowGeneration_;
            // Comparing generations, not a flag, frees just the requests already waiting: one that
            // arrives after a release reads the new number and waits for the next. After 5 seconds
            // it answers anyway, so a forgotten release can't hang the server.
            slowReleased_.wait_for(lock, 5s, [&] { return slowGeneration_ != generation; });
            res.set_content("late", "text/plain");
        });
        server_.Get("/hop", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("/feed.json");
        });
        server_.Get("/loop", [this](const httplib::Request&, httplib::Response& res) {
            ++loopHits;
            res.set_redirect("/loop");
        });
        server_.Get("/to-file", [this](const httplib::Request&, httplib::Response& res) {
            res.set_redirect(fileRedirect);
        });
        // The system picks a free port, so test runs side by side don't collide. Binding before
        // the thread starts means port_ is set before Url can use it, and the wait below keeps the
        // constructor from returning until the server accepts requests.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(1ms);
    }

    ~LoopbackServer() {
        // Must come before stop and join: a handler still waiting in /slow would otherwise hold up
        // the shutdown for as long as its 5 seconds.
        ReleaseSlow();
        server_.stop();
        thread_.join();
    }

    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

    // Lets every waiting /slow answer go.
    void ReleaseSlow() {
        {
            // The number changes under the mutex so that a handler between checking its condition
            // and falling asleep can't miss the notification.
            std::lock_guard lock(slowMutex_);
            ++slowGeneration_;
        }
        slowReleased_.notify_all();
    }

    std::atomic<int> feedHits{0};
    std::atomic<int> loopHits{0};
    std::atomic<int> slowHits{0};
    // Read on a server thread without a lock, so set it before sending a request to /to-file and
    // leave it alone until the answer is in.
    std::string fileRedirect;

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    std::mutex slowMutex_;
    std::condition_variable slowReleased_;
    int slowGeneration_ = 0;
};

// Waits for a condition with a generous safety limit, so a broken client fails instead of hangs.
template <typename Pred>
bool WaitFor(Pred pred) {
    // A steady clock keeps the limit at 5 seconds even if the system time is changed meanwhile.
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    // The condition runs again on each pass and may do work of its own: one test calls Poll in it.
    while (!pred()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

// The server is shared by the suite because starting it costs a thread and a wait, while the
// folder is new for each test. Anything a test leaves waiting on the server would reach into the
// next one, hence the release in TearDown.
class HttpClientTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { server = new LoopbackServer(); }
    static void TearDownTestSuite() {
        delete server;
        server = nullptr;
    }

    void SetUp() override {
        std::random_device random;
        dir = fs::temp_directory_path() / ("skyhop-http-" + std::to_string(random()));
        fs::create_directories(dir);
        // The redirect target is a real, readable file. A client that followed it would succeed
        // with this text as the body, so the refusal in the test can't be mistaken for a file that
        // wasn't found.
        server->fileRedirect = FileUrl(Write("secret.txt", "local secret"));
    }

    void TearDown() override {
        // Frees handlers whose client timed out or went away; they would otherwise occupy server
        // threads during the following tests.
        server->ReleaseSlow();
        fs::remove_all(dir);
    }

    fs::path Write(const std::string& name, const std::string& text) const {
        const fs::path path = dir / name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    // The path is absolute and brings its own leading slash, giving the three slashes of a file
    // URL with no host.
    static std::string FileUrl(const fs::path& path) { return "file://" + path.string(); }

    // The defaults suit the small answers here: 4096 bytes is ample for the feed, and 2 seconds
    // stays below the 5 that /slow may wait.
    static HttpRequest Request(std::string url, std::size_t maxBytes = 4096, double timeout = 2) {
        HttpRequest r;
        r.url = std::move(url);
        r.maxBytes = maxBytes;
        r.timeoutSeconds = timeout;
        return r;
    }

    static inline LoopbackServer* server = nullptr;
    fs::path dir;
};

TEST_F(HttpClientTest, FetchReportsEachKindOfAnswer) {
    struct Case {
        const char* path;
        std::size_t maxBytes;
        bool ok;
        long status;
        const char* error;  // nullptr: any non-empty message from curl
        const char* body;
    };
    // The two size rows differ in kind. /big is 65536 bytes with its length known up front, so a
    // client may refuse it early or while reading. /endless has no length: six chunks of 16384
    // make 98304 bytes, still under the cap of 100000, and the seventh brings 114688 and must end
    // the transfer.
    const Case cases[] = {
        {"/feed.json", 4096, true, 200, "", R"({"posters":[1,2]})"},
        {"/hop", 4096, true, 200, "", R"({"posters":[1,2]})"},
        {"/missing", 4096, false, 404, "HTTP 404", ""},
        {"/big", 1024, false, 0, "response larger than 1024 bytes", ""},
        {"/endless", 100000, false, 200, "response larger than 100000 bytes", ""},
        {"/truncated", 4096, false, 200, nullptr, ""},
        {"/loop", 4096, false, 302, nullptr, ""},
        {"/to-file", 4096, false, 302, nullptr, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const HttpResult r = HttpClient::Fetch(Request(server->Url(c.path), c.maxBytes));
        EXPECT_EQ(r.ok, c.ok);
        // A status of 0 in the table means "not checked". The /big row uses it, since the refusal
        // may come before or after the status is recorded.
        if (c.status) {
            EXPECT_EQ(r.status, c.status);
        }
        if (c.error) {
            EXPECT_EQ(r.error, c.error);
        } else {
            EXPECT_FALSE(r.error.empty());
        }
        // Failed rows expect an empty body even where bytes had arrived, as with /truncated: a
        // partial answer must not reach the caller.
        EXPECT_EQ(r.body, c.body);
    }
    // Five redirects are followed, the sixth is refused.
    EXPECT_LE(server->loopHits.load(), 6);
}

TEST_F(HttpClientTest, SlowAnswerTimesOut) {
    // 0.3 seconds is far below the handler's 5, so the client's own limit has to end this. No
    // header was sent by then, which is why the status stays 0.
    const HttpResult r = HttpClient::Fetch(Request(server->Url("/slow"), 4096, 0.3));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.error.find("timed out"), std::string::npos) << r.error;
}

TEST_F(HttpClientTest, ReadsFileUrls) {
    // The length is given because the text holds a NUL: built from the literal alone, the string
    // would end after "bun" and the test would no longer show that binary data survives.
    const fs::path bundle = Write("menu.bundle", std::string("bun\0dle", 7));
    HttpResult r = HttpClient::Fetch(Request(FileUrl(bundle)));
    EXPECT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.body, std::string("bun\0dle", 7));

    r = HttpClient::Fetch(Request(FileUrl(dir / "absent.bundle")));
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.empty());

    // The cap counts for files as well: the bundle has 7 bytes and 3 are allowed.
    r = HttpClient::Fetch(Request(FileUrl(bundle), 3));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, "response larger than 3 bytes");
}

TEST_F(HttpClientTest, OnlyHttpHttpsAndFileAreAllowed) {
    struct Case {
        const char* url;
        bool allowed;
    };
    // The scheme is matched without regard to case and must be spelled out. Spaces and line breaks
    // are refused anywhere in the URL, since a line break could otherwise add a header to the
    // request.
    const Case cases[] = {
        {"http://example.com/a.json", true},
        {"HTTPS://example.com/a.png", true},
        {"file:///data/bundles/menu", true},
        {"ftp://example.com/a", false},
        {"gopher://example.com/", false},
        {"dict://127.0.0.1/", false},
        {"javascript:alert(1)", false},
        {"example.com/a.json", false},  // curl would guess http for this
        {"", false},
        {"://example.com", false},
        {"http://example.com/a b", false},
        {"http://example.com/\r\nHost: evil", false},
    };
    for (const Case& c : cases) EXPECT_EQ(HttpClient::IsAllowedUrl(c.url), c.allowed) << c.url;

    // Fetch applies the same rule itself, so a caller need not ask IsAllowedUrl first.
    const HttpResult r = HttpClient::Fetch(Request("ftp://127.0.0.1/x"));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, "URL scheme not allowed");
}

TEST_F(HttpClientTest, OfflineRefusesNetworkButNotFiles) {
    const int hitsBefore = server->feedHits.load();
    HttpResult r = HttpClient::Fetch(Request(server->Url("/feed.json")), true);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, "offline");
    EXPECT_TRUE(HttpClient::Fetch(Request(FileUrl(Write("a", "x"))), true).ok);

    HttpClient client;
    client.SetOffline(true);
    std::string asyncError;
    client.Send(Request(server->Url("/feed.json")),
                [&](const HttpResult& res) { asyncError = res.error; });
    // A single Poll with no wait before it: the offline refusal has to be ready when Send returns,
    // as nothing is left to transfer.
    client.Poll();
    EXPECT_EQ(asyncError, "offline");
    // The error text alone wouldn't prove that nothing went out; the unchanged counter on the
    // server does.
    EXPECT_EQ(server->feedHits.load(), hitsBefore);

    // The flag is the client's own: another client, and a fetch not asked to be offline, go out.
    HttpClient other;
    bool otherOk = false;
    uint64_t id = other.Send(Request(server->Url("/feed.json")), [&](const HttpResult& res) { otherOk = res.ok; });
    ASSERT_TRUE(WaitFor([&] { return other.IsDone(id); }));
    other.Poll();
    EXPECT_TRUE(otherOk);
    EXPECT_TRUE(HttpClient::Fetch(Request(server->Url("/feed.json"))).ok);
}

TEST_F(HttpClientTest, FailuresAreLoggedWithoutQuery) {
    std::vector<std::string> lines;
    const int sink = Log::AddSink([&](LogLevel, const std::string& line) { lines.push_back(line); });
    HttpClient::Fetch(Request(server->Url("/missing?token=hunter2")));
    // The sink refers to the local vector, so it is removed before the ASSERT below, which may
    // leave the test early.
    Log::RemoveSink(sink);
    ASSERT_EQ(lines.size(), 1u);
    // The path must stay in the line so that the failure can be traced, while the query, which may
    // carry a token, must not appear.
    EXPECT_NE(lines[0].find("/missing"), std::string::npos) << lines[0];
    EXPECT_EQ(lines[0].find("hunter2"), std::string::npos) << lines[0];
}

TEST_F(HttpClientTest, CallbacksRunOnlyInPoll) {
    HttpClient client;
    const auto caller = std::this_thread::get_id();
    std::vector<std::string> answers;
    // Runs for both answers and checks the thread each time. Because callbacks stay on the polling
    // thread, the vector needs no lock.
    auto record = [&](const HttpResult& r) {
        EXPECT_EQ(std::this_thread::get_id(), caller);
        answers.push_back(r.ok ? r.body : r.error);
    };
    const uint64_t feed = client.Send(Request(server->Url("/feed.json")), record);
    const uint64_t refused = client.Send(Request("ftp://127.0.0.1/x"), record);
    EXPECT_NE(feed, 0u);
    EXPECT_NE(feed, refused);

    ASSERT_TRUE(WaitFor([&] { return client.IsDone(feed) && client.IsDone(refused); }));
    // Both requests are finished here, yet nothing has been called: finishing and delivering are
    // separate steps.
    EXPECT_TRUE(answers.empty());
    client.Poll();
    // The refused request was sent second but is expected first, ahead of the one that needed a
    // transfer. Answers are therefore not promised in the order of sending.
    EXPECT_EQ(answers, (std::vector<std::string>{"URL scheme not allowed", R"({"posters":[1,2]})"}));
    // A second Poll must find nothing, as an answer is delivered once.
    client.Poll();
    EXPECT_EQ(answers.size(), 2u);
}

TEST_F(HttpClientTest, CancelledRequestsNeverCallBack) {
    HttpClient client;
    int calls = 0;
    // Cancelled mid-transfer. The server is shared by the suite: count from here.
    const int slowBefore = server->slowHits.load();
    const uint64_t slow = client.Send(Request(server->Url("/slow")), [&](const HttpResult&) { ++calls; });
    // Waits until the server has the request in hand. Cancelling sooner could hit a request that
    // never left the queue, which is a different case.
    ASSERT_TRUE(WaitFor([&] { return server->slowHits.load() == slowBefore + 1; }));
    EXPECT_FALSE(client.IsDone(slow));
    client.Cancel(slow);
    // A cancelled id counts as done, so code that waits on IsDone doesn't wait forever.
    EXPECT_TRUE(client.IsDone(slow));
    server->ReleaseSlow();

    // Cancelled after finishing but before Poll, from an earlier callback of the same Poll:
    // whichever of the two answers first cancels the other.
    uint64_t first = 0;
    // Both ids are captured by reference and declared before the lambdas. They are filled in by
    // the time a callback reads them, because callbacks wait for Poll.
    uint64_t second = 0;
    first = client.Send(Request(server->Url("/feed.json")), [&](const HttpResult&) {
        ++calls;
        client.Cancel(second);
    });
    second = client.Send(Request(server->Url("/feed.json")), [&](const HttpResult&) {
        ++calls;
        client.Cancel(first);
    });
    // Both answers must be waiting before the first Poll. Then the one delivered first cancels an
    // answer that is already complete, and Poll has to notice this while working through its list.
    ASSERT_TRUE(WaitFor([&] { return client.IsDone(first) && client.IsDone(second); }));

    // A late request proves the worker has moved past the cancelled one.
    bool lateDone = false;
    client.Send(Request(server->Url("/feed.json")), [&](const HttpResult&) { lateDone = true; });
    ASSERT_TRUE(WaitFor([&] {
        client.Poll();
        return lateDone;
    }));
    // A count of 2 would mean that the cancelled partner, or the slow request, still called back.
    EXPECT_EQ(calls, 1);  // one of the pair, never the slow one
}

TEST_F(HttpClientTest, DestructorAbandonsRequestsInFlight) {
    bool called = false;
    const int slowBefore = server->slowHits.load();
    {
        HttpClient client;
        // The 10 second timeout outlasts the handler's 5, so the client can't get out of this by
        // timing out. One request has reached the server when the scope ends; the others may still
        // be queued, and both kinds must be dropped.
        for (int i = 0; i < 3; ++i)
            client.Send(Request(server->Url("/slow"), 4096, 10), [&](const HttpResult&) { called = true; });
        ASSERT_TRUE(WaitFor([&] { return server->slowHits.load() > slowBefore; }));
    }
    EXPECT_FALSE(called);
}

TEST_F(HttpClientTest, CacheKeepsOneVersionPerUrl) {
    DownloadCache cache(dir / "cache" / "bundles");
    const std::string url = "http://cdn.example/menu.bundle";
    // Twelve bytes with a NUL and a line break among them, so a store that handled the body as
    // text would give back something else.
    const std::string v3("bytes\0\nof v3", 12);
    EXPECT_FALSE(cache.Find(url, 3));  // folder not even there yet

    cache.Store(url, 3, v3);
    EXPECT_EQ(cache.Find(url, 3), v3);
    EXPECT_FALSE(cache.Find(url, 4));
    EXPECT_FALSE(cache.Find("http://cdn.example/other.bundle", 3));

    cache.Store(url, 4, "v4");
    EXPECT_EQ(cache.Find(url, 4), "v4");
    // Storing version 4 replaced version 3, so asking for the old number is a miss, not an answer
    // with newer bytes.
    EXPECT_FALSE(cache.Find(url, 3));
    // Counts all entries in the folder, so a leftover temporary file would fail this as surely as
    // a second version.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "cache" / "bundles"), {}), 1);
}

TEST_F(HttpClientTest, CacheFilesAreNamedByHashAndChecked) {
    DownloadCache cache(dir);
    const std::string hostile = "http://x/../../../etc/passwd";
    cache.Store(hostile, 1, "a");
    const fs::path path = cache.PathFor(hostile);
    EXPECT_EQ(path.parent_path(), dir);
    // The result 16 means that the name starts with exactly 16 hex digits and that something else
    // follows; a name of digits alone would give npos.
    EXPECT_EQ(path.filename().string().find_first_not_of("0123456789abcdef"), 16u);
    EXPECT_TRUE(fs::exists(path));

    // A file planted under another URL's name (or a hash collision) is a miss.
    const std::string other = "http://x/other";
    // The copied file is intact and has the right version. What makes it a miss is that it was
    // written for the first URL, so the name alone must not be believed.
    fs::copy_file(path, cache.PathFor(other));
    EXPECT_FALSE(cache.Find(other, 1));

    // A cut-short file is a miss.
    cache.Store(other, 1, "complete");
    // One byte short is enough to make the file a miss. The entry for the first URL, checked
    // afterwards, must be unaffected.
    fs::resize_file(cache.PathFor(other), fs::file_size(cache.PathFor(other)) - 1);
    EXPECT_FALSE(cache.Find(other, 1));
    EXPECT_EQ(cache.Find(hostile, 1), "a");
}

}  // namespace
}  // namespace sky
