/*
 * Checks PreferenceStore against real files in a temporary directory: what opening accepts, what
 * saving writes, and how unusable files, keys and paths are handled. The usual course is to
 * prepare a file, start a LogCapture, open a store, and then check its values, dirty flag,
 * warnings and the names left in the directory. The capture sees only lines logged during its
 * lifetime, so where it starts decides which warnings are counted. Results on disk are confirmed
 * by opening a second store or by reading the bytes. Parameterized suites run one body over tables
 * of damaged files, invalid keys, save obstacles and path settings.
 */
#include "platform/prefs/PreferenceStore.h"

#include "LogCapture.h"
#include "platform/prefs/TempDir.h"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace engine {
namespace {

namespace fs = std::filesystem;
using test::TempDir;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Binary mode keeps the bytes exactly as given, and truncation lets a test replace the content of
// the same file. The stream closes on return, so a store opened next sees the whole text.
void WriteText(const fs::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
}

// Keeps every byte, including NUL and line ends. A file that cannot be opened gives an empty
// string, so a comparison with expected text fails instead of throwing.
std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Names in dir containing `part`, sorted.
std::vector<std::string> NamesContaining(const fs::path& dir, std::string_view part) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (name.find(part) != std::string::npos) {
            names.push_back(name);
        }
    }
    // directory_iterator promises no order. Sorting lets two listings be compared as a whole, as
    // the corrupt file test does before and after a save.
    std::sort(names.begin(), names.end());
    return names;
}

// ---- Reading, writing and the file ----

TEST(PreferenceStoreTest, MissingKeyReadsDefault) {
    TempDir dir;
    LogCapture log;
    const PreferenceStore memory;
    const PreferenceStore onDisk(dir.Path() / "prefs.json");  // file does not exist yet

    // A store without a file and one whose file does not exist yet must behave alike.
    for (const PreferenceStore* store : {&memory, &onDisk}) {
        EXPECT_EQ(store->GetInt("Coins"), 0);
        EXPECT_EQ(store->GetInt("Coins", 42), 42);
        // Even the lowest int comes back as the default unchanged, so no value is reserved to mean
        // "missing".
        EXPECT_EQ(store->GetInt("Coins", INT_MIN), INT_MIN);
        EXPECT_FALSE(store->HasKey("Coins"));
        EXPECT_FALSE(store->IsDirty());
    }
    EXPECT_THAT(log.Warnings(), IsEmpty()) << "a missing file is not an error";
    EXPECT_FALSE(fs::exists(dir.Path() / "prefs.json")) << "opening alone must not create it";
}

TEST(PreferenceStoreTest, SetOverwriteAndDeleteInMemory) {
    PreferenceStore store;
    store.SetInt("Coins", 1200);
    store.SetInt("Tank0", 1);
    store.SetInt("Coins", 1300);
    EXPECT_EQ(store.GetInt("Coins", -1), 1300);
    EXPECT_TRUE(store.HasKey("Tank0"));

    store.DeleteKey("Tank0");
    // Deleting a key that was never set is allowed and does nothing.
    store.DeleteKey("NeverSet");
    EXPECT_FALSE(store.HasKey("Tank0"));
    EXPECT_EQ(store.GetInt("Tank0", 7), 7);
    EXPECT_TRUE(store.HasKey("Coins"));

    store.DeleteAll();
    EXPECT_FALSE(store.HasKey("Coins"));
    EXPECT_TRUE(store.Values().empty());

    // No file: saving is a successful no-op that still settles the dirty flag.
    EXPECT_TRUE(store.IsDirty());
    EXPECT_TRUE(store.Save());
    EXPECT_FALSE(store.IsDirty());
    EXPECT_TRUE(store.File().empty());
}

