#pragma once

#include <fmt/format.h>

#include <functional>
#include <string>
#include <string_view>

namespace engine {

/// Severity of a log line.
enum class LogLevel { Info, Warning, Error };

/// Name of a level as printed ("info", "warning", "error").
std::string_view LogLevelName(LogLevel level);

/// The game's logger: UTF-8 lines to the console through spdlog, and to any listeners.
class Log {
  public:
    using Listener = std::function<void(LogLevel, std::string_view)>;

    /// Writes one line at the given level; bytes that are not valid UTF-8 are written as
    /// "\xNN".
    static void Write(LogLevel level, std::string_view text);

    static void Info(std::string_view text) { Write(LogLevel::Info, text); }
    static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    static void Error(std::string_view text) { Write(LogLevel::Error, text); }

    /// Formatted forms, fmt syntax.
    template <class... Args>
    static void Info(fmt::format_string<Args...> f, Args&&... args) {
        Write(LogLevel::Info, fmt::format(f, std::forward<Args>(args)...));
    }
    template <class... Args>
    static void Warning(fmt::format_string<Args...> f, Args&&... args) {
        Write(LogLevel::Warning, fmt::format(f, std::forward<Args>(args)...));
    }
    template <class... Args>
    static void Error(fmt::format_string<Args...> f, Args&&... args) {
        Write(LogLevel::Error, fmt::format(f, std::forward<Args>(args)...));
    }

    /// Adds a listener that receives every line; returns its id for RemoveListener.
    static int AddListener(Listener listener);
    /// Removes a listener added by AddListener.
    static void RemoveListener(int id);
    /// Turns the console output on or off (listeners still receive lines).
    static void SetConsoleEnabled(bool enabled);
};

}  // namespace engine
