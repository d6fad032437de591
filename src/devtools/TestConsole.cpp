/*
 * Connects the engine log to MyDebug's list. Awake registers a sink and keeps its id in sink_;
 * from then on a log line passes through the sink into OnLogMessage, which checks the flag for its
 * severity, colours the text and hands it to MyDebug. OnDestroy takes the sink away again, because
 * its lambda holds a bare pointer to this component.
 */
#include "devtools/TestConsole.h"

#include "devtools/MyDebug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace sky {

void TestConsole::Fields(FieldVisitor& v) {
    v.Field("isLog", isLog);
    v.Field("isWarning", isWarning);
    v.Field("isError", isError);
    v.Field("isException", isException);
    v.Field("output", output);
    v.Field("stack", stack);
}

static const char* Word(bool b) { return b ? "True" : "False"; }

void TestConsole::Awake() {
    sink_ = Log::AddSink([this](LogLevel level, const std::string& text) {
        // A level that is neither Error nor Warning counts as plain Log, so isLog decides about
        // it.
        LogType type = level == LogLevel::Error ? LogType::Error
                       : level == LogLevel::Warning ? LogType::Warning
                                                    : LogType::Log;
        OnLogMessage(text, "", type);
    });
    // A MyDebug already on the object is kept, so there is no second one beside it.
    if (!gameObject()->GetComponent<MyDebug>()) gameObject()->AddComponent<MyDebug>();
    MyDebug::Add("调试测试程序", std::string("已启动！") + "isLog : " + Word(isLog) + "; isWarning : " +
                                         Word(isWarning) + "; isError : " + Word(isError) +
                                         "; isException : " + Word(isException));
}

void TestConsole::OnDestroy() {
    // Zero means no sink is registered, so a component that never reached Awake removes nothing.
    if (sink_) Log::RemoveSink(sink_);
    sink_ = 0;
}

std::string TestConsole::ColourTag(LogType type) {
    switch (type) {
        case LogType::Error:
        case LogType::Exception: return "<color=#A90404FF>";
        case LogType::Warning: return "<color=#0002FFFF>";
        case LogType::Log: return "<color=#000000FF>";
        case LogType::Assert: return "";
    }
    return "";
}

void TestConsole::OnLogMessage(const std::string& text, const std::string& stackTrace, LogType type) {
    // Stored before the filter runs: a message that is held back still shows here, but without
    // colour tags.
    output = text;
    stack = stackTrace;
    bool pass = false;
    switch (type) {
        case LogType::Error: pass = isError; break;
        case LogType::Warning: pass = isWarning; break;
        case LogType::Log: pass = isLog; break;
        case LogType::Exception: pass = isException; break;
        case LogType::Assert: pass = false; break;
    }
    if (!pass) return;
    std::string tag = ColourTag(type);
    output = tag + text + "</color>";
    stack = tag + stackTrace + "</color>";
    MyDebug::Add(output, stack);
}

TestConsole* TestConsole::Install(World& world) {
    // The loop returns on its first hit, so an existing console is reused and a new object is made
    // only when none is found.
    for (TestConsole* c : world.FindObjectsOfType<TestConsole>(true)) return c;
    GameObject* go = world.CreateObject("TestConsole");
    world.DontDestroyOnLoad(go);
    return go->AddComponent<TestConsole>();
}

SKY_REGISTER_COMPONENT(TestConsole);

}  // namespace sky
