#include "platform/prefs/PreferenceStore.h"

#include "platform/core/Log.h"

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

namespace engine {
namespace {

namespace fs = std::filesystem;

constexpr int kFormatVersion = 1;
// Far beyond any real preferences file; stops a wrong path from pulling a huge file into memory.
constexpr std::size_t kMaxFileBytes = std::size_t{16} << 20;
constexpr std::string_view kTempMarker = ".tmp.";
constexpr std::string_view kCorruptMarker = ".corrupt-";

std::string ErrnoText(int err) {
    return std::generic_category().message(err);
}

fs::path DirectoryOf(const fs::path& file) {
    return file.parent_path().empty() ? fs::path(".") : file.parent_path();
}

// Strict UTF-8 as JSON requires: no overlong forms, surrogates or code points past U+10FFFF.
bool IsValidUtf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto lead = static_cast<unsigned char>(s[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        std::size_t length = 0;
        unsigned char low = 0x80;  // allowed range of the second byte
        unsigned char high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead == 0xE0) {
            length = 3;
            low = 0xA0;
        } else if (lead == 0xED) {
            length = 3;
            high = 0x9F;
        } else if (lead >= 0xE1 && lead <= 0xEF) {
            length = 3;
        } else if (lead == 0xF0) {
            length = 4;
            low = 0x90;
        } else if (lead >= 0xF1 && lead <= 0xF3) {
            length = 4;
        } else if (lead == 0xF4) {
            length = 4;
            high = 0x8F;
        } else {
            return false;
        }
        if (s.size() - i < length) {
            return false;
        }
        for (std::size_t k = 1; k < length; ++k) {
            const auto byte = static_cast<unsigned char>(s[i + k]);
            if (byte < (k == 1 ? low : 0x80) || byte > (k == 1 ? high : 0xBF)) {
                return false;
            }
        }
        i += length;
    }
    return true;
}

// Printable form of arbitrary bytes for a log line.
std::string EscapeForLog(std::string_view s) {
    std::string out;
    for (const char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            out += ch;
        } else {
            out += fmt::format("\\x{:02x}", c);
        }
    }
    return out;
}

void AppendJsonString(std::string& out, std::string_view s) {
    out += '"';
    for (const char ch : s) {
        switch (ch) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (static_cast<unsigned char>(ch) < 0x20) {
                    out += fmt::format("\\u{:04x}", static_cast<unsigned char>(ch));
                } else {
                    out += ch;
                }
        }
    }
    out += '"';
}

// Written by hand rather than through a JSON tree: keys are already sorted and valid UTF-8, and
// this cannot throw on content.
std::string Serialize(const PreferenceStore::ValueMap& values) {
    std::string out;
    out.reserve(64 + values.size() * 32);
    out += fmt::format("{{\n  \"version\": {},\n  \"values\": {{", kFormatVersion);
    bool first = true;
    for (const auto& [key, value] : values) {
        out += first ? "\n    " : ",\n    ";
        first = false;
        AppendJsonString(out, key);
        out += ": ";
        char digits[16];
        const auto result = std::to_chars(digits, digits + sizeof digits, value);
        out.append(digits, result.ptr);
    }
    out += values.empty() ? "}\n}\n" : "\n  }\n}\n";
    return out;
}

std::optional<int> ReadInt(const nlohmann::json& value) {
    if (value.is_number_unsigned()) {
        const auto u = value.get<std::uint64_t>();
        if (u <= static_cast<std::uint64_t>(INT_MAX)) {
            return static_cast<int>(u);
        }
    } else if (value.is_number_integer()) {
        const auto s = value.get<std::int64_t>();
        if (s >= INT_MIN && s <= INT_MAX) {
            return static_cast<int>(s);
        }
    }
    return std::nullopt;
}

