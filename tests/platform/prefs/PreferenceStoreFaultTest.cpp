// Kills a saving process at arbitrary moments and checks that the file on disk is always one
// complete set of values, never a mix and never broken.

#include "platform/prefs/PreferenceStore.h"

#include "LogCapture.h"
#include "platform/prefs/TempDir.h"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <thread>

namespace engine {
namespace {

namespace fs = std::filesystem;
using ValueMap = PreferenceStore::ValueMap;

constexpr int kRounds = 200;
constexpr int kKeysPerSet = 2000;
// Spans a few saves of kKeysPerSet keys, so kills land before, during and between saves.
constexpr unsigned kMaxDelayMicros = 6000;

// kKeysPerSet keys starting at `first`; sets with different `first` differ in keys and values.
ValueMap MakeSet(int first, int sign) {
    ValueMap values;
    for (int i = first; i < first + kKeysPerSet; ++i) {
        values.emplace(fmt::format("Key{:04}", i), sign * i);
    }
    return values;
}

bool ReadByte(int fd) {
    char byte = 0;
    ssize_t n = 0;
    do {
        n = read(fd, &byte, 1);
    } while (n < 0 && errno == EINTR);
    return n == 1;
}

// Runs in the forked child with the parent's copy of the open store: saves the two sets in turn
// until killed. Never returns into gtest.
[[noreturn]] void RunSaver(PreferenceStore& store, const ValueMap& a, const ValueMap& b,
                           pid_t parent, int readyFd) {
    // If the parent dies, so does the saver, rather than spinning forever.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) {
        _exit(4);
    }
    const char ready = 'r';
    if (write(readyFd, &ready, 1) != 1) {
        _exit(5);
    }
    close(readyFd);
    // Start with the set not on disk, so the first save is already a change.
    const bool startWithB = store.Values() == a;
    for (long i = 0; i < 10'000'000; ++i) {
        store.DeleteAll();
        for (const auto& [key, value] : (i % 2 == 0) == startWithB ? b : a) {
            store.SetInt(key, value);
        }
        if (!store.Save()) {
            _exit(3);
        }
    }
    _exit(0);
}

std::vector<std::string> NamesContaining(const fs::path& dir, std::string_view part) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.path().filename().string().find(part) != std::string::npos) {
            names.push_back(entry.path().filename().string());
        }
    }
    return names;
}

TEST(PreferenceStoreFaultTest, KillDuringSaveLeavesOldOrNewCompleteFile) {
    test::TempDir dir;
    const fs::path file = dir.Path() / "prefs.json";
    const ValueMap setA = MakeSet(0, 1);
    const ValueMap setB = MakeSet(kKeysPerSet / 2, -1);
    // The store as last opened by the parent; each child saves through its forked copy, which
    // spares it from parsing the file again.
    auto opened = std::make_unique<PreferenceStore>(file);
    for (const auto& [key, value] : setA) {
        opened->SetInt(key, value);
    }
    ASSERT_TRUE(opened->Save());

    std::minstd_rand delays(20240611);  // fixed seed: the same delay sequence every run
    int roundsWithStrayTemp = 0;
    int roundsWithSetB = 0;
    for (int round = 0; round < kRounds; ++round) {
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t parent = getpid();
        const pid_t child = fork();
        ASSERT_GE(child, 0) << "fork failed";
        if (child == 0) {
            close(ready[0]);
            RunSaver(*opened, setA, setB, parent, ready[1]);
        }
        close(ready[1]);
        const bool started = ReadByte(ready[0]);
        close(ready[0]);
        if (started) {
            std::this_thread::sleep_for(std::chrono::microseconds(delays() % kMaxDelayMicros));
        }
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(started) << "round " << round << ": saver did not start";
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "round " << round << ": saver ended on its own, status " << status;

        ::LogCapture log;
        opened = std::make_unique<PreferenceStore>(file);
        ASSERT_THAT(log.Warnings(), ::testing::IsEmpty()) << "round " << round;
        const ValueMap& values = opened->Values();
        ASSERT_TRUE(values == setA || values == setB)
            << "round " << round << ": " << values.size() << " keys, neither set";
        roundsWithSetB += values == setB ? 1 : 0;
        roundsWithStrayTemp += log.Lines(LogLevel::Info).empty() ? 0 : 1;
        ASSERT_THAT(NamesContaining(dir.Path(), ".tmp."), ::testing::IsEmpty())
            << "round " << round << ": open must clear the dead saver's temp file";
        ASSERT_THAT(NamesContaining(dir.Path(), ".corrupt-"), ::testing::IsEmpty());
    }
    // For the reader only; how often a kill lands mid-write depends on the machine.
    std::printf("[ info     ] %d of %d kills found set B, %d left a temp file behind\n",
                roundsWithSetB, kRounds, roundsWithStrayTemp);
}

}  // namespace
}  // namespace engine
