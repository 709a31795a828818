// Log lines and UTF-8 repair, and files written so that a failure leaves nothing broken.

#include "LogCapture.h"

#include "platform/core/FileIo.h"
#include "platform/core/Utf8.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using engine::FileIo;
using engine::Utf8;

TEST(Utf8Test, RepairEscapesOnlyTheBadBytes) {
    struct Case {
        std::string text;
        std::string repaired;
    };
    // Each bad byte turns into four plain characters: a backslash, an x and two hex digits. The
    // literal with \xff is split before the b because a hex escape takes in every hex digit that
    // follows, and b is one.
    const Case cases[] = {
        {"plain", "plain"},
        {"游戏胜利！", "游戏胜利！"},
        {"a\xff"
         "b",
         "a\\xffb"},
        {"\xc0\xaf", "\\xc0\\xaf"},                    // overlong '/'
        {"\xed\xa0\x80", "\\xed\\xa0\\x80"},           // a surrogate
        {"\xe6\xb8", "\\xe6\\xb8"},                    // cut short
        {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},  // past U+10FFFF
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Utf8::Repair(c.text), c.repaired) << c.repaired;
        // A text counts as valid exactly when Repair has nothing to change in it.
        EXPECT_EQ(Utf8::IsValid(c.text), c.text == c.repaired) << c.repaired;
        EXPECT_TRUE(Utf8::IsValid(Utf8::Repair(c.text)));
    }
}

TEST(LogTest, LinesThatAreNotUtf8ReachListenersRepaired) {
    LogCapture log;
    engine::Log::Warning("Could not save preferences to '/tmp/\xff/prefs.json'");
    // Stops here on a wrong count, so that the next line does not index an empty list.
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].text, "Could not save preferences to '/tmp/\\xff/prefs.json'");
}

class FileIoTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id and the test name keep tests that run at the same time out of each
        // other's folder.
        folder = fs::temp_directory_path() /
                 ("tb-fileio-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(folder);
    }
    // gtest also runs this after a failed ASSERT in the test body, so the folder goes away either
    // way.
    void TearDown() override { fs::remove_all(folder); }
    // A file that cannot be opened reads as an empty string, so compare with text that is not
    // empty to show that the file exists.
    static std::string Read(const fs::path& file) {
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Names in the folder other than `keep`.
    std::vector<std::string> Others(const std::string& keep) const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) {
            if (entry.path().filename() != keep) {
                names.push_back(entry.path().filename().string());
            }
        }
        return names;
    }
    fs::path folder;
};

TEST_F(FileIoTest, ReplacingKeepsThePermissions) {
    const fs::path file = folder / "data.json";
    std::string error;
    ASSERT_TRUE(FileIo::WriteAtomically(file, "one", error)) << error;
    // With 0444 the owner may not write the file, yet replacing it has to succeed and leave it
    // read-only.
    for (const mode_t mode : {0600, 0444, 0640}) {
        ASSERT_EQ(::chmod(file.c_str(), mode), 0);
        ASSERT_TRUE(FileIo::WriteAtomically(file, "two", error)) << error;
        struct stat st {};
        ASSERT_EQ(::stat(file.c_str(), &st), 0);
        // st_mode also holds the file type; the mask keeps just the permission bits.
        EXPECT_EQ(st.st_mode & 07777, mode);
        EXPECT_EQ(Read(file), "two");
    }
    EXPECT_TRUE(Others("data.json").empty());
}

TEST_F(FileIoTest, DevicesAreWrittenThroughOnlyWhenAskedAndFailuresAreReported) {
    std::string error;
    // Without the last argument a device is refused for its type. With it the write is tried, and
    // /dev/full fails every write as a full disk does, so the system's own error text comes
    // through.
    EXPECT_FALSE(FileIo::WriteAtomically("/dev/full", "x", error));
    EXPECT_EQ(error, "the path exists and is not a regular file");
    EXPECT_FALSE(FileIo::WriteAtomically("/dev/full", "x", error, true));
    EXPECT_EQ(error, "cannot write '/dev/full': No space left on device");
    EXPECT_TRUE(FileIo::WriteAtomically("/dev/null", "x", error, true)) << error;
    // A folder is refused even with the flag set.
    EXPECT_FALSE(FileIo::WriteAtomically(folder, "x", error, true));
}

TEST_F(FileIoTest, AWriteCutShortLeavesTheOldFileAndNoTemporary) {
    const fs::path file = folder / "shot.png";
    std::ofstream(file) << "old picture";
    // In a child: a file size limit makes the write fail as a full disk would.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        // 100000 bytes run past this limit of 4096. SIGXFSZ would normally end the process there;
        // as it is ignored, the write fails with "File too large" and the error path gets to run.
        const rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        std::string error;
        const bool ok = FileIo::WriteAtomically(file, std::string(100000, 'x'), error);
        // _exit skips the exit handlers and the stream buffers copied from the parent. The code
        // carries the result back: 0 for a write that wrongly succeeded, 3 for the expected error,
        // 4 for another one.
        _exit(ok ? 0 : error.find("File too large") != std::string::npos ? 3 : 4);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // An exit code means something only if the child ended by itself and was not killed by a
    // signal.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3);
    EXPECT_EQ(Read(file), "old picture");
    EXPECT_TRUE(Others("shot.png").empty());
}

}  // namespace
