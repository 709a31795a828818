/*
 * Gathers what a crash report needs while the program still runs normally, then writes the report
 * from a signal or terminate handler. Install fills fixed global buffers, starts a log listener
 * that feeds a ring of recent lines, and registers the handlers last, so it has to run before a
 * crash can be reported. Both handlers share one flag: whichever sets it first writes the report,
 * and the process then dies by the default action. The writer reads the globals, adds a backtrace,
 * a child's output and the replay, and names the file on stderr. A later start can announce the
 * reports left behind.
 */
#include "CrashReport.h"

#include "platform/core/Log.h"
#include "platform/replay/ReplayRecorder.h"

#include <execinfo.h>
#include <fcntl.h>
#include <link.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace fs = std::filesystem;

namespace {

// ---- State prepared beforehand: the handler only reads it ----

constexpr size_t kPathBytes = 1024;
constexpr size_t kLineBytes = 512;
// Sizes the frame array, the address table and the argument list of Symbolise together; a deeper
// stack loses its outermost frames.
constexpr int kMaxFrames = 64;

// Install fills these through Copy, which cuts long text and always terminates it. Fixed arrays
// let the handler read them without the heap.
char g_folder[kPathBytes];
char g_version[64];
char g_command[4096];
char g_exe[kPathBytes];
char g_addr2line[kPathBytes];
std::atomic<uint64_t> g_seed{0};
// Not owned: the handler follows this pointer at the moment of the crash.
std::atomic<const engine::ReplayRecorder*> g_replay{nullptr};
std::atomic<bool> g_inHandler{false};

// Where the program's own code lies, so that its frames can be named by addr2line.
uintptr_t g_base = 0;
// Half-open address range, start included and end excluded. FindCode fills it and takes a start of
// zero to mean that no code segment was found yet.
uintptr_t g_codeStart = 0;
uintptr_t g_codeEnd = 0;

// The last log lines, in a ring; a line being written when the crash came may be torn.
struct LogLine {
    // The text has no terminator; this length alone says how many bytes count.
    std::atomic<uint32_t> length{0};
    char text[kLineBytes];
};
LogLine g_lines[CrashReport::kLogLines];
std::atomic<uint64_t> g_lineCount{0};

// Room for the handler's stack, so that a stack overflow can still be reported.
alignas(16) char g_altStack[128 * 1024];

// The test-only crash.
enum class TestKind { None, Segv, Abort, Fpe, Exception };
TestKind g_testKind = TestKind::None;
int64_t g_testFrame = 1;

// ---- Text without the heap ----

class Text {
  public:
    void Add(const char* s) { Add(s, std::strlen(s)); }
    // Text that does not fit is cut, not refused: one byte stays reserved for the terminator, so
    // size_ never passes sizeof(data_) - 1 and c_str() is valid after each call.
    void Add(const char* s, size_t n) {
        n = std::min(n, sizeof(data_) - 1 - size_);
        std::memcpy(data_ + size_, s, n);
        size_ += n;
        data_[size_] = '\0';
    }
    void Add(std::string_view s) { Add(s.data(), s.size()); }
    // Digits come out lowest first and are then added in reverse; zeros appended to the reversed
    // digits become leading ones. Number(7, 2) collects '7', '0' and adds "07". The width is a
    // minimum, and must not exceed the 24 places of the array.
    void Number(uint64_t value, int width = 0) {
        char digits[24];
        int n = 0;
        do {
            digits[n++] = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value != 0);
        while (n < width) {
            digits[n++] = '0';
        }
        while (n > 0) {
            Add(&digits[--n], 1);
        }
    }
    // Takes four bits at a time, so 16 places hold any 64-bit value; 255 gives "0xff" and 0 gives
    // "0x0".
    void Hex(uint64_t value) {
        Add("0x");
        char digits[16];
        int n = 0;
        do {
            digits[n++] = "0123456789abcdef"[value & 15];
            value >>= 4;
        } while (value != 0);
        while (n > 0) {
            Add(&digits[--n], 1);
        }
    }
    const char* c_str() const { return data_; }
    size_t size() const { return size_; }
    void Clear() {
        size_ = 0;
        data_[0] = '\0';
    }

