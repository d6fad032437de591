// The developer console's capturing half: every engine log line that its severity flag lets
// through is coloured with a rich-text tag and listed by MyDebug, which it adds beside itself.
// The host puts one on a persistent object for --console runs and debug builds (Install).
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Component.h"

namespace sky {

class World;

// Severities the console tells apart; the engine log has no asserts or exceptions, but
// OnLogMessage takes them for callers that do.
enum class LogType : std::int32_t { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

class TestConsole final : public Component {
    SKY_COMPONENT(TestConsole)
public:
    bool isLog = true, isWarning = true, isError = true, isException = true;
    std::string output, stack;  // last message and stack, coloured once let through
    static inline int messagesNum = 200;  // unused: MyDebug keeps its own cap

    void Fields(FieldVisitor& v) override;

    void OnLogMessage(const std::string& text, const std::string& stackTrace, LogType type);
    // The opening colour tag of a severity; empty for asserts (never listed).
    static std::string ColourTag(LogType type);

    // A persistent "TestConsole" object, once per world.
    static TestConsole* Install(World& world);

    void Awake() override;
    void OnDestroy() override;

private:
    int sink_ = 0;
};

}  // namespace sky
