// Cost of the preference store's everyday operations with a store of realistic size.

#include "platform/prefs/PreferenceStore.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace {

namespace fs = std::filesystem;
using engine::PreferenceStore;

// About what the game keeps: coins, settings, and levels and unlocks per tank.
constexpr std::size_t kRealisticKeys = 60;

std::vector<std::string> RealisticKeys() {
    std::vector<std::string> keys = {"Coins", "MusicVolume", "SfxVolume", "SelectedTank"};
    for (int i = 0; keys.size() < kRealisticKeys; ++i) {
        keys.push_back(fmt::format("Tank{}", i));
        keys.push_back(fmt::format("HpLevel{}", i));
        keys.push_back(fmt::format("DamageLevel{}", i));
    }
    keys.resize(kRealisticKeys);
    return keys;
}

void Fill(PreferenceStore& store, const std::vector<std::string>& keys) {
    int value = 1;
    for (const auto& key : keys) {
        store.SetInt(key, value);
        value = value * 37 % 100003;
    }
}

// A directory of its own for the benchmark's file, removed at the end.
class BenchDir {
  public:
    BenchDir() : path_(fs::temp_directory_path() / fmt::format("tb-prefs-bench-{}", ::getpid())) {
        fs::create_directories(path_);
    }
    ~BenchDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& Path() const { return path_; }

  private:
    fs::path path_;
};

// Includes both fsyncs, so the figure is mostly the disk's.
void BM_Save(benchmark::State& state) {
    BenchDir dir;
    PreferenceStore store(dir.Path() / "prefs.json");
    Fill(store, RealisticKeys());
    for (auto _ : state) {
        if (!store.Save()) {
            state.SkipWithError("Save failed");
            break;
        }
    }
}
BENCHMARK(BM_Save)->Unit(benchmark::kMicrosecond);

void BM_Open(benchmark::State& state) {
    BenchDir dir;
    const fs::path file = dir.Path() / "prefs.json";
    {
        PreferenceStore store(file);
        Fill(store, RealisticKeys());
        store.Save();
    }
    for (auto _ : state) {
        PreferenceStore store(file);
        benchmark::DoNotOptimize(store.Values().size());
    }
}
BENCHMARK(BM_Open)->Unit(benchmark::kMicrosecond);

void BM_GetInt(benchmark::State& state) {
    PreferenceStore store;
    const auto keys = RealisticKeys();
    Fill(store, keys);
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(store.GetInt(keys[i], -1));
        i = (i + 1) % keys.size();
    }
}
BENCHMARK(BM_GetInt);

void BM_SetIntExistingKey(benchmark::State& state) {
    PreferenceStore store;
    const auto keys = RealisticKeys();
    Fill(store, keys);
    std::size_t i = 0;
    int value = 0;
    for (auto _ : state) {
        store.SetInt(keys[i], ++value);  // a new value every time, so it is a real write
        i = (i + 1) % keys.size();
    }
    benchmark::DoNotOptimize(store.IsDirty());
}
BENCHMARK(BM_SetIntExistingKey);

}  // namespace

BENCHMARK_MAIN();