  private:
    char data_[kPathBytes * 2] = {};
    size_t size_ = 0;
};

// write may take only part of the data or be interrupted, so the loop goes on from where it
// stopped. Any other failure drops the rest silently: the caller carries on with the next part of
// the report.
void WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
}

void WriteText(int fd, const char* s) {
    WriteAll(fd, s, std::strlen(s));
}

void WriteText(int fd, const Text& text) {
    WriteAll(fd, text.c_str(), text.size());
}

// Cuts the text to room - 1 bytes and terminates it. The room must be at least 1, since room - 1
// would wrap round at zero.
void Copy(char* out, size_t room, std::string_view text) {
    const size_t n = std::min(text.size(), room - 1);
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
}

// "YYYYMMDD-HHMMSS" (or, `readable`, "YYYY-MM-DD HH:MM:SS") in UTC from seconds since
// 1970, by arithmetic alone.
void Stamp(int64_t seconds, Text& out, bool readable = false) {
    // Rounds towards the earlier day, so that the seconds left over are never negative: -1 gives
    // day -1 and 86399 seconds, which is 23:59:59.
    const int64_t days = seconds >= 0 ? seconds / 86400 : (seconds - 86399) / 86400;
    const int64_t secs = seconds - days * 86400;
    // Days to a civil date (H. Hinnant's algorithm).
    const int64_t z = days + 719468;
    // Counts in eras of 400 years (146097 days) whose years begin in March, which puts the leap
    // day last. For second 0, z is 719468, era 4, doe 135080, yoe 369, doy 306 and mp 10: day 1 of
    // month 1. January and February belong to the next calendar year, so 369 + 1600 + 1 gives
    // 1970.
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int64_t day = doy - (153 * mp + 2) / 5 + 1;
    const int64_t month = mp < 10 ? mp + 3 : mp - 9;
    const int64_t year = yoe + era * 400 + (month <= 2 ? 1 : 0);
    out.Number(static_cast<uint64_t>(year), 4);
    out.Add(readable ? "-" : "");
    out.Number(static_cast<uint64_t>(month), 2);
    out.Add(readable ? "-" : "");
    out.Number(static_cast<uint64_t>(day), 2);
    out.Add(readable ? " " : "-");
    out.Number(static_cast<uint64_t>(secs / 3600), 2);
    out.Add(readable ? ":" : "");
    out.Number(static_cast<uint64_t>(secs / 60 % 60), 2);
    out.Add(readable ? ":" : "");
    out.Number(static_cast<uint64_t>(secs % 60), 2);
}

// mkdir -p of the report folder.
void MakeFolder() {
    char path[kPathBytes];
    Copy(path, sizeof(path), g_folder);
    // Starts after the first character, so that the leading slash of an absolute path is not taken
    // for the end of an empty folder name. Results of mkdir are ignored: an existing folder is
    // fine, and a real failure shows when OpenNew cannot create its file.
    for (char* p = path + 1; *p != '\0'; ++p) {
        if (*p == '/') {
            *p = '\0';
            ::mkdir(path, 0755);
            *p = '/';
        }
    }
    ::mkdir(path, 0755);
}

