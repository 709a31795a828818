// The cache of built meshes: reused while nothing changed, rebuilt quietly when the map or
// the settings change, and rebuilt with one warning when a file is damaged or foreign.
#include "LogCapture.h"
#include "NavScenes.h"

#include "platform/navigation/NavGeometry.h"
#include "platform/navigation/NavMesh.h"
#include "platform/navigation/NavMeshBuilder.h"
#include "platform/navigation/NavMeshCache.h"

#include <DetourNavMesh.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

namespace {

namespace fs = std::filesystem;

// A folder of its own for each test, removed afterwards.
class TempFolder {
  public:
    // The name joins the suite, the test and the process id, so different tests and runs at the
    // same time get different folders. Names of parameterised tests contain slashes, as in
    // Files/NavCacheDamageTest, which would turn into subfolders, so each character that is not a
    // letter or digit becomes an underscore. Construct it inside a running test:
    // current_test_info() is null elsewhere.
    TempFolder() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "_" + info->name();
        for (char& c : name) {
            c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        }
        path =
            fs::path(::testing::TempDir()) / ("tb_nav_" + name + "_" + std::to_string(::getpid()));
        // Clears what an interrupted run may have left under the same name. The folder is not
        // created here, so the first cached build has to create it.
        fs::remove_all(path);
    }
    ~TempFolder() { fs::remove_all(path); }
    fs::path path;
};

engine::NavigationOptions CacheIn(const fs::path& dir) {
    engine::NavigationOptions options;
    options.cacheDirectory = dir;
    return options;
}

