// A promotion server on loopback for the feed tests: each path answers as told (a body, a
// status, a delay, or a body cut short), and every request is counted and its query kept.
#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace sky::test {

class PromoServer {
public:
    struct Answer {
        std::string body;
        int status = 200;
        std::string type = "application/json";
        int delayMs = 0;          // waits this long (or until the server stops) before answering
        bool truncated = false;   // announces the whole body, sends half and hangs up
        int failFirst = 0;        // the first this many requests get a 503
    };

    PromoServer() {
        server_.Get(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) { Serve(req, res); });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~PromoServer() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        server_.stop();
        thread_.join();
    }

    // The host to give a game (Options::promoHost, or App.promoHostOverride).
    std::string Host() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

    void Set(const std::string& path, Answer answer) {
        std::lock_guard lock(mutex_);
        answers_[path] = std::move(answer);
    }
    void Set(const std::string& path, std::string body, std::string type = "application/json") {
        Answer a;
        a.body = std::move(body);
        a.type = std::move(type);
        Set(path, std::move(a));
    }
    int Hits(const std::string& path) const {
        std::lock_guard lock(mutex_);
        auto it = hits_.find(path);
        return it == hits_.end() ? 0 : it->second;
    }
    int TotalHits() const {
        std::lock_guard lock(mutex_);
        int n = 0;
        for (auto& [path, count] : hits_) n += count;
        return n;
    }
    // The "t" query of every request of that path, in order.
    std::vector<std::string> Queries(const std::string& path) const {
        std::lock_guard lock(mutex_);
        auto it = queries_.find(path);
        return it == queries_.end() ? std::vector<std::string>{} : it->second;
    }

private:
    void Serve(const httplib::Request& req, httplib::Response& res) {
        Answer answer;
        {
            std::unique_lock lock(mutex_);
            ++hits_[req.path];
            queries_[req.path].push_back(req.has_param("t") ? req.get_param_value("t") : std::string());
            auto it = answers_.find(req.path);
            if (it == answers_.end()) {
                res.status = 404;
                res.set_content("not here", "text/plain");
                return;
            }
            answer = it->second;
            if (answer.failFirst > 0) {
                --it->second.failFirst;
                res.status = 503;
                res.set_content("busy", "text/plain");
                return;
            }
            if (answer.delayMs > 0)
                wake_.wait_for(lock, std::chrono::milliseconds(answer.delayMs), [this] { return stopping_; });
        }
        res.status = answer.status;
        if (answer.truncated) {
            const std::string body = answer.body;
            res.set_content_provider(body.size(), answer.type, [body](size_t, size_t, httplib::DataSink& sink) {
                sink.write(body.data(), body.size() / 2);
                return false;
            });
            return;
        }
        res.set_content(answer.body, answer.type);
    }

    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::map<std::string, Answer> answers_;
    std::map<std::string, int> hits_;
    std::map<std::string, std::vector<std::string>> queries_;
};

}  // namespace sky::test