// Opens "<folder>/crash-<stamp>[-N]<extension>" that does not exist yet.
int OpenNew(const Text& stamp, const char* extension, Text& path) {
    // The first try has no number, later ones run from "-02" to "-99". On success path holds the
    // name of the opened file.
    for (int n = 1; n < 100; ++n) {
        path.Clear();
        path.Add(g_folder);
        path.Add("/crash-");
        path.Add(stamp.c_str());
        if (n > 1) {
            path.Add("-");
            path.Number(static_cast<uint64_t>(n), 2);
        }
        path.Add(extension);
        // O_EXCL makes the check and the creation one step, so an earlier report is never
        // overwritten. Only an existing name is worth another number; any other error, such as a
        // missing permission, would meet each name alike and ends the search.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    return -1;
}

// Names the program's own frames: a child runs addr2line on them, writing into `fd`.
void Symbolise(int fd, void* const* frames, int count) {
    if (g_addr2line[0] == '\0' || g_exe[0] == '\0') {
        WriteText(fd, "(addr2line not found: no source lines)\n");
        return;
    }
    // Static, so the strings that argv points to take no room on the handler's small stack. "0x",
    // 16 digits and the terminator need 19 of the 24 bytes.
    static char addresses[kMaxFrames][24];
    // Seven fixed arguments, up to 64 addresses and the closing null pointer take at most 72 of
    // the 73 places.
    const char* argv[8 + kMaxFrames + 1];
    int argc = 0;
    argv[argc++] = "addr2line";
    argv[argc++] = "-C";
    argv[argc++] = "-f";
    argv[argc++] = "-i";
    argv[argc++] = "-p";
    argv[argc++] = "-e";
    argv[argc++] = g_exe;
    int named = 0;
    for (int i = 0; i < count && named < kMaxFrames; ++i) {
        auto address = reinterpret_cast<uintptr_t>(frames[i]);
        // Frames in shared libraries are passed over, because addr2line is given the program's own
        // file; backtrace_symbols_fd has already listed them.
        if (address < g_codeStart || address >= g_codeEnd) {
            continue;
        }
        // A return address points after its call; the line of the call is wanted.
        const uintptr_t offset = address - g_base - (i > 0 ? 1 : 0);
        Text hex;
        hex.Hex(offset);
        Copy(addresses[named], sizeof(addresses[named]), std::string_view(hex.c_str(), hex.size()));
        argv[argc++] = addresses[named++];
    }
    argv[argc] = nullptr;
    // Without addresses on its command line addr2line would read them from standard input, and the
    // wait below might not end.
    if (named == 0) {
        return;
    }
    // _Fork runs no pthread_atfork handlers, which could take locks held at the moment of the
    // crash. The child then makes only system calls before it becomes addr2line, or leaves with
    // _exit if that fails.
    const pid_t child = _Fork();
    if (child == 0) {
        ::dup2(fd, STDOUT_FILENO);
        ::dup2(fd, STDERR_FILENO);
        char* const env[] = {nullptr};
        ::execve(g_addr2line, const_cast<char* const*>(argv), env);
        ::_exit(127);
    }
    if (child > 0) {
        // Waits so that the child's lines land in the report before the parent writes on; a wait
        // interrupted by a signal is taken up again.
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    }
}

const char* SignalName(int sig) {
    switch (sig) {
        case SIGSEGV:
            return "SIGSEGV (segmentation fault)";
        case SIGBUS:
            return "SIGBUS (bus error)";
        case SIGFPE:
            return "SIGFPE (arithmetic error)";
        case SIGILL:
            return "SIGILL (illegal instruction)";
        case SIGABRT:
            return "SIGABRT (aborted)";
        default:
            return "a fatal signal";
    }
}

// The whole report; safe in a signal handler.
void WriteReport(const char* cause, const char* detail, const void* address) {
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    Text stamp;
    Stamp(now.tv_sec, stamp);
    MakeFolder();
    Text reportPath;
    const int fd = OpenNew(stamp, ".txt", reportPath);
    // With no file to write to, one message on stderr is all that remains; the caller still ends
    // the process.
    if (fd < 0) {
        WriteText(STDERR_FILENO, "tankbattle: crashed (");
        WriteText(STDERR_FILENO, cause);
        WriteText(STDERR_FILENO, "); no report could be written in ");
        WriteText(STDERR_FILENO, g_folder);
        WriteText(STDERR_FILENO, "\n");
        return;
    }
    // The short facts are written out before the backtrace, the child and the replay are tried, so
    // they are already in the file if one of those steps faults.
    Text line;
    line.Add("Tank Battle crash report\nversion: ");
    line.Add(g_version);
    line.Add("\ntime: ");
    Stamp(now.tv_sec, line, true);
    line.Add(" UTC\nseed: ");
    line.Number(g_seed.load());
    line.Add("\ncause: ");
    line.Add(cause);
    if (address != nullptr) {
        line.Add(" at address ");
        line.Hex(reinterpret_cast<uintptr_t>(address));
    }
    line.Add("\n");
    WriteText(fd, line);
    // Written straight to the file, since an exception's text may be longer than a Text can hold.
    if (detail != nullptr) {
        WriteText(fd, "what: ");
        WriteText(fd, detail);
        WriteText(fd, "\n");
    }
    WriteText(fd, "command line: ");
    WriteText(fd, g_command);
    WriteText(fd, "\n\nbacktrace:\n");
    void* frames[kMaxFrames];
    const int count = ::backtrace(frames, kMaxFrames);
    ::backtrace_symbols_fd(frames, count, fd);
    WriteText(fd, "\nsource lines:\n");
    Symbolise(fd, frames, count);

    // The replay of the run so far.
    Text replayPath;
    if (const engine::ReplayRecorder* recorder = g_replay.load()) {
        // Uses the report's own stamp, so the two names can be matched; the "-N" part is chosen
        // for each extension separately.
        const int replay = OpenNew(stamp, ".tbreplay", replayPath);
        const bool written = replay >= 0 && recorder->WriteCutShort(replay);
        if (replay >= 0) {
            ::close(replay);
        }
        WriteText(fd, "\nreplay: ");
        if (written) {
            WriteText(fd, replayPath);
            WriteText(fd, " (tankbattle --replay FILE plays the run up to the crash)\n");
        } else {
            WriteText(fd, "(could not be written)\n");
        }
    }

    const uint64_t total = g_lineCount.load();
    // Goes from the oldest kept line to the newest. With 450 lines logged, first is 250, and the
    // slots read are 50 to 199, then 0 to 49.
    const uint64_t first = total > CrashReport::kLogLines ? total - CrashReport::kLogLines : 0;
    WriteText(fd, "\nlast log lines:\n");
    for (uint64_t i = first; i < total; ++i) {
        const LogLine& logged = g_lines[i % CrashReport::kLogLines];
        const uint32_t length = std::min<uint32_t>(logged.length.load(), kLineBytes);
        WriteAll(fd, logged.text, length);
        WriteText(fd, "\n");
    }
    ::fsync(fd);
    ::close(fd);

    WriteText(STDERR_FILENO, "tankbattle: crashed (");
    WriteText(STDERR_FILENO, cause);
    WriteText(STDERR_FILENO, "); the crash report is in ");
    WriteText(STDERR_FILENO, reportPath);
    WriteText(STDERR_FILENO, "\n");
}

// The signal is blocked while its handler runs, so the raise at the end stays pending until the
// return. The default action then ends the process, and its parent sees the original signal as the
// cause of death.
void OnSignal(int sig, siginfo_t* info, void*) {
    // One report: a fault inside the handler, or the abort after an uncaught exception's
    // report, goes straight on to the default action.
    if (!g_inHandler.exchange(true)) {
        // A fault the processor raised has an address; a signal sent by a process has none.
        const bool hasAddress = info != nullptr && info->si_code > 0 &&
                                (sig == SIGSEGV || sig == SIGBUS || sig == SIGFPE || sig == SIGILL);
        WriteReport(SignalName(sig), nullptr, hasAddress ? info->si_addr : nullptr);
    }
    ::signal(sig, SIG_DFL);
    ::raise(sig);
}

[[noreturn]] void OnTerminate() {
    // Not a signal handler: the exception's text may be read the usual way.
    std::string what = "std::terminate without an exception";
    // Rethrowing is the way to learn the type of the exception in flight. There is none when
    // std::terminate was called for another reason, such as the destruction of a joinable thread,
    // and the text set above stays.
    if (std::exception_ptr error = std::current_exception()) {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            what = e.what();
        } catch (...) {
            what = "an exception that is not a std::exception";
        }
    }
    if (!g_inHandler.exchange(true)) {
        WriteReport("uncaught exception", what.c_str(), nullptr);
    }
    ::signal(SIGABRT, SIG_DFL);
    // SIGABRT has its default action again by now, so this abort ends the process without passing
    // through OnSignal.
    std::abort();
}