// The values of a preferences file; nothing, with `why` set, if the text is not exactly
// {"version": 1, "values": {<key>: <32-bit integer>, ...}}.
std::optional<PreferenceStore::ValueMap> Parse(std::string_view text, std::string& why) {
    const auto doc = nlohmann::json::parse(text.data(), text.data() + text.size(), nullptr,
                                           /*allow_exceptions=*/false);
    if (doc.is_discarded()) {
        why = "not valid JSON";
        return std::nullopt;
    }
    if (!doc.is_object() || doc.size() != 2 || !doc.contains("version") ||
        !doc.contains("values")) {
        why = "not an object with exactly \"version\" and \"values\"";
        return std::nullopt;
    }
    if (ReadInt(doc["version"]) != kFormatVersion) {
        why = fmt::format("unsupported version {}", doc["version"].dump());
        return std::nullopt;
    }
    const auto& values = doc["values"];
    if (!values.is_object()) {
        why = "\"values\" is not an object";
        return std::nullopt;
    }
    PreferenceStore::ValueMap out;
    for (auto it = values.begin(); it != values.end(); ++it) {
        const auto value = ReadInt(it.value());
        if (!value) {
            why = fmt::format("value of \"{}\" is not a 32-bit integer", EscapeForLog(it.key()));
            return std::nullopt;
        }
        out.emplace_hint(out.end(), it.key(), *value);
    }
    return out;
}

// NotAFile: a directory, FIFO or device; such a path is left alone rather than moved aside.
enum class ReadResult { Ok, Missing, Failed, NotAFile };

ReadResult ReadWholeFile(const fs::path& file, std::string& out, std::string& why) {
    // O_NONBLOCK so a FIFO at the path cannot hang the open; regular files ignore it.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        // ENOTDIR: a parent is not a directory, so there is no file to load or move aside.
        if (errno == ENOENT || errno == ENOTDIR) {
            return ReadResult::Missing;
        }
        why = "cannot open: " + ErrnoText(errno);
        return ReadResult::Failed;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return ReadResult::NotAFile;
    }
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            why = "cannot read: " + ErrnoText(errno);
            ::close(fd);
            return ReadResult::Failed;
        }
        if (n == 0) {
            break;
        }
        if (out.size() + static_cast<std::size_t>(n) > kMaxFileBytes) {
            why = fmt::format("larger than {} bytes", kMaxFileBytes);
            ::close(fd);
            return ReadResult::Failed;
        }
        out.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return ReadResult::Ok;
}

// rename() that fails with EEXIST instead of replacing `to`.
bool RenameNoReplace(const char* from, const char* to) {
    if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) {
        return true;
    }
    if (errno != EINVAL && errno != ENOSYS) {
        return false;
    }
    // The filesystem lacks RENAME_NOREPLACE; check first (racy, but only this user writes here).
    struct stat st {};
    if (::lstat(to, &st) == 0) {
        errno = EEXIST;
        return false;
    }
    return ::rename(from, to) == 0;
}

// Moves a corrupt file to <file>.corrupt-<local time>[-N], never replacing an earlier backup.
std::optional<fs::path> MoveAside(const fs::path& file, std::string& why) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = file.string() + std::string(kCorruptMarker) + stamp;
    for (int n = 0; n < 1000; ++n) {
        const std::string candidate = n == 0 ? base : fmt::format("{}-{}", base, n);
        if (RenameNoReplace(file.c_str(), candidate.c_str())) {
            return candidate;
        }
        if (errno != EEXIST) {
            why = ErrnoText(errno);
            return std::nullopt;
        }
    }
    why = "too many backups with the same time stamp";
    return std::nullopt;
}

bool ProcessIsAlive(pid_t pid) {
    return ::kill(pid, 0) == 0 || errno == EPERM;
}

// The pid in a temp file name tail "<pid>.<counter>", or nothing if the name is not ours.
std::optional<pid_t> TempFilePid(std::string_view tail) {
    const auto dot = tail.find('.');
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == tail.size()) {
        return std::nullopt;
    }
    pid_t pid = 0;
    const auto [end, ec] = std::from_chars(tail.data(), tail.data() + dot, pid);
    if (ec != std::errc() || end != tail.data() + dot || pid <= 0) {
        return std::nullopt;
    }
    for (const char ch : tail.substr(dot + 1)) {
        if (ch < '0' || ch > '9') {
            return std::nullopt;
        }
    }
    return pid;
}

