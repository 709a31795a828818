#include "platform/prefs/PreferenceStore.h"

#include "platform/core/FileIo.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/Utf8.h"

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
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
constexpr std::string_view kCorruptMarker = ".corrupt-";

std::string ErrnoText(int err) {
    return std::generic_category().message(err);
}

fs::path DirectoryOf(const fs::path& file) {
    return file.parent_path().empty() ? fs::path(".") : file.parent_path();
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

// A 32-bit integer value, or nothing.
std::optional<int> ReadInt(const Value& value) {
    if (value.isInt() && value.asInt() >= INT_MIN && value.asInt() <= INT_MAX) {
        return static_cast<int>(value.asInt());
    }
    return std::nullopt;
}

// The values of a preferences file; nothing, with `why` set, if the text is neither the
// saved form {"version": 1, "values": {<key>: <32-bit integer>, ...}} nor the hand-written
// form {<key>: <32-bit integer>, ...}. A top-level "version" marks the saved form. A key given
// twice keeps its last value and is named in `duplicate`.
std::optional<PreferenceStore::ValueMap> Parse(std::string_view text, std::string& why,
                                               std::string& duplicate) {
    std::string error;
    const auto doc = Json::Parse(text, error, &duplicate);
    if (!doc) {
        why = "not valid JSON: " + error;
        return std::nullopt;
    }
    if (!doc->isObject()) {
        why = "not a JSON object";
        return std::nullopt;
    }
    const Value::Object* values = &doc->asObject();
    if (const Value* version = doc->Find("version")) {
        if (doc->asObject().size() != 2 || doc->Find("values") == nullptr) {
            why = "not an object with exactly \"version\" and \"values\"";
            return std::nullopt;
        }
        if (ReadInt(*version) != kFormatVersion) {
            why = fmt::format("unsupported version {}", Json::Write(*version));
            return std::nullopt;
        }
        if (!doc->Find("values")->isObject()) {
            why = "\"values\" is not an object";
            return std::nullopt;
        }
        values = &doc->Find("values")->asObject();
    }
    PreferenceStore::ValueMap out;
    for (const auto& [key, item] : *values) {
        const auto value = ReadInt(item);
        if (!value) {
            why = fmt::format("value of \"{}\" is not a 32-bit integer", EscapeForLog(key));
            return std::nullopt;
        }
        out.emplace_hint(out.end(), key, *value);
    }
    return out;
}

// rename() that fails with EEXIST instead of replacing `to`.
bool RenameNoReplace(const char* from, const char* to) {
#ifndef __EMSCRIPTEN__  // the browser's file system has no renameat2; one page writes there
    if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) {
        return true;
    }
    if (errno != EINVAL && errno != ENOSYS) {
        return false;
    }
#endif
    // The filesystem lacks RENAME_NOREPLACE; check first (racy, but only this user writes here).
    struct stat st {};
    if (::lstat(to, &st) == 0) {
        errno = EEXIST;
        return false;
    }
    return ::rename(from, to) == 0;
}

