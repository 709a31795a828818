/*
 * Names, lists and prunes replay files, with the contents of the folder as the only state between
 * calls. NewFile puts the UTC time into the name in fixed-width fields, which lets List order the
 * files by name alone. Prune relies on that order to find the oldest.
 */
#include "platform/replay/ReplayFolder.h"

#include "platform/core/FileIo.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <string>
#include <system_error>

namespace engine {

namespace fs = std::filesystem;

fs::path ReplayFolder::Beside(const fs::path& prefsFile) {
    if (prefsFile.empty()) {
        return {};
    }
    return prefsFile.parent_path() / "replays";
}

std::vector<fs::path> ReplayFolder::List(const fs::path& folder) {
    std::vector<fs::path> files;
    std::error_code ec;
    // The empty path that Beside can return and a folder that does not exist both give an empty
    // list.
    if (folder.empty() || !fs::is_directory(folder, ec)) {
        return files;
    }
    // An error while stepping ends the loop, and the files found so far are still returned.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& path = it->path();
        const std::string name = path.filename().string();
        // Temporary files of a save under way are not replays yet.
        if (path.extension() == kExtension && name.find(FileIo::kTempMarker) == std::string::npos &&
            it->is_regular_file(ec)) {
            files.push_back(path);
        }
    }
    // The names hold the time: the greatest is the newest.
    std::sort(files.begin(), files.end(), [](const fs::path& a, const fs::path& b) {
        return a.filename().string() > b.filename().string();
    });
    return files;
}

fs::path ReplayFolder::NewFile(const fs::path& folder) {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    // UTC keeps the names in order across time zone and daylight saving changes.
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof(stamp), "%Y%m%d-%H%M%S", &utc);
    std::error_code ec;
    for (int n = 1;; ++n) {
        // A number after the second, so that a later battle of the same second sorts after.
        const std::string suffix = (n < 10 ? "-0" : "-") + std::to_string(n);
        fs::path file = folder / ("battle-" + std::string(stamp) + suffix + kExtension);
        // The file is not created here, so a second call before the save can return the same name.
        if (!fs::exists(file, ec)) {
            return file;
        }
    }
}

size_t ReplayFolder::Prune(const fs::path& folder, size_t keep) {
    const std::vector<fs::path> files = List(folder);
    size_t removed = 0;
    // With 23 files and a `keep` of 20, indexes 20 to 22 go. A file that cannot be removed is
    // passed over and not counted.
    for (size_t i = keep; i < files.size(); ++i) {
        std::error_code ec;
        removed += fs::remove(files[i], ec) ? 1 : 0;
    }
    return removed;
}

}  // namespace engine
