/*
 * Sends each log line to stderr, if its level is high enough, and to the registered sinks. One
 * mutex guards the shared sink list, id counter and console level.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <mutex>
#include <vector>

namespace sky {
namespace {

struct LogState {
    std::mutex mutex;
    std::vector<std::pair<int, Log::Sink>> sinks;
    int nextId = 1;
    LogLevel consoleLevel = LogLevel::Info;
};

LogState& State() {
    // Built on first use, so logging already works during the static initialisation of other
    // files.
    static LogState state;
    return state;
}

}  // namespace

const char* ToString(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "info";
}

void Log::Write(LogLevel level, std::string_view text) {
    std::string line(text);
    std::vector<Sink> sinks;
    {
        LogState& s = State();
        std::lock_guard lock(s.mutex);
        if (level >= s.consoleLevel) std::fprintf(stderr, "[%s] %s\n", ToString(level), line.c_str());
        for (auto& [id, sink] : s.sinks) sinks.push_back(sink);
    }
    // The sinks run from a copy after the lock is released, so one may add or remove sinks without
    // deadlocking. A sink removed in the meantime can still receive this line.
    for (auto& sink : sinks) sink(level, line);
}

int Log::AddSink(Sink sink) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    int id = s.nextId++;
    s.sinks.emplace_back(id, std::move(sink));
    return id;
}

void Log::RemoveSink(int id) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    std::erase_if(s.sinks, [id](const auto& entry) { return entry.first == id; });
}

void Log::SetConsoleLevel(LogLevel level) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.consoleLevel = level;
}

}  // namespace sky
