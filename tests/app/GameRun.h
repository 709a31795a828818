#pragma once

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

/// What a run of the game binary printed and how it ended.
struct GameResult {
    int code = -1;       // exit code; -1 when it did not exit normally (a crash)
    std::string out;     // stdout
    std::string err;     // stderr
    std::string output;  // stdout then stderr
};

/// A folder of its own for each test, with helpers to write files and run the game.
class GameRunTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() /
                 ("tb-app-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        prefsArg = " --prefs " + (folder / "prefs.json").string();
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(folder, ec);
    }

    /// Writes a file in the test folder; returns its path.
    std::string Write(const std::string& name, const std::string& text) {
        std::filesystem::create_directories((folder / name).parent_path());
        std::ofstream(folder / name, std::ios::binary) << text;
        return (folder / name).string();
    }
    /// The text of a file, empty if it cannot be read.
    static std::string Read(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    /// A copy of the game's assets folder in the test folder, to add or change files in (made
    /// once per test).
    std::filesystem::path CopyAssets() {
        const std::filesystem::path copy = folder / "assets";
        if (!std::filesystem::exists(copy)) {
            std::filesystem::copy(TB_TEST_ASSETS, copy, std::filesystem::copy_options::recursive);
        }
        return copy;
    }

    /// Runs the game binary with arguments (a shell command line) and an environment prefix
    /// such as "VAR=value ".
    GameResult Run(const std::string& args, const std::string& env = "") const {
        const std::string errFile = (folder / "stderr.txt").string();
        const std::string command = env + std::string(TB_APP_PATH) + " " + args + " 2>" + errFile;
        GameResult result;
        FILE* pipe = ::popen(command.c_str(), "r");
        if (pipe == nullptr) {
            return result;
        }
        std::array<char, 4096> buffer{};
        size_t n = 0;
        while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
            result.out.append(buffer.data(), n);
        }
        const int status = ::pclose(pipe);
        result.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        // The shell reports a signal death as 128 + the signal.
        if (result.code > 128) {
            result.code = -1;
        }
        result.err = Read(errFile);
        result.output = result.out + result.err;
        return result;
    }

    /// The lines of a text.
    static std::vector<std::string> Lines(const std::string& text) {
        std::vector<std::string> lines;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) {
            lines.push_back(line);
        }
        return lines;
    }
    /// How many times `needle` occurs in `text`.
    static int CountOf(const std::string& text, const std::string& needle) {
        int count = 0;
        for (size_t at = text.find(needle); at != std::string::npos;
             at = text.find(needle, at + needle.size())) {
            ++count;
        }
        return count;
    }

    std::filesystem::path folder;
    std::string prefsArg;
};