TEST(PreferenceStoreTest, RoundTripThroughFileKeepsEveryKeyAndValue) {
    TempDir dir;
    // Parent directories do not exist yet; Save creates them.
    const fs::path file = dir.Path() / "deep" / "er" / "prefs.json";
    // Covers both ends of the int range, the empty key, characters JSON must escape, control bytes
    // and multi-byte UTF-8. The key with a NUL needs its length of 10 (3 + 1 + 6); built from the
    // literal alone it would end after "nul".
    const PreferenceStore::ValueMap expected = {
        {"Coins", 1200},
        {"HpLevel12", 3},
        {"Tank10", -1},
        {"Min", INT_MIN},
        {"Max", INT_MAX},
        {"", 5},
        {"quote\"back\\slash/", 6},
        {"line\nbreak\ttab\r\b\f", 7},
        {std::string("nul\0inside", 10), 8},
        {"\x01\x1f\x7f", 9},
        {"ünïcødé 日本 🚀", 10},
    };
    {
        // This store is gone before the file is opened again, so the values compared below can
        // only have come from disk.
        PreferenceStore store = PreferenceStore::Open(file);
        for (const auto& [key, value] : expected) {
            store.SetInt(key, value);
        }
        ASSERT_TRUE(store.Save());
        EXPECT_FALSE(store.IsDirty());
    }
    LogCapture log;
    const PreferenceStore reopened = PreferenceStore::Open(file);
    EXPECT_EQ(reopened.Values(), expected);
    // Loading what is already on disk is not a change.
    EXPECT_FALSE(reopened.IsDirty());
    EXPECT_EQ(reopened.GetInt(std::string("nul\0inside", 10)), 8);
    EXPECT_THAT(log.Warnings(), IsEmpty());
    EXPECT_THAT(NamesContaining(file.parent_path(), ".tmp."), IsEmpty());
}

TEST(PreferenceStoreTest, FileIsReadableJsonWithSortedKeys) {
    TempDir dir;
    const fs::path file = dir.Path() / "prefs.json";
    PreferenceStore store(file);
    // Inserted out of order on purpose: the file has to list them as Abc, Coins, Tank0.
    store.SetInt("Tank0", 1);
    store.SetInt("Coins", 1200);
    store.SetInt("Abc", -5);
    ASSERT_TRUE(store.Save());
    // The exact text is compared, so a change to the indentation, the member order or the final
    // newline fails here.
    EXPECT_EQ(ReadText(file),
              "{\n"
              "  \"version\": 1,\n"
              "  \"values\": {\n"
              "    \"Abc\": -5,\n"
              "    \"Coins\": 1200,\n"
              "    \"Tank0\": 1\n"
              "  }\n"
              "}\n");

    store.DeleteAll();
    ASSERT_TRUE(store.Save());
    // An empty set stays on one line as {} but is still written with its version.
    EXPECT_EQ(ReadText(file), "{\n  \"version\": 1,\n  \"values\": {}\n}\n");
}

TEST(PreferenceStoreTest, HandWrittenCompactFileLoads) {
    TempDir dir;
    const fs::path file = dir.Path() / "prefs.json";
    // Member order, spacing and -0 are free; what matters is the shape and the values.
    WriteText(file, R"({"values":{"Tank0":1,"Coins":1200,"Z":-0},"version":1})");
    LogCapture log;
    const PreferenceStore store(file);
    // An int has no negative zero, so -0 loads as 0.
    const PreferenceStore::ValueMap expected = {{"Coins", 1200}, {"Tank0", 1}, {"Z", 0}};
    EXPECT_EQ(store.Values(), expected);
    EXPECT_THAT(log.Warnings(), IsEmpty());
}