int FindCode(struct dl_phdr_info* info, size_t, void*) {
    // The first object is the program itself.
    g_base = info->dlpi_addr;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& ph = info->dlpi_phdr[i];
        // One range covers all executable segments: two at 0x1000 to 0x3000 and 0x5000 to 0x6000
        // give 0x1000 to 0x6000, the gap included.
        if (ph.p_type == PT_LOAD && (ph.p_flags & PF_X) != 0) {
            const uintptr_t start = info->dlpi_addr + ph.p_vaddr;
            g_codeStart = g_codeStart == 0 ? start : std::min(g_codeStart, start);
            g_codeEnd = std::max<uintptr_t>(g_codeEnd, start + ph.p_memsz);
        }
    }
    // Any value but zero stops dl_iterate_phdr, so the shared libraries that follow cannot change
    // the range.
    return 1;
}

// Searches PATH during Install, because getenv and std::string have no place in the signal
// handler. For "/a:/b" it tries "/a/name", then "/b/name"; empty entries are skipped. An empty
// result makes Symbolise write a note in place of source lines.
std::string FindProgram(const char* name) {
    const char* path = std::getenv("PATH");
    std::string list = path != nullptr && *path != '\0' ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= list.size()) {
        const size_t end = std::min(list.find(':', start), list.size());
        const std::string candidate = list.substr(start, end - start) + "/" + name;
        if (end > start && ::access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
        start = end + 1;
    }
    return {};
}

