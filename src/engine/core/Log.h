// Levelled log shared by the whole game. Sinks (console, the --events file, the debug console)
// subscribe to it; a line is formatted once and handed to every sink.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace sky {

enum class LogLevel { Info = 0, Warning = 1, Error = 2 };

class Log {
public:
    using Sink = std::function<void(LogLevel, const std::string&)>;

    static void Info(std::string_view text) { Write(LogLevel::Info, text); }
    static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    static void Error(std::string_view text) { Write(LogLevel::Error, text); }
    static void Write(LogLevel level, std::string_view text);

    // Returns an id for RemoveSink. Sinks are called on the thread that logs.
    static int AddSink(Sink sink);
    static void RemoveSink(int id);

    // Lines below this level are not printed to stderr (sinks still get them).
    static void SetConsoleLevel(LogLevel level);
};

const char* ToString(LogLevel level);

}  // namespace sky