TEST(PreferenceStoreTest, AFlatObjectOfNamedIntegersLoadsAndIsSavedInTheVersionedForm) {
    TempDir dir;
    const fs::path file = dir.Path() / "prefs.json";
    // As a player writes it by hand.
    WriteText(file, R"({"Coins": 500, "Tank3": 1})");
    LogCapture log;
    PreferenceStore store(file);
    EXPECT_EQ(store.Values(), (PreferenceStore::ValueMap{{"Coins", 500}, {"Tank3", 1}}));
    EXPECT_THAT(log.Warnings(), IsEmpty());
    EXPECT_TRUE(NamesContaining(dir.Path(), ".corrupt-").empty());
    // The file was flat when loaded; this change and the save that follows must turn it into the
    // versioned form and carry over Tank3, which was not touched.
    store.SetInt("Coins", 600);
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(
        ReadText(file),
        "{\n  \"version\": 1,\n  \"values\": {\n    \"Coins\": 600,\n    \"Tank3\": 1\n  }\n}\n");
    // An empty object is an empty store; a flat value that is no integer is still corrupt.
    WriteText(file, "{}");
    EXPECT_TRUE(PreferenceStore(file).Values().empty());
    WriteText(file, R"({"Coins": "500"})");
    EXPECT_TRUE(PreferenceStore(file).Values().empty());
    // Counts over the whole test: the one backup comes from the string value, so the empty object
    // before it produced none.
    EXPECT_EQ(NamesContaining(dir.Path(), ".corrupt-").size(), 1u);
}

TEST(PreferenceStoreTest, RepeatedKeysKeepTheLastValueWithOneWarning) {
    TempDir dir;
    const fs::path file = dir.Path() / "prefs.json";
    WriteText(file,
              R"({"version": 1, "values": {"Coins": 1, "Coins": 2, "Tank0": 1, "Tank0": 0}})");
    LogCapture log;
    const PreferenceStore store(file);
    EXPECT_EQ(store.Values(), (PreferenceStore::ValueMap{{"Coins", 2}, {"Tank0", 0}}));
    const auto warnings = log.Warnings();
    // Two keys are repeated, yet one warning covers the file, and it names the first of them.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_THAT(warnings[0], HasSubstr("gives \"Coins\" more than once; the last value is used"));
}