// fsync on a directory makes its entries (renames, new files) survive a power loss.
int SyncDirectory(const fs::path& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return errno;
    }
    int err = 0;
    // Some filesystems cannot sync a directory; that is no reason to fail the save.
    if (::fsync(fd) != 0 && errno != EINVAL && errno != ENOTSUP) {
        err = errno;
    }
    ::close(fd);
    return err;
}

// Creates dir and any missing parents; returns an error text, empty on success.
std::string EnsureDirectory(const fs::path& dir) {
    std::error_code ec;
    if (fs::is_directory(dir, ec)) {
        return {};
    }
    std::vector<fs::path> missing;
    for (fs::path p = dir; !p.empty() && !fs::exists(p, ec); p = p.parent_path()) {
        missing.push_back(p);
        if (p == p.parent_path()) {
            break;
        }
    }
    fs::create_directories(dir, ec);
    if (ec) {
        return fmt::format("cannot create directory '{}': {}", dir.string(), ec.message());
    }
    for (const fs::path& created : missing) {
        if (const int err = SyncDirectory(DirectoryOf(created)); err != 0) {
            return fmt::format("cannot sync directory '{}': {}", DirectoryOf(created).string(),
                               ErrnoText(err));
        }
    }
    return {};
}

bool WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Writes a uniquely named temp file next to `file`, syncs it and renames it over `file`, so a
// crash at any point leaves the old or the new complete file. Returns an error text, empty on
// success.
std::string WriteAtomically(const fs::path& file, std::string_view text) {
    const fs::path dir = DirectoryOf(file);
    if (std::string error = EnsureDirectory(dir); !error.empty()) {
        return error;
    }
    // rename() would replace a directory entry such as /dev/null; only files are ours to replace.
    if (struct stat st{}; ::stat(file.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        return "the path exists and is not a regular file";
    }

    // pid tells a stray file of a dead process from one a running game is writing; the counter
    // keeps names unique within the process.
    static std::atomic<unsigned> counter{0};
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = fmt::format("{}{}{}.{}", file.string(), kTempMarker, ::getpid(), counter++);
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0 && errno != EEXIST) {
            return fmt::format("cannot create '{}': {}", temp, ErrnoText(errno));
        }
    }
    if (fd < 0) {
        return "no free temporary file name";
    }

    auto fail = [&](const char* step) {
        const int err = errno;
        if (fd >= 0) {
            ::close(fd);
        }
        ::unlink(temp.c_str());
        return fmt::format("{} '{}': {}", step, temp, ErrnoText(err));
    };
    if (!WriteAll(fd, text)) {
        return fail("cannot write");
    }
    if (::fsync(fd) != 0) {
        return fail("cannot sync");
    }
    const int closed = ::close(fd);
    fd = -1;
    if (closed != 0) {
        return fail("cannot close");
    }
    if (::rename(temp.c_str(), file.c_str()) != 0) {
        return fail("cannot rename into place");
    }
    if (const int err = SyncDirectory(dir); err != 0) {
        // The new file is in place but might not survive a power loss; report so it is retried.
        return fmt::format("cannot sync directory '{}': {}", dir.string(), ErrnoText(err));
    }
    return {};
}

std::string HomeDirectory() {
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        return home;
    }
    passwd entry{};
    passwd* found = nullptr;
    std::vector<char> buffer(16384);
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
        found != nullptr && found->pw_dir != nullptr) {
        return found->pw_dir;
    }
    return {};
}

}  // namespace

PreferenceStore::PreferenceStore() = default;

PreferenceStore::PreferenceStore(std::filesystem::path file) : file_(std::move(file)) {
    if (file_.empty()) {
        return;
    }
    RemoveStrayTempFiles();
    Load();
}

PreferenceStore PreferenceStore::Open(std::filesystem::path file) {
    return PreferenceStore(std::move(file));
}

