/*
 * Gathers the run's events as JSON objects. The constructor hooks log warnings and scene loads,
 * other code calls Record or Emit, and all of these end in Record. That stamps the object, appends
 * it to the file if one is open, and keeps it in memory for Of.
 */
#include "engine/core/EventLog.h"

#include "engine/core/Log.h"

namespace sky {

EventLog::EventLog(World& world) : world_(world) {
    logSink_ = Log::AddSink([this](LogLevel level, const std::string& text) {
        if (level >= LogLevel::Warning && !writing_) Record("log", {{"level", ToString(level)}, {"text", text}});
    });
    world_.sceneLoaded.Add([this](Scene& s) { Record("scene", {{"name", s.name}}); }, this);
}

// Both callbacks capture this, so they must be gone before the object is; the world must still be
// alive here.
EventLog::~EventLog() {
    Log::RemoveSink(logSink_);
    world_.sceneLoaded.RemoveAll(this);
}

bool EventLog::Open(const std::string& path) {
    path_ = path;
    file_.open(path, std::ios::out | std::ios::trunc);
    if (!file_) {
        failed_ = true;
        Log::Error("Cannot write the events file " + path);
        return false;
    }
    return true;
}

void EventLog::Record(const std::string& type, nlohmann::json fields) {
    if (!fields.is_object()) fields = nlohmann::json::object();
    fields["type"] = type;
    fields["t"] = std::round(world_.GetTime().unscaledTime * 1000.0) / 1000.0;
    fields["frame"] = world_.GetTime().frameCount;
    if (file_.is_open()) {
        // Log::Error below comes back through the sink; the flag keeps that message from being
        // recorded as an event.
        writing_ = true;
        // Invalid UTF-8 in a text is replaced instead of throwing, and the indent of -1 keeps the
        // object on one line.
        file_ << fields.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
        file_.flush();
        if (!file_) {
            // A full disk or a file that takes no writes: stop writing, and say so once.
            file_.close();
            failed_ = true;
            Log::Error("Cannot write the events file " + path_);
        }
        writing_ = false;
    }
    lines_.push_back(std::move(fields));
}

void EventLog::Emit(const std::string& type, nlohmann::json fields) {
    if (World* w = World::Current())
        if (auto* log = w->GetSystem<EventLog>()) log->Record(type, std::move(fields));
}

std::vector<nlohmann::json> EventLog::Of(const std::string& type) const {
    std::vector<nlohmann::json> out;
    for (auto& line : lines_)
        if (line.value("type", "") == type) out.push_back(line);
    return out;
}

}  // namespace sky
