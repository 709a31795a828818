#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace engine {

/// The game's persistent store of named 32-bit integers, kept in a small JSON file: saved as
/// {"version": 1, "values": {"Coins": 500, ...}}; a hand-written {"Coins": 500, ...} loads too.
/// Not thread-safe; use one store per file from one thread.
class PreferenceStore {
  public:
    /// Sorted so the file is written in a deterministic order.
    using ValueMap = std::map<std::string, int, std::less<>>;

    /// An in-memory store with no file: Save() succeeds and writes nothing.
    PreferenceStore();
    /// A store backed by `file`; loads it if present, moves a corrupt one aside.
    explicit PreferenceStore(std::filesystem::path file);

    /// Same as the path constructor.
    static PreferenceStore Open(std::filesystem::path file);
    /// The file to use: overridePath (if not null or empty), else $TANKBATTLE_PREFS, else
    /// $XDG_DATA_HOME/tankbattle/prefs.json, else $HOME/.local/share/tankbattle/prefs.json.
    static std::filesystem::path DefaultPath(const char* overridePath);

    /// The value stored under key, or defaultValue if there is none.
    int GetInt(std::string_view key, int defaultValue = 0) const;
    /// Stores value under key; a key that is not valid UTF-8 is refused with a warning.
    void SetInt(std::string_view key, int value);
    /// Whether a value is stored under key.
    bool HasKey(std::string_view key) const;
    /// Removes the value stored under key, if any.
    void DeleteKey(std::string_view key);
    /// Removes every value.
    void DeleteAll();

    /// Writes the file atomically and durably now; on failure logs one warning and returns false.
    bool Save();
    /// Whether there are changes not yet saved.
    bool IsDirty() const { return dirty_; }
    /// Saves only if there are unsaved changes (called at scene changes and at exit).
    void SaveIfDirty();

    /// The backing file; empty for an in-memory store.
    const std::filesystem::path& File() const { return file_; }
    /// Every stored value, sorted by key.
    const ValueMap& Values() const { return values_; }

  private:
    void RemoveStrayTempFiles() const;
    void Load();

    std::filesystem::path file_;
    ValueMap values_;
    bool dirty_ = false;
    bool readOnlyWarned_ = false;
};

}  // namespace engine