std::filesystem::path PreferenceStore::DefaultPath(const char* overridePath) {
    const auto given = [](const char* s) { return s != nullptr && *s != '\0'; };
    if (given(overridePath)) {
        return overridePath;
    }
    if (const char* env = std::getenv("TANKBATTLE_PREFS"); given(env)) {
        return env;
    }
    const fs::path tail = fs::path("tankbattle") / "prefs.json";
    // The XDG base directory rules say a relative value is invalid and must be ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); given(xdg) && xdg[0] == '/') {
        return fs::path(xdg) / tail;
    }
    if (const std::string home = HomeDirectory(); !home.empty()) {
        return fs::path(home) / ".local" / "share" / tail;
    }
    return "prefs.json";  // no home at all: the working directory is all that is left
}

int PreferenceStore::GetInt(std::string_view key, int defaultValue) const {
    const auto it = values_.find(key);
    return it == values_.end() ? defaultValue : it->second;
}

void PreferenceStore::SetInt(std::string_view key, int value) {
    const auto it = values_.lower_bound(key);
    if (it != values_.end() && it->first == key) {
        if (it->second != value) {
            it->second = value;
            dirty_ = true;
        }
        return;
    }
    // Checked only for new keys; stored keys were checked when added or came from parsed JSON.
    if (!IsValidUtf8(key)) {
        Log::Warning("Preference key \"{}\" is not valid UTF-8; value not stored",
                     EscapeForLog(key));
        return;
    }
    values_.emplace_hint(it, key, value);
    dirty_ = true;
}

bool PreferenceStore::HasKey(std::string_view key) const {
    return values_.contains(key);
}

void PreferenceStore::DeleteKey(std::string_view key) {
    if (const auto it = values_.find(key); it != values_.end()) {
        values_.erase(it);
        dirty_ = true;
    }
}

void PreferenceStore::DeleteAll() {
    if (!values_.empty()) {
        values_.clear();
        dirty_ = true;
    }
}

bool PreferenceStore::Save() {
    if (file_.empty()) {
        dirty_ = false;
        return true;
    }
    std::string error;
    try {
        error = WriteAtomically(file_, Serialize(values_));
    } catch (const std::exception& e) {
        error = e.what();  // out of memory building the text or a path
    }
    if (!error.empty()) {
        Log::Warning("Could not save preferences to '{}': {}", file_.string(), error);
        return false;
    }
    dirty_ = false;
    return true;
}

void PreferenceStore::SaveIfDirty() {
    if (dirty_) {
        Save();
    }
}

void PreferenceStore::RemoveStrayTempFiles() const {
    const std::string prefix = file_.filename().string() + std::string(kTempMarker);
    std::vector<fs::path> stray;
    std::error_code ec;
    for (fs::directory_iterator it(DirectoryOf(file_), ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!name.starts_with(prefix)) {
            continue;
        }
        const auto pid = TempFilePid(std::string_view(name).substr(prefix.size()));
        // Another running game may be in the middle of a save; its file is not stray.
        if (pid && (*pid == ::getpid() || !ProcessIsAlive(*pid))) {
            stray.push_back(it->path());
        }
    }
    for (const fs::path& path : stray) {
        if (fs::remove(path, ec)) {
            Log::Info("Removed stray temporary preferences file '{}'", path.string());
        }
    }
}

void PreferenceStore::Load() {
    std::string text;
    std::string why;
    switch (ReadWholeFile(file_, text, why)) {
        case ReadResult::Missing:
            return;
        case ReadResult::Ok:
            if (auto values = Parse(text, why)) {
                values_ = std::move(*values);
                return;
            }
            break;
        case ReadResult::Failed:
            break;
        case ReadResult::NotAFile:
            // Renaming a directory or device the user pointed us at would do more harm than good.
            Log::Warning(
                "Preferences path '{}' is not a regular file; started from defaults and "
                "left it alone, saving there will fail",
                file_.string());
            return;
    }
    std::string moveError;
    if (const auto backup = MoveAside(file_, moveError)) {
        Log::Warning(
            "Preferences file '{}' is unreadable or corrupt ({}); moved it to '{}' and "
            "started from defaults",
            file_.string(), why, backup->string());
    } else {
        Log::Warning(
            "Preferences file '{}' is unreadable or corrupt ({}) and could not be moved "
            "aside ({}); started from defaults, the next save replaces it",
            file_.string(), why, moveError);
    }
}

}  // namespace engine