// The values a damaged file still holds: every key with a 32-bit integer value. A file that
// is JSON gives each such value and drops the others; text that is not JSON (cut short,
// say) is scanned for "key": integer pairs that visibly end. The player's coins and tanks
// survive a file that is only partly broken; a value of another kind is not guessed at.
PreferenceStore::ValueMap Salvage(std::string_view text) {
    PreferenceStore::ValueMap out;
    auto keep = [&](std::string_view key, long long value) {
        if (key != "version" && value >= INT_MIN && value <= INT_MAX && Utf8::IsValid(key)) {
            out[std::string(key)] = static_cast<int>(value);
        }
    };
    std::string error;
    if (const auto doc = Json::Parse(text, error); doc && doc->isObject()) {
        const Value* values = doc->Find("values");
        const Value::Object& items =
            values != nullptr && values->isObject() ? values->asObject() : doc->asObject();
        for (const auto& [key, item] : items) {
            if (item.isInt()) {
                keep(key, item.asInt());
            }
        }
        return out;
    }
    // Not JSON: "key": integer pairs wherever they stand.
    size_t i = 0;
    while ((i = text.find('"', i)) != std::string_view::npos) {
        const size_t close = text.find('"', i + 1);
        if (close == std::string_view::npos) {
            break;
        }
        const std::string_view key = text.substr(i + 1, close - i - 1);
        size_t j = close + 1;
        while (j < text.size() &&
               (text[j] == ' ' || text[j] == '\t' || text[j] == '\n' || text[j] == '\r')) {
            ++j;
        }
        if (j < text.size() && text[j] == ':' &&
            key.find_first_of("\\{}[],:") == std::string_view::npos) {
            ++j;
            while (j < text.size() &&
                   (text[j] == ' ' || text[j] == '\t' || text[j] == '\n' || text[j] == '\r')) {
                ++j;
            }
            long long n = 0;
            const auto [end, ec] = std::from_chars(text.data() + j, text.data() + text.size(), n);
            const size_t stop = static_cast<size_t>(end - text.data());
            // Only a number that visibly ended: cut-off digits might be a different value.
            if (ec == std::errc() && stop < text.size() &&
                (text[stop] == ',' || text[stop] == '}' || text[stop] == ' ' ||
                 text[stop] == '\n' || text[stop] == '\r' || text[stop] == '\t')) {
                keep(key, n);
            }
            i = std::max(stop, j);
            continue;
        }
        i = close + 1;
    }
    return out;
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
    if (!Utf8::IsValid(key)) {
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
    // A read-only file is replaced as any other (the folder decides), but stays read-only.
    if (struct stat st{}; !readOnlyWarned_ && ::stat(file_.c_str(), &st) == 0 &&
                          S_ISREG(st.st_mode) && (st.st_mode & 0222) == 0) {
        readOnlyWarned_ = true;
        Log::Warning("Preferences file '{}' is read-only; saving over it and keeping it read-only",
                     file_.string());
    }
    std::string error;
    bool saved = false;
    try {
        saved = FileIo::WriteAtomically(file_, Serialize(values_), error);
    } catch (const std::exception& e) {
        error = e.what();  // out of memory building the text or a path
    }
    if (!saved) {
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
    const std::string prefix = file_.filename().string() + std::string(FileIo::kTempMarker);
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
    switch (FileIo::Read(file_, kMaxFileBytes, text, why)) {
        case FileIo::ReadStatus::Missing:
            return;
        case FileIo::ReadStatus::Ok: {
            std::string duplicate;
            if (auto values = Parse(text, why, duplicate)) {
                values_ = std::move(*values);
                if (!duplicate.empty()) {
                    Log::Warning(
                        "Preferences file '{}' gives \"{}\" more than once; the last value is "
                        "used",
                        file_.string(), EscapeForLog(duplicate));
                }
                return;
            }
            break;
        }
        case FileIo::ReadStatus::TooLarge:
        case FileIo::ReadStatus::Failed:
            break;
        case FileIo::ReadStatus::NotAFile:
            // Renaming a directory or device the user pointed us at would do more harm than good.
            Log::Warning(
                "Preferences path '{}' is not a regular file; started from defaults and "
                "left it alone, saving there will fail",
                file_.string());
            return;
    }
    // Keep whatever progress the damaged file still holds; the original is kept aside.
    if (PreferenceStore::ValueMap salvaged = Salvage(text); !salvaged.empty()) {
        values_ = std::move(salvaged);
        dirty_ = true;  // the next save writes a sound file
        std::string moveError;
        const auto backup = MoveAside(file_, moveError);
        Log::Warning(
            "Preferences file '{}' is damaged ({}); kept the {} value(s) that could be read "
            "and {}",
            file_.string(), why, values_.size(),
            backup ? "moved the original to '" + backup->string() + "'"
                   : "could not move the original aside (" + moveError + ")");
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