void ReadTestCrash() {
    const char* text = std::getenv(CrashReport::kTestVariable);
    if (text == nullptr || *text == '\0') {
        return;
    }
    const std::string option(text);
    // "segv@30" gives the kind "segv" and frame 30. Without "@" the whole text is the kind and the
    // frame stays 1; a number that cannot be read or is below 1 also becomes 1. An unknown kind
    // turns the test off.
    const std::string kind = option.substr(0, option.find('@'));
    g_testKind = kind == "segv"        ? TestKind::Segv
                 : kind == "abort"     ? TestKind::Abort
                 : kind == "fpe"       ? TestKind::Fpe
                 : kind == "exception" ? TestKind::Exception
                                       : TestKind::None;
    if (const size_t at = option.find('@'); at != std::string::npos) {
        g_testFrame = std::max<int64_t>(1, std::atoll(option.c_str() + at + 1));
    }
}

}  // namespace

void CrashReport::Install(const fs::path& folder, const std::string& version, int argc,
                          char** argv) {
    Copy(g_folder, sizeof(g_folder), folder.empty() ? "." : folder.string());
    Copy(g_version, sizeof(g_version), version);
    std::string command;
    for (int i = 0; i < argc; ++i) {
        const std::string arg = argv[i];
        // Quotes keep the bounds of arguments visible: a scene named "a b" is shown as 'a b', and
        // an empty argument as ''.
        const bool quote = arg.empty() || arg.find_first_of(" \t\"'\\$") != std::string::npos;
        command += (i > 0 ? " " : "") + (quote ? "'" + arg + "'" : arg);
    }
    Copy(g_command, sizeof(g_command), command);
    std::error_code ec;
    // If the link cannot be read the path stays empty, and Symbolise leaves the source lines out.
    Copy(g_exe, sizeof(g_exe), fs::read_symlink("/proc/self/exe", ec).string());
    Copy(g_addr2line, sizeof(g_addr2line), FindProgram("addr2line"));
    dl_iterate_phdr(FindCode, nullptr);
    ReadTestCrash();

    // The first backtrace loads what it needs; afterwards it is safe in the handler.
    void* warm[2];
    ::backtrace(warm, 2);

    engine::Log::AddListener([](engine::LogLevel level, std::string_view text) {
        const uint64_t index = g_lineCount.load(std::memory_order_relaxed);
        LogLine& line = g_lines[index % kLogLines];
        // The slot counts as empty while it is refilled, so an interrupted write does not show the
        // old length over new text. The line count rises last: until then a full ring still takes
        // this slot for its oldest line.
        line.length.store(0);
        std::string_view levelName = engine::LogLevelName(level);
        size_t n = 0;
        const auto put = [&](std::string_view part) {
            // Cuts the line at kLineBytes, the level prefix included; once it is full, further
            // parts add nothing.
            const size_t room = std::min(part.size(), kLineBytes - n);
            std::memcpy(line.text + n, part.data(), room);
            n += room;
        };
        put("[");
        put(levelName);
        put("] ");
        put(text);
        line.length.store(static_cast<uint32_t>(n));
        g_lineCount.store(index + 1, std::memory_order_release);
    });

    // A stack overflow leaves no room for a handler on the normal stack. The alternate one holds
    // for the thread that calls Install.
    stack_t stack{};
    stack.ss_sp = g_altStack;
    stack.ss_size = sizeof(g_altStack);
    ::sigaltstack(&stack, nullptr);
    struct sigaction action {};
    action.sa_sigaction = OnSignal;
    // SA_ONSTACK selects the alternate stack, and SA_RESETHAND restores the default action on
    // entry. The empty mask leaves other signals open, so a different fault during the report
    // reaches OnSignal again, finds the flag set and ends the process.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) {
        ::sigaction(sig, &action, nullptr);
    }
    std::set_terminate(OnTerminate);
}

