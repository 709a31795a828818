#pragma once

#include "platform/core/Log.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine::test {

/// Records the log lines written while it exists.
class LogCapture {
  public:
    LogCapture() {
        id_ = Log::AddListener([this](LogLevel level, std::string_view text) {
            lines_.emplace_back(level, std::string(text));
        });
    }
    ~LogCapture() { Log::RemoveListener(id_); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    /// The lines of one level written so far, oldest first.
    std::vector<std::string> Lines(LogLevel level) const {
        std::vector<std::string> out;
        for (const auto& [lineLevel, text] : lines_) {
            if (lineLevel == level) {
                out.push_back(text);
            }
        }
        return out;
    }
    /// Warning lines written so far.
    std::vector<std::string> Warnings() const { return Lines(LogLevel::Warning); }

  private:
    int id_ = 0;
    std::vector<std::pair<LogLevel, std::string>> lines_;
};

}  // namespace engine::test
