/*
 * Sends each log line to an spdlog console logger and then to the registered listeners, all held
 * in one shared state. Invalid UTF-8 is repaired before either output, so both get the same text.
 * The state has no lock and the console sink is spdlog's single-threaded kind, so calls must not
 * overlap across threads.
 */
#include "platform/core/Log.h"

#include "platform/core/Utf8.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <utility>
#include <vector>

namespace engine {
namespace {

struct LogState {
    std::vector<std::pair<int, Log::Listener>> listeners;
    int nextId = 1;
    bool console = true;
    std::shared_ptr<spdlog::logger> logger;

    LogState() {
        logger = spdlog::stderr_color_st("tankbattle");
        logger->set_pattern("[%l] %v");
    }
};

LogState& State() {
    // Built on first use, so code that runs during static initialisation can already log.
    static LogState state;
    return state;
}

}  // namespace

std::string_view LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "info";
}

void Log::Write(LogLevel level, std::string_view given) {
    // Paths and data can carry any bytes; lines stay valid UTF-8 for consoles and JSON output.
    std::string repaired;
    std::string_view text = given;
    if (!Utf8::IsValid(given)) {
        repaired = Utf8::Repair(given);
        text = repaired;
    }
    LogState& state = State();
    if (state.console) {
        // The text is passed as a plain message, not a format string, so braces in it print as
        // they are.
        switch (level) {
            case LogLevel::Info:
                state.logger->info(text);
                break;
            case LogLevel::Warning:
                state.logger->warn(text);
                break;
            case LogLevel::Error:
                state.logger->error(text);
                break;
        }
    }
    // Copy so a listener may add or remove listeners while being called.
    auto listeners = state.listeners;
    // A listener removed during this loop still gets the current line.
    for (auto& [id, listener] : listeners) {
        listener(level, text);
    }
}

int Log::AddListener(Listener listener) {
    LogState& state = State();
    // Ids count up and are not reused, so an old id cannot remove a newer listener.
    const int id = state.nextId++;
    state.listeners.emplace_back(id, std::move(listener));
    return id;
}

void Log::RemoveListener(int id) {
    auto& listeners = State().listeners;
    std::erase_if(listeners, [id](const auto& entry) { return entry.first == id; });
}

void Log::SetConsoleEnabled(bool enabled) {
    State().console = enabled;
}

}  // namespace engine