std::vector<char> ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the whole content, so an empty vector leaves a file of zero bytes. The parent folder
// must exist already, because opening a stream does not create one.
void WriteAll(const fs::path& file, const std::vector<char>& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// What one world made of the walled field: how its mesh came about and a path over it.
struct Outcome {
    engine::NavBuildStats stats;
    engine::NavMeshPath path;
    std::vector<std::string> warnings;
    std::vector<std::string> errors;
};

// The defaults describe the unchanged map, and a test overrides one field at a time.
// BreakATileInsideASoundFile repeats the shed's place by hand and relies on the surface's own
// radius and cell size, so changes here must be matched there.
struct Variant {
    std::string mapName = "TestMap";
    float shedX = 10.0f;
    float radius = 1.5f;
    float cellSize = 0.5f;
};

// Each call makes its own scene, so a mesh can pass from one call to the next only through the
// folder. The capture is declared before the scene and therefore outlives it. When the build
// fails, the path stays as constructed while the stats and log lines are still filled in.
Outcome BuildInNewWorld(const fs::path& dir, const Variant& variant = {}) {
    LogCapture log;
    Outcome outcome;
    nav_scenes::NavScene scene(CacheIn(dir));
    nav_scenes::BuildWalledField(scene);
    scene.AddBox("Shed", variant.shedX, 30.0f, glm::vec3(5.0f, 4.0f, 5.0f));
    engine::NavMeshSurface& surface = scene.AddSurface(variant.mapName);
    surface.agentRadius = variant.radius;
    surface.cellSize = variant.cellSize;
    if (surface.BuildNavMesh()) {
        surface.navMesh()->CalculatePath({-50, 0, 0}, {50, 0, 0}, outcome.path);
    }
    outcome.stats = scene.navigation->lastBuild();
    outcome.warnings = log.Warnings();
    outcome.errors = log.Lines(engine::LogLevel::Error);
    return outcome;
}

// Corners are compared exactly, without a tolerance, because a loaded mesh has to plan the very
// same way as the one it was saved from. The fatal check on the count leaves this helper only, not
// the calling test.
void ExpectSamePath(const engine::NavMeshPath& a, const engine::NavMeshPath& b) {
    ASSERT_EQ(a.cornerCount(), b.cornerCount());
    for (int i = 0; i < a.cornerCount(); ++i) {
        EXPECT_EQ(a.corner(i), b.corner(i)) << "corner " << i;
    }
}

TEST(NavCacheTest, SecondBuildLoadsTheCacheAndGivesTheSameMesh) {
    TempFolder dir;
    const Outcome first = BuildInNewWorld(dir.path);
    ASSERT_TRUE(first.stats.succeeded);
    EXPECT_FALSE(first.stats.fromCache);
    EXPECT_TRUE(fs::exists(dir.path / "TestMap.navmesh"));
    const Outcome second = BuildInNewWorld(dir.path);
    ASSERT_TRUE(second.stats.succeeded);
    EXPECT_TRUE(second.stats.fromCache);
    EXPECT_EQ(second.stats.polygons, first.stats.polygons);
    EXPECT_EQ(second.stats.tiles, first.stats.tiles);
    ExpectSamePath(first.path, second.path);
    EXPECT_TRUE(first.warnings.empty());
    EXPECT_TRUE(second.warnings.empty());
    // Nothing else is left in the folder: no temporary files.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator()), 1);
}

TEST(NavCacheTest, ChangedGeometryOrSettingsRebuildWithoutAWarning) {
    const std::pair<const char*, Variant> changes[] = {
        {"a shed moved", Variant{.shedX = 12.0f}},
        {"the agent radius", Variant{.radius = 1.8f}},
        {"the cell size", Variant{.cellSize = 0.4f}},
    };
    for (const auto& [what, variant] : changes) {
        SCOPED_TRACE(what);
        // Every turn of the loop gets the same path, since the test's name and the process id do
        // not change. The folder has to be gone before the next turn, or that turn's first build
        // would find the last variant's file.
        TempFolder dir;
        ASSERT_TRUE(BuildInNewWorld(dir.path).stats.succeeded);
        // The map's name is the same, so this build finds the file of the unchanged map and has to
        // see for itself that it no longer fits.
        const Outcome changed = BuildInNewWorld(dir.path, variant);
        ASSERT_TRUE(changed.stats.succeeded);
        EXPECT_FALSE(changed.stats.fromCache);
        EXPECT_TRUE(changed.warnings.empty());
        // The file now holds the changed map.
        const Outcome again = BuildInNewWorld(dir.path, variant);
        EXPECT_TRUE(again.stats.fromCache);
        ExpectSamePath(changed.path, again.path);
    }
}

// The name becomes part of the test's name, so it must be unique and hold only letters, digits and
// underscores. The folder is passed beside the file because one damage builds a second map there.
struct Damage {
    std::string name;
    std::function<void(const fs::path& dir, const fs::path& file)> apply;
};

class NavCacheDamageTest : public ::testing::TestWithParam<Damage> {};

TEST_P(NavCacheDamageTest, IsRebuiltWithOneWarningAndRewritten) {
    TempFolder dir;
    const fs::path file = dir.path / "TestMap.navmesh";
    const Outcome clean = BuildInNewWorld(dir.path);
    ASSERT_TRUE(clean.stats.succeeded);
    GetParam().apply(dir.path, file);

    const Outcome rebuilt = BuildInNewWorld(dir.path);
    ASSERT_TRUE(rebuilt.stats.succeeded);
    EXPECT_FALSE(rebuilt.stats.fromCache);
    ASSERT_EQ(rebuilt.warnings.size(), 1u);
    EXPECT_NE(rebuilt.warnings[0].find(file.string()), std::string::npos) << rebuilt.warnings[0];
    EXPECT_TRUE(rebuilt.errors.empty());
    ExpectSamePath(clean.path, rebuilt.path);
    // The rebuilt mesh replaced the bad file.
    const Outcome loaded = BuildInNewWorld(dir.path);
    EXPECT_TRUE(loaded.stats.fromCache);
    EXPECT_TRUE(loaded.warnings.empty());
}

// A file whose container is sound (right checksum, right key) around a tile that names a
// vertex it does not have: only the check of the tile itself can catch it.
void BreakATileInsideASoundFile(const fs::path& dir, const fs::path& file) {
    (void)dir;
    // This scene is not built; it serves to work out the key that BuildInNewWorld's file carries.
    // Its geometry and settings must equal Variant's defaults, or the read below would not return
    // Loaded.
    nav_scenes::NavScene scene;
    nav_scenes::BuildWalledField(scene);
    scene.AddBox("Shed", 10.0f, 30.0f, glm::vec3(5.0f, 4.0f, 5.0f));
    engine::NavMeshSurface& surface = scene.AddSurface();
    const uint64_t key = engine::NavMeshBuilder::Key(
        engine::NavGeometry::Collect(scene.world, engine::kAllLayers).Hash(),
        surface.agentSettings(), surface.buildSettings());
    engine::NavTileSet tiles;
    std::string reason;
    ASSERT_EQ(engine::NavMeshCache::Read(file, "TestMap", key, tiles, reason),
              engine::NavMeshCache::ReadResult::Loaded);
    std::vector<uint8_t>& data = tiles.tiles.front().data;
    dtMeshHeader header;
    std::memcpy(&header, data.data(), sizeof(header));
    // Polygons follow the header and the vertices, each part rounded up to a multiple of 4 bytes.
    // A vertex is three floats, 12 bytes: with a header of 100 bytes and 10 vertices, the polygons
    // start at 100 + 120 = 220.
    const size_t polys = ((sizeof(dtMeshHeader) + 3) & ~size_t{3}) +
                         ((static_cast<size_t>(header.vertCount) * 12 + 3) & ~size_t{3});
    dtPoly poly;
    std::memcpy(&poly, data.data() + polys, sizeof(poly));
    // Vertex indices are 16 bits wide, so 60000 is stored unchanged and lies past the vertices of
    // a small tile.
    poly.verts[0] = 60000;
    std::memcpy(data.data() + polys, &poly, sizeof(poly));
    std::string error;
    ASSERT_TRUE(engine::NavMeshCache::Write(file, "TestMap", key, tiles, error)) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Files, NavCacheDamageTest,
    ::testing::Values(
        Damage{"TruncatedToHalf",
               [](const fs::path&, const fs::path& f) {
                   std::vector<char> b = ReadAll(f);
                   b.resize(b.size() / 2);
                   WriteAll(f, b);
               }},
        Damage{"TruncatedInsideTheHeader",
               [](const fs::path&, const fs::path& f) {
                   std::vector<char> b = ReadAll(f);
                   b.resize(12);
                   WriteAll(f, b);
               }},
        Damage{"Empty", [](const fs::path&, const fs::path& f) { WriteAll(f, {}); }},
        Damage{"OneByteChanged",
               [](const fs::path&, const fs::path& f) {
                   std::vector<char> b = ReadAll(f);
                   // Exclusive or with a value other than zero always changes the byte. In a file
                   // of 900 bytes this hits index 600, well past the start.
                   b[b.size() * 2 / 3] ^= 0x5a;
                   WriteAll(f, b);
               }},
        Damage{"BytesAppended",
               [](const fs::path&, const fs::path& f) {
                   std::vector<char> b = ReadAll(f);
                   // The original bytes stay whole, so the fault lies purely in what follows them.
                   b.insert(b.end(), 16, '\0');
                   WriteAll(f, b);
               }},
        Damage{"NotACacheFile",
               [](const fs::path&, const fs::path& f) {
                   const std::string text = "{\"Coins\": 500}\n";
                   WriteAll(f, std::vector<char>(text.begin(), text.end()));
               }},
        Damage{"FromAnotherMap",
               [](const fs::path& dir, const fs::path& f) {
                   // The other map has the same geometry and settings and differs in its name
                   // alone. A fatal failure here leaves the lambda, and the test goes on.
                   ASSERT_TRUE(
                       BuildInNewWorld(dir, Variant{.mapName = "OtherMap"}).stats.succeeded);
                   // The clean build has already written this file, and copy_file would fail on it
                   // without the overwrite option.
                   fs::copy_file(dir / "OtherMap.navmesh", f, fs::copy_options::overwrite_existing);
               }},
        Damage{"SoundFileWithABrokenTile", BreakATileInsideASoundFile}),
    [](const ::testing::TestParamInfo<Damage>& info) { return info.param.name; });

TEST(NavCacheTest, FileNamesKeepOnlyPlainCharacters) {
    EXPECT_EQ(engine::NavMeshCache::FileName("02GameScene/Battlefield"),
              "02GameScene_Battlefield.navmesh");
    // Dots stay and each slash becomes an underscore, so the result is a single file name without
    // folders.
    EXPECT_EQ(engine::NavMeshCache::FileName("../../etc/passwd"), ".._.._etc_passwd.navmesh");
    // A name that is just two dots gets an underscore in front: "_", "..", then ".navmesh".
    EXPECT_EQ(engine::NavMeshCache::FileName(".."), "_...navmesh");
    // Replacement goes byte by byte: two characters of three UTF-8 bytes each give six
    // underscores.
    EXPECT_EQ(engine::NavMeshCache::FileName("战场"), "______.navmesh");
}

TEST(NavCacheTest, AnUnwritableFolderCostsOneWarningAndTheMeshStillWorks) {
    TempFolder dir;
    fs::create_directories(dir.path);
    // A file where the cache folder should be.
    WriteAll(dir.path / "blocked", {'x'});
    const Outcome outcome = BuildInNewWorld(dir.path / "blocked");
    ASSERT_TRUE(outcome.stats.succeeded);
    // Three corners mean at least one bend, so the way really goes round the wall.
    EXPECT_GE(outcome.path.cornerCount(), 3);
    ASSERT_EQ(outcome.warnings.size(), 1u);
    EXPECT_NE(outcome.warnings[0].find("TestMap"), std::string::npos);
}

}  // namespace
