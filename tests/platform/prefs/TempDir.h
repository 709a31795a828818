#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace engine::test {

/// A fresh, uniquely named directory under the system temp directory, removed on destruction.
class TempDir {
  public:
    TempDir() {
        static int counter = 0;
        const auto base = std::filesystem::temp_directory_path();
        for (;;) {
            path_ =
                base / ("tb-prefs-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
            // create_directory reports false when the name is taken, so a leftover is never reused.
            if (std::filesystem::create_directory(path_)) {
                break;
            }
        }
    }
    ~TempDir() {
        std::error_code ec;
        // A test may have made a subdirectory read-only; restore access so everything goes.
        for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
            std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ec);
        }
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    /// The directory.
    const std::filesystem::path& Path() const { return path_; }

  private:
    std::filesystem::path path_;
};

}  // namespace engine::test
