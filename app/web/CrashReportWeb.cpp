// The browser's crash reports: a page has no signals to catch and no process to run the
// symboliser in, and a fault aborts the page, which then shows its "could not start" screen
// with the reason. So the calls do nothing here; the desktop build's CrashReport.cpp writes
// the reports.
#ifdef __EMSCRIPTEN__

#include "CrashReport.h"

void CrashReport::Install(const std::filesystem::path& /*folder*/, const std::string& /*version*/,
                          int /*argc*/, char** /*argv*/) {}

void CrashReport::SetSeed(uint64_t /*seed*/) {}

void CrashReport::SetReplay(const engine::ReplayRecorder* /*recorder*/) {}

void CrashReport::AnnounceEarlier(const std::filesystem::path& /*folder*/) {}

void CrashReport::TestCrash(int64_t /*frame*/) {}

#endif  // __EMSCRIPTEN__
