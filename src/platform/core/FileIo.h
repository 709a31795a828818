#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

/// Reading whole files with a size limit, and writing files so that a crash, a full disk or
/// a failed write never leaves a broken file behind.
class FileIo {
  public:
    /// Outcome of a read.
    enum class ReadStatus {
        Ok,
        Missing,   ///< no such file (or a parent is not a folder)
        NotAFile,  ///< a folder, FIFO or device: never read, so it cannot hang or flood us
        TooLarge,  ///< more than the limit
        Failed,    ///< could not be opened or read
    };

    /// Marker in the names of temporary files: "<file>.tmp.<pid>.<counter>".
    static constexpr std::string_view kTempMarker = ".tmp.";

    /// Reads a regular file of at most `maxBytes` into `out`; `error` says why otherwise.
    static ReadStatus Read(const std::filesystem::path& file, std::size_t maxBytes,
                           std::string& out, std::string& error);

    /// Writes `bytes` as the whole content of `file`, atomically and durably: a temporary
    /// file beside it, every write checked, synced, then renamed over it (keeping the
    /// permissions of the file it replaces). On failure the old file, if any, is untouched,
    /// the temporary file is gone and `error` says why. With `intoSpecialFile`, a path that
    /// is a device or FIFO (/dev/stdout, /dev/full) is written straight through instead;
    /// otherwise such a path is refused.
    static bool WriteAtomically(const std::filesystem::path& file, std::string_view bytes,
                                std::string& error, bool intoSpecialFile = false);
};

}  // namespace engine