TEST(PreferenceStoreTest, SavingKeepsTheFilesPermissionsAndSaysWhenItIsReadOnly) {
    TempDir dir;
    const fs::path file = dir.Path() / "prefs.json";
    WriteText(file, R"({"Coins": 1})");
    // A mode for the owner alone differs from what new files commonly get, so a save that made a
    // new file without copying the mode would be noticed.
    ASSERT_EQ(::chmod(file.c_str(), 0600), 0);
    LogCapture log;
    PreferenceStore store(file);
    store.SetInt("Coins", 2);
    ASSERT_TRUE(store.Save());
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    // The mask drops the file type bits that st_mode also holds.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_THAT(log.Warnings(), IsEmpty());

    ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
    // The same store saves twice over the read-only file, with a different value each time so that
    // both saves have something to write. The single warning expected below shows that it warns
    // once and not at each save.
    for (int coins : {3, 4}) {
        store.SetInt("Coins", coins);
        ASSERT_TRUE(store.Save());
        ASSERT_EQ(::stat(file.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0444u) << "still read-only";
        // Opening a read-only file must succeed without a warning, since the log is still
        // recording and these stores would add to the count.
        EXPECT_EQ(PreferenceStore(file).GetInt("Coins"), coins);
    }
    const auto warnings = log.Warnings();
    ASSERT_EQ(warnings.size(), 1u) << "warned once";
    EXPECT_THAT(warnings[0], HasSubstr("is read-only; saving over it and keeping it read-only"));
}

// ---- Keys ----

class InvalidUtf8KeyTest : public ::testing::TestWithParam<std::string> {};

// A refused key leaves no trace: nothing is stored and the store stays unchanged. The warnings are
// counted after HasKey, so asking for such a key must not log anything either.
TEST_P(InvalidUtf8KeyTest, IsRefusedWithOneWarning) {
    PreferenceStore store;
    LogCapture log;
    store.SetInt(GetParam(), 1);
    EXPECT_FALSE(store.HasKey(GetParam()));
    EXPECT_FALSE(store.IsDirty());
    EXPECT_EQ(log.Warnings().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(PreferenceStoreTest, InvalidUtf8KeyTest,
                         ::testing::Values("\xff",              // never valid
                                           "Tank\x80",          // stray continuation byte
                                           "\xc0\xaf",          // overlong '/'
                                           "\xe0\x80\xaf",      // overlong, three bytes
                                           "\xed\xa0\x80",      // UTF-16 surrogate
                                           "\xf4\x90\x80\x80",  // past U+10FFFF
                                           "\xe6\x97"           // cut short
                                           ),
                         [](const auto& info) {
                             // Letters as they are, other bytes as xNN.
                             std::string name;
                             for (const char ch : std::string_view(info.param)) {
                                 // Bytes from 0x80 up may be negative as char, and isalnum is
                                 // undefined for negative values other than EOF, so the cast must
                                 // come first.
                                 const auto byte = static_cast<unsigned char>(ch);
                                 // gtest allows only letters, digits and underscores in these
                                 // names. "Tank\x80" becomes "Tankx80".
                                 name += std::isalnum(byte) != 0 ? std::string(1, ch)
                                                                 : fmt::format("x{:02x}", byte);
                             }
                             return name;
                         });

// ---- Dirty flag ----

TEST(PreferenceStoreTest, DirtyOnlyWhenSomethingChanged) {
    PreferenceStore store;
    EXPECT_FALSE(store.IsDirty());

    store.SetInt("Coins", 5);
    EXPECT_TRUE(store.IsDirty());
    // This store has no file, but Save still succeeds and clears the flag, so each following block
    // starts from a clean state.
    ASSERT_TRUE(store.Save());

    store.SetInt("Coins", 5);  // same value
    store.DeleteKey("Missing");
    EXPECT_FALSE(store.IsDirty());

    store.SetInt("Coins", 6);
    EXPECT_TRUE(store.IsDirty());
    ASSERT_TRUE(store.Save());

    // Unlike the missing key above, this one exists, so removing it is a change. It also leaves
    // the store empty for the DeleteAll check below.
    store.DeleteKey("Coins");
    EXPECT_TRUE(store.IsDirty());
    ASSERT_TRUE(store.Save());

    store.DeleteAll();  // already empty
    EXPECT_FALSE(store.IsDirty());
    // Puts one value back so that the next DeleteAll has something to remove.
    store.SetInt("A", 1);
    ASSERT_TRUE(store.Save());
    store.DeleteAll();
    EXPECT_TRUE(store.IsDirty());
}

TEST(PreferenceStoreTest, SaveIfDirtyWritesOnlyUnsavedChanges) {
    TempDir dir;
    const fs::path file = dir.Path() / "prefs.json";
    PreferenceStore store(file);

    store.SaveIfDirty();
    EXPECT_FALSE(fs::exists(file)) << "nothing changed, nothing to write";

    store.SetInt("Coins", 1200);
    store.SaveIfDirty();
    EXPECT_FALSE(store.IsDirty());
    EXPECT_EQ(PreferenceStore(file).GetInt("Coins"), 1200);

    // Removing the file behind the store's back makes a needless write visible, because the file
    // would appear again.
    fs::remove(file);
    store.SaveIfDirty();
    EXPECT_FALSE(fs::exists(file)) << "a clean store must not rewrite the file";
}

// ---- Corrupt and unreadable files ----

struct CorruptCase {
    const char* name;
    // Written to disk as it stands, and the backup is later compared with it byte by byte.
    std::string content;
};

class CorruptFileTest : public ::testing::TestWithParam<CorruptCase> {};

TEST_P(CorruptFileTest, IsMovedAsideWithOneWarningAndDefaults) {
    TempDir dir;
    const fs::path file = dir.Path() / "prefs.json";
    WriteText(file, GetParam().content);

    // The capture starts before the store, since the warning is logged while the file is opened.
    LogCapture log;
    PreferenceStore store(file);

    EXPECT_TRUE(store.Values().empty());
    // Nothing could be rescued, so there is nothing to save. PreferenceSalvageTest covers the
    // opposite case, where rescued values make the store dirty.
    EXPECT_FALSE(store.IsDirty());
    const auto backups = NamesContaining(dir.Path(), ".corrupt-");
    ASSERT_EQ(backups.size(), 1u);
    EXPECT_THAT(backups[0], ::testing::StartsWith("prefs.json.corrupt-"));
    EXPECT_EQ(ReadText(dir.Path() / backups[0]), GetParam().content) << "backup is byte-exact";
    // The damaged file was moved and not copied, so the path stays free until the next save.
    EXPECT_FALSE(fs::exists(file));
    const auto warnings = log.Warnings();
    ASSERT_EQ(warnings.size(), 1u);
    // The warning names both the damaged file and its backup, so that a user can find the data
    // again.
    EXPECT_THAT(warnings[0], HasSubstr(file.string()));
    EXPECT_THAT(warnings[0], HasSubstr(backups[0]));

    // The store carries on normally and the backup stays.
    store.SetInt("Coins", 1);
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(PreferenceStore(file).GetInt("Coins"), 1);
    // Compares the full list of names: neither the save nor the second open may add, rename or
    // remove a backup.
    EXPECT_EQ(NamesContaining(dir.Path(), ".corrupt-"), backups);
}

// Each row must yield no value at all, because a file with even one readable integer is salvaged
// instead of starting empty. TruncatedJson therefore stops inside its only number, and
// UnknownVersion has no values. The numeric rows cover fractions, exponents, one past each end of
// the int range, and a number too large for 64 bits.
INSTANTIATE_TEST_SUITE_P(
    PreferenceStoreTest, CorruptFileTest,
    ::testing::Values(CorruptCase{"EmptyFile", ""}, CorruptCase{"OnlyWhitespace", " \n\t"},
                      CorruptCase{"TruncatedJson", R"({"version":1,"values":{"Coins":12)"},
                      CorruptCase{"NotAnObject", "[1,2,3]"},
                      CorruptCase{"MissingValues", R"({"version":1})"},
                      CorruptCase{"UnknownVersion", R"({"version":2,"values":{}})"},
                      CorruptCase{"ExtraMember", R"({"version":1,"values":{},"cheat":1})"},
                      CorruptCase{"ValuesNotAnObject", R"({"version":1,"values":[1]})"},
                      CorruptCase{"StringValue", R"({"version":1,"values":{"Coins":"1200"}})"},
                      CorruptCase{"FloatValue", R"({"version":1,"values":{"Coins":12.5}})"},
                      CorruptCase{"ExponentValue", R"({"version":1,"values":{"Coins":1e3}})"},
                      CorruptCase{"BoolValue", R"({"version":1,"values":{"Coins":true}})"},
                      CorruptCase{"NullValue", R"({"version":1,"values":{"Coins":null}})"},
                      CorruptCase{"AboveIntMax", R"({"version":1,"values":{"Coins":2147483648}})"},
                      CorruptCase{"BelowIntMin", R"({"version":1,"values":{"Coins":-2147483649}})"},
                      CorruptCase{"BeyondUint64",
                                  R"({"version":1,"values":{"Coins":99999999999999999999}})"},
                      CorruptCase{"InvalidUtf8Key", "{\"version\":1,\"values\":{\"\xff\":1}}"},
                      CorruptCase{"TrailingGarbage", R"({"version":1,"values":{}}x)"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PreferenceStoreTest, FileWithoutReadPermissionIsMovedAside) {
    // Root can read the file whatever its mode, so the situation under test would not arise.
    if (geteuid() == 0) {
        GTEST_SKIP() << "permissions do not stop root";
    }
    TempDir dir;
    const fs::path file = dir.Path() / "prefs.json";
    WriteText(file, R"({"version":1,"values":{"Coins":1}})");
    // Only the file itself is locked. Renaming depends on the permissions of the directory, so the
    // store can still move it aside without being able to read it.
    fs::permissions(file, fs::perms::none);

    LogCapture log;
    PreferenceStore store(file);
    EXPECT_TRUE(store.Values().empty());
    EXPECT_EQ(log.Warnings().size(), 1u);
    EXPECT_EQ(NamesContaining(dir.Path(), ".corrupt-").size(), 1u);
    store.SetInt("Coins", 2);
    EXPECT_TRUE(store.Save()) << "the path is free again";
}

enum class NotAFile { Directory, Fifo };

class NotARegularFileTest : public ::testing::TestWithParam<NotAFile> {};

// A path naming a directory or FIFO (say, a mistyped --prefs) is never moved or replaced.
TEST_P(NotARegularFileTest, IsLeftAloneWithOneWarning) {
    TempDir dir;
    const fs::path file = dir.Path() / "prefs.json";
    if (GetParam() == NotAFile::Directory) {
        fs::create_directory(file);
    } else {
        // Nobody opens the other end, so an ordinary blocking open for reading would wait for
        // ever.
        ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
    }
    // Remembered so that the end of the test can tell that neither opening nor saving replaced the
    // object with a regular file.
    const auto type = fs::status(file).type();

    LogCapture log;
    PreferenceStore store(file);  // must not block on the FIFO
    EXPECT_TRUE(store.Values().empty());
    ASSERT_EQ(log.Warnings().size(), 1u);
    EXPECT_THAT(log.Warnings()[0], HasSubstr(file.string()));

    store.SetInt("Coins", 1);
    // Saving must refuse as well and adds the second warning; the new value remains in memory
    // only.
    EXPECT_FALSE(store.Save());
    EXPECT_EQ(log.Warnings().size(), 2u);
    EXPECT_EQ(fs::status(file).type(), type);
    EXPECT_THAT(NamesContaining(dir.Path(), ".corrupt-"), IsEmpty());
    EXPECT_THAT(NamesContaining(dir.Path(), ".tmp."), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(PreferenceStoreTest, NotARegularFileTest,
                         ::testing::Values(NotAFile::Directory, NotAFile::Fifo),
                         [](const auto& info) {
                             return info.param == NotAFile::Directory ? "Directory" : "Fifo";
                         });

TEST(PreferenceStoreTest, BackupsNeverReplaceEarlierOnes) {
    TempDir dir;
    const fs::path file = dir.Path() / "prefs.json";
    // Both happen within the same second as a rule, so the second backup needs a new name.
    WriteText(file, "first");
    // The braces matter: PreferenceStore(file); would be parsed as the declaration of a new
    // variable called file. The temporary opens the file, moves it aside and is gone at the end of
    // the statement.
    PreferenceStore{file};
    WriteText(file, "second");
    PreferenceStore{file};

    const auto backups = NamesContaining(dir.Path(), ".corrupt-");
    ASSERT_EQ(backups.size(), 2u);
    std::vector<std::string> contents;
    for (const auto& name : backups) {
        contents.push_back(ReadText(dir.Path() / name));
    }
    // Compared without order, because sorted names need not follow the order in which the backups
    // were made.
    EXPECT_THAT(contents, ::testing::UnorderedElementsAre("first", "second"));
}

// ---- Temp files left by crashes ----

pid_t DeadPid() {
    // Gives the id of a process that has already ended, for naming a temp file whose writer is
    // gone. The child leaves through _exit, so it runs none of the exit handlers and flushes none
    // of the output buffers copied from the test process.
    const pid_t child = fork();
    if (child == 0) {
        _exit(0);
    }
    int status = 0;
    // Until it is waited for, an ended child remains as a zombie and its id still looks alive to a
    // check such as kill(pid, 0).
    waitpid(child, &status, 0);
    return child;
}

TEST(PreferenceStoreTest, StrayTempFilesOfDeadProcessesAreRemovedAtOpen) {
    TempDir dir;
    const fs::path file = dir.Path() / "prefs.json";
    {
        // Writes a sound file first, so the stray files below lie beside real data that must
        // survive the clean-up.
        PreferenceStore store(file);
        store.SetInt("Coins", 3);
        ASSERT_TRUE(store.Save());
    }
    const std::string dead = "prefs.json.tmp." + std::to_string(DeadPid()) + ".0";
    // A temp file with this process's own id is cleared too, although the process is running: no
    // save is under way while the store opens.
    const std::string own = "prefs.json.tmp." + std::to_string(getpid()) + ".17";
    // A running process (our parent) may be mid-save; names not in our pattern are not ours.
    const std::string live = "prefs.json.tmp." + std::to_string(getppid()) + ".0";
    // Each name misses the pattern in one way: x is not a process id, 12 has no counter after it,
    // other.json belongs to a different file, and tmpfile lacks the dot after tmp.
    const std::vector<std::string> keep = {live, "prefs.json.tmp.x.0", "prefs.json.tmp.12",
                                           "other.json.tmp.1.0", "prefs.json.tmpfile"};
    for (const auto& name : keep) {
        WriteText(dir.Path() / name, "{");
    }
    // Half a document, as a writer stopped in mid-save would leave it. The store must not read it,
    // which the value 3 below confirms.
    WriteText(dir.Path() / dead, "{\"version\":1,\"val");
    WriteText(dir.Path() / own, "");

    LogCapture log;
    const PreferenceStore store(file);
    EXPECT_EQ(store.GetInt("Coins"), 3);
    // Clearing up after a crash is routine and must not be reported as a warning.
    EXPECT_THAT(log.Warnings(), IsEmpty());
    EXPECT_FALSE(fs::exists(dir.Path() / dead));
    EXPECT_FALSE(fs::exists(dir.Path() / own));
    for (const auto& name : keep) {
        EXPECT_TRUE(fs::exists(dir.Path() / name)) << name;
    }
}

// ---- Save failures ----

enum class Obstacle { ParentIsAFile, TargetIsADirectory, ReadOnlyDirectory };

class SaveFailureTest : public ::testing::TestWithParam<Obstacle> {};

// Each obstacle blocks the save in a different way, yet the outcome must be the same: false, one
// warning, the values and the dirty flag kept, and no temp file left.
TEST_P(SaveFailureTest, ReturnsFalseWithOneWarning) {
    TempDir dir;
    fs::path file = dir.Path() / "prefs.json";
    fs::path watched = dir.Path();  // where a stray temp file would show up
    switch (GetParam()) {
        case Obstacle::ParentIsAFile:
            WriteText(dir.Path() / "blocker", "");
            // The parent in this path is a regular file, so the directory that Save would need
            // cannot be created.
            file = dir.Path() / "blocker" / "prefs.json";
            break;
        case Obstacle::TargetIsADirectory:
            break;  // made after opening, else the open would move it aside
        case Obstacle::ReadOnlyDirectory:
            if (geteuid() == 0) {
                GTEST_SKIP() << "permissions do not stop root";
            }
            // The directory is still writable here; it is locked only after the store has been
            // opened.
            fs::create_directory(dir.Path() / "locked");
            file = dir.Path() / "locked" / "prefs.json";
            watched = dir.Path() / "locked";
            break;
    }
    PreferenceStore store(file);
    if (GetParam() == Obstacle::TargetIsADirectory) {
        fs::create_directory(file);
    } else if (GetParam() == Obstacle::ReadOnlyDirectory) {
        // Without the write bit no file can be created inside. Read and execute stay on because
        // the check for stray temp files still has to list the directory.
        fs::permissions(watched, fs::perms::owner_read | fs::perms::owner_exec);
    }
    store.SetInt("Coins", 1200);

    // Starts after the store was opened, so only warnings from saving are counted.
    LogCapture log;
    EXPECT_FALSE(store.Save());
    const auto warnings = log.Warnings();
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_THAT(warnings[0], HasSubstr(file.string()));
    EXPECT_TRUE(store.IsDirty()) << "unsaved changes stay pending for a later SaveIfDirty";
    EXPECT_EQ(store.GetInt("Coins"), 1200);
    EXPECT_THAT(NamesContaining(watched, ".tmp."), IsEmpty()) << "no temp file left behind";

    store.SaveIfDirty();  // retries, fails the same way, still no crash
    EXPECT_EQ(log.Warnings().size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(PreferenceStoreTest, SaveFailureTest,
                         ::testing::Values(Obstacle::ParentIsAFile, Obstacle::TargetIsADirectory,
                                           Obstacle::ReadOnlyDirectory),
                         [](const auto& info) {
                             switch (info.param) {
                                 case Obstacle::ParentIsAFile:
                                     return "ParentIsAFile";
                                 case Obstacle::TargetIsADirectory:
                                     return "TargetIsADirectory";
                                 case Obstacle::ReadOnlyDirectory:
                                     return "ReadOnlyDirectory";
                             }
                             // Reached only by a value outside the enum. The switch has no
                             // default, so compilers can point out an obstacle added later without
                             // a name.
                             return "Unknown";
                         });

// ---- Default path ----

// Sets or unsets environment variables and puts the old values back afterwards.
class ScopedEnv {
  public:
    // A null value unsets the variable, while "" sets it to an empty string. The path tests need
    // both, since they are different situations for the code that reads the environment.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            // Copied into a string, because the setenv or unsetenv that follows may invalidate the
            // pointer returned by getenv.
            old_ = old;
        }
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnv() {
        // An empty optional means that the variable was not set before, which differs from one
        // that was set to an empty string, so it is removed and not restored as empty.
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    // A copy would restore the old value a second time, possibly while another guard is still in
    // force.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    // Only the pointer is kept, so the name must outlive the object; string literals do.
    const char* name_;
    // Has a value only if the variable existed when the object was made.
    std::optional<std::string> old_;
};

// For the four inputs a null pointer means not given or not set, and "" means given but empty.
struct PathCase {
    const char* name;
    const char* overridePath;
    const char* prefsEnv;
    const char* xdgDataHome;
    const char* home;
    const char* expected;
};

class DefaultPathTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(DefaultPathTest, FollowsPrecedence) {
    const PathCase& c = GetParam();
    // The guards need names: an unnamed temporary would restore the environment at the end of its
    // own statement, before DefaultPath reads it.
    const ScopedEnv prefs("TANKBATTLE_PREFS", c.prefsEnv);
    const ScopedEnv xdg("XDG_DATA_HOME", c.xdgDataHome);
    const ScopedEnv home("HOME", c.home);
    EXPECT_EQ(PreferenceStore::DefaultPath(c.overridePath), fs::path(c.expected));
}

// The order is the override, then TANKBATTLE_PREFS, XDG_DATA_HOME and HOME, with empty values
// passed over. The first two name the file itself, while the others name a directory below which
// the rest of the path is added: /x becomes /x/tankbattle/prefs.json. A relative override is kept
// as given, but a relative XDG_DATA_HOME is skipped in favour of HOME.
INSTANTIATE_TEST_SUITE_P(
    PreferenceStoreTest, DefaultPathTest,
    ::testing::Values(
        PathCase{"OverrideWins", "/o/p.json", "/e/p.json", "/x", "/h", "/o/p.json"},
        PathCase{"RelativeOverrideKept", "my.json", "/e/p.json", "/x", "/h", "my.json"},
        PathCase{"EmptyOverrideIgnored", "", "/e/p.json", "/x", "/h", "/e/p.json"},
        PathCase{"EnvNext", nullptr, "/e/p.json", "/x", "/h", "/e/p.json"},
        PathCase{"EmptyEnvIgnored", nullptr, "", "/x", "/h", "/x/tankbattle/prefs.json"},
        PathCase{"XdgNext", nullptr, nullptr, "/x", "/h", "/x/tankbattle/prefs.json"},
        PathCase{"RelativeXdgIgnored", nullptr, nullptr, "rel", "/h",
                 "/h/.local/share/tankbattle/prefs.json"},
        PathCase{"HomeLast", nullptr, nullptr, nullptr, "/h",
                 "/h/.local/share/tankbattle/prefs.json"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PreferenceStoreTest, DefaultPathWithoutAnyEnvironmentStillNamesAFile) {
    // All three variables are cleared, whatever the environment of the test run holds. Only the
    // filename can be checked below, because the directory depends on the account.
    const ScopedEnv prefs("TANKBATTLE_PREFS", nullptr);
    const ScopedEnv xdg("XDG_DATA_HOME", nullptr);
    const ScopedEnv home("HOME", nullptr);
    // Falls back to the account's home directory, or the working directory without one.
    EXPECT_EQ(PreferenceStore::DefaultPath(nullptr).filename(), "prefs.json");
}

}  // namespace
}  // namespace engine
