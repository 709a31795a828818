#include "platform/core/FileIo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <fmt/format.h>

#include <atomic>
#include <cerrno>
#include <system_error>
#include <vector>

namespace engine {
namespace {

namespace fs = std::filesystem;

std::string ErrnoText(int err) {
    return std::generic_category().message(err);
}

fs::path DirectoryOf(const fs::path& file) {
    return file.parent_path().empty() ? fs::path(".") : file.parent_path();
}

// fsync on a directory makes its entries (renames, new files) survive a power loss.
int SyncDirectory(const fs::path& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return errno;
    }
    int err = 0;
    // Some filesystems cannot sync a directory; that is no reason to fail the write.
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

// Writes straight into a device or FIFO, checking every write.
bool WriteSpecial(const fs::path& file, std::string_view bytes, std::string& error) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        error = fmt::format("cannot open '{}': {}", file.string(), ErrnoText(errno));
        return false;
    }
    if (!WriteAll(fd, bytes)) {
        error = fmt::format("cannot write '{}': {}", file.string(), ErrnoText(errno));
        ::close(fd);
        return false;
    }
    if (::close(fd) != 0) {
        error = fmt::format("cannot close '{}': {}", file.string(), ErrnoText(errno));
        return false;
    }
    return true;
}

}  // namespace

FileIo::ReadStatus FileIo::Read(const fs::path& file, std::size_t maxBytes, std::string& out,
                                std::string& error) {
    out.clear();
    // O_NONBLOCK so a FIFO at the path cannot hang the open; regular files ignore it.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        // ENOTDIR: a parent is not a directory, so there is no such file.
        if (errno == ENOENT || errno == ENOTDIR) {
            error = "no such file";
            return ReadStatus::Missing;
        }
        error = "cannot open: " + ErrnoText(errno);
        return ReadStatus::Failed;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        error = "not a regular file";
        return ReadStatus::NotAFile;
    }
    if (st.st_size > 0 && static_cast<std::size_t>(st.st_size) > maxBytes) {
        ::close(fd);
        error = fmt::format("larger than {} bytes", maxBytes);
        return ReadStatus::TooLarge;
    }
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            error = "cannot read: " + ErrnoText(errno);
            ::close(fd);
            return ReadStatus::Failed;
        }
        if (n == 0) {
            break;
        }
        // The file may grow while it is read.
        if (out.size() + static_cast<std::size_t>(n) > maxBytes) {
            error = fmt::format("larger than {} bytes", maxBytes);
            ::close(fd);
            out.clear();
            return ReadStatus::TooLarge;
        }
        out.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return ReadStatus::Ok;
}

bool FileIo::WriteAtomically(const fs::path& file, std::string_view bytes, std::string& error,
                             bool intoSpecialFile) {
    // rename() would replace a directory entry such as /dev/null; only files are ours to
    // replace.
    // A replaced file keeps its permissions; a new one gets 0644 less the umask.
    bool keepMode = false;
    mode_t mode = 0;
    if (struct stat st{}; ::stat(file.c_str(), &st) == 0) {
        if (S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode)) {
            if (intoSpecialFile) {
                return WriteSpecial(file, bytes, error);
            }
            error = "the path exists and is not a regular file";
            return false;
        }
        if (!S_ISREG(st.st_mode)) {
            error = "the path exists and is not a regular file";
            return false;
        }
        keepMode = true;
        mode = st.st_mode & 07777;
    }
    const fs::path dir = DirectoryOf(file);
    if (std::string failure = EnsureDirectory(dir); !failure.empty()) {
        error = failure;
        return false;
    }

    // pid tells a stray file of a dead process from one a running process is writing; the
    // counter keeps names unique within the process.
    static std::atomic<unsigned> counter{0};
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = fmt::format("{}{}{}.{}", file.string(), kTempMarker, ::getpid(), counter++);
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0 && errno != EEXIST) {
            error = fmt::format("cannot create '{}': {}", temp, ErrnoText(errno));
            return false;
        }
    }
    if (fd < 0) {
        error = "no free temporary file name";
        return false;
    }

    auto fail = [&](const char* step) {
        const int err = errno;
        if (fd >= 0) {
            ::close(fd);
        }
        ::unlink(temp.c_str());
        error = fmt::format("{} '{}': {}", step, temp, ErrnoText(err));
        return false;
    };
    if (!WriteAll(fd, bytes)) {
        return fail("cannot write");
    }
    if (keepMode && ::fchmod(fd, mode) != 0) {
        return fail("cannot set the permissions of");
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
        // The new file is in place but might not survive a power loss; report it.
        error = fmt::format("cannot sync directory '{}': {}", dir.string(), ErrnoText(err));
        return false;
    }
#ifdef __EMSCRIPTEN__
    // The page's files live in memory; the page writes them back to the browser's storage
    // (IndexedDB, all changed files in one transaction) when asked.
    EM_ASM({
        if (Module.tbPersist) {
            Module.tbPersist();
        }
    });
#endif
    return true;
}

}  // namespace engine
