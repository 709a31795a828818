#pragma once

#include "platform/core/Log.h"

#include <algorithm>
#include <string>
#include <vector>

/// Collects log lines while alive and keeps the console quiet.
class LogCapture {
  public:
    LogCapture() {
        engine::Log::SetConsoleEnabled(false);
        id_ = engine::Log::AddListener([this](engine::LogLevel level, std::string_view text) {
            lines.push_back({level, std::string(text)});
        });
    }
    ~LogCapture() {
        engine::Log::RemoveListener(id_);
        engine::Log::SetConsoleEnabled(true);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    struct Line {
        engine::LogLevel level;
        std::string text;
    };
    std::vector<Line> lines;

    /// How many lines have exactly this text.
    int Count(std::string_view text) const {
        return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                              [&](const Line& l) { return l.text == text; }));
    }
    /// How many lines have this level.
    int CountLevel(engine::LogLevel level) const {
        return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                              [&](const Line& l) { return l.level == level; }));
    }

    /// The texts of one level, oldest first.
    std::vector<std::string> Lines(engine::LogLevel level) const {
        std::vector<std::string> out;
        for (const Line& line : lines) {
            if (line.level == level) {
                out.push_back(line.text);
            }
        }
        return out;
    }
    /// Warning texts so far.
    std::vector<std::string> Warnings() const { return Lines(engine::LogLevel::Warning); }

  private:
    int id_ = 0;
};
