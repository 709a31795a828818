#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace engine {
class ReplayRecorder;
}

/// Writes a report when the game dies of a fatal signal (segmentation fault, bus error,
/// floating-point trap, illegal instruction, abort) or an uncaught exception: the version,
/// the command line, the seed, the last 200 log lines, a symbolised backtrace and the replay
/// of the run up to that moment, as "crash-YYYYMMDD-HHMMSS.txt" and ".tbreplay" in the
/// folder of the preference file. stderr says where the report is; the next start says
/// once that it exists. The handler does only what is safe in a signal handler (the texts
/// are prepared beforehand, files are written with write(2), the symbols come from a child
/// running addr2line), and never goes near the preference file.
class CrashReport {
  public:
    /// Log lines kept for a report.
    static constexpr int kLogLines = 200;
    /// Environment variable of the test-only crash: "segv", "abort", "fpe" or "exception",
    /// with "@N" to crash before frame N (default 1).
    static constexpr const char* kTestVariable = "TANKBATTLE_TEST_CRASH";

    /// Installs the handlers and starts keeping log lines. `folder` receives the reports.
    static void Install(const std::filesystem::path& folder, const std::string& version, int argc,
                        char** argv);
    /// The seed shown in a report.
    static void SetSeed(uint64_t seed);
    /// The recorder whose replay goes into a report (null: none).
    static void SetReplay(const engine::ReplayRecorder* recorder);
    /// Logs, once per report, that reports of earlier runs exist in `folder`.
    static void AnnounceEarlier(const std::filesystem::path& folder);
    /// Crashes as the test variable asks when `frame` is the frame it names.
    static void TestCrash(int64_t frame);
};