void CrashReport::SetSeed(uint64_t seed) {
    g_seed.store(seed);
}

// Keeps the bare pointer, so the recorder must stay alive until another one or null is set here.
void CrashReport::SetReplay(const engine::ReplayRecorder* recorder) {
    g_replay.store(recorder);
}

void CrashReport::AnnounceEarlier(const fs::path& folder) {
    std::error_code ec;
    if (folder.empty() || !fs::is_directory(folder, ec)) {
        return;
    }
    // Report names sort by time; the newest one announced is remembered beside them.
    const fs::path seenFile = folder / "crash-reports-seen";
    std::string seen;
    // A missing file leaves the name empty, and then each report counts as new.
    std::ifstream(seenFile) >> seen;
    std::vector<std::string> fresh;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // The extension test keeps out the replays and the file of the last announced name, which
        // begin with "crash-" too.
        if (name.rfind("crash-", 0) == 0 && it->path().extension() == ".txt" && name > seen) {
            fresh.push_back(name);
        }
    }
    if (fresh.empty()) {
        return;
    }
    std::sort(fresh.begin(), fresh.end());
    const fs::path newest = folder / fresh.back();
    if (fresh.size() == 1) {
        engine::Log::Warning("The game crashed in an earlier run; the crash report is {}",
                             newest.string());
    } else {
        engine::Log::Warning("The game crashed in {} earlier runs; the newest crash report is {}",
                             fresh.size(), newest.string());
    }
    // Written after the announcement; if it fails, the same reports are announced again at the
    // next start.
    std::ofstream(seenFile, std::ios::trunc) << fresh.back() << "\n";
}

// Compares for equality, so a frame number that is never passed in causes no crash. Signals sent
// by raise carry no fault address, so these reports show the cause alone. The exception reaches
// OnTerminate only if no caller catches it.
void CrashReport::TestCrash(int64_t frame) {
    if (g_testKind == TestKind::None || frame != g_testFrame) {
        return;
    }
    switch (g_testKind) {
        case TestKind::Segv:
            ::raise(SIGSEGV);
            break;
        case TestKind::Abort:
            std::abort();
        case TestKind::Fpe:
            ::raise(SIGFPE);
            break;
        case TestKind::Exception:
            throw std::runtime_error(std::string("test crash asked for by ") + kTestVariable);
        case TestKind::None:
            break;
    }
}
