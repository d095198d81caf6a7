/*
 * Exercises a store of typed preferences kept in a JSON file, and the atomic file write beneath
 * it. The fixture gives each test a fresh temporary folder and makes its own log the current one,
 * so the lines a store writes can be counted. Constructing a store reads its file, so tests often
 * change values, call Save and open a second store on the same path to see what reached the disk.
 * Damaged input is written as raw text instead, and the checks then look at the values that
 * survive, the files kept aside and the log.
 */
#include "platform/prefs/PrefStore.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/log/DevLog.h"
#include "platform/prefs/AtomicFile.h"

namespace tw {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// Reads the bytes unchanged. A file that cannot be opened gives an empty string, just like an
// empty file, so tests that care about the difference check for existence separately.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Replaces the whole content. The stream is a temporary, so it is flushed and closed by the end of
// the statement and the next line can read the file. The folder must already exist.
void WriteFile(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Files kept aside next to `file`, in name order.
std::vector<fs::path> KeptAside(const fs::path& file) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(file.parent_path())) {
        // The longer prefix leaves out the preference file itself and its temporary file, which
        // lie in the same folder.
        if (entry.path().filename().string().starts_with(file.filename().string() + ".unreadable-"))
            found.push_back(entry.path());
    }
    // A directory iterator promises no order, so the result is sorted to keep checks by index
    // stable.
    std::sort(found.begin(), found.end());
    return found;
}

// Owns the folder and the log of one test. log_ is the current DevLog only between SetUp and
// TearDown; the previous one has to be put back before log_ is destroyed, or the current log would
// point at a dead object.
class PrefStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "tw-prefs-XXXXXX").string();
        // mkdtemp creates the folder and replaces the X characters in place, so it needs a
        // writable buffer, and pattern holds the real path afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        file_ = dir_ / "prefs.json";
        previousLog_ = DevLog::Current();
        DevLog::SetCurrent(&log_);
    }
    void TearDown() override {
        DevLog::SetCurrent(previousLog_);
        std::error_code ec;
        // Some tests take away write permission on the folder, and remove_all could not delete its
        // content without getting it back. The error_code forms keep a failed clean-up from
        // throwing.
        fs::permissions(dir_, fs::perms::owner_all, ec);
        fs::remove_all(dir_, ec);
    }

    fs::path dir_;
    fs::path file_;
    DevLog log_;
    DevLog* previousLog_ = nullptr;
};

TEST_F(PrefStoreTest, RoundTripKeepsValuesAndTypes) {
    {
        PrefStore store(file_);
        store.SetInt("uiSize", 2);
        store.SetInt("min", INT_MIN);
        store.SetInt("max", INT_MAX);
        store.SetFloat("sfx_volume", 0.3f);
        // A whole-numbered float could come back from JSON as an integer; the reads below check
        // that its type survives.
        store.SetFloat("whole", 1.0f);
        store.SetFloat("tiny", 1e-30f);
        store.SetString("lastPlayChampion", "kobble");
        // The quotes, line break and tab need escaping in JSON, in a key as well as in a value,
        // and the two bytes of the accented letter must come back unchanged.
        store.SetString("unicode \"key\"", "h\xC3\xA9llo\n\tworld");
        store.SetString("empty", "");
        ASSERT_TRUE(store.Save());
    }
    PrefStore store(file_);
    EXPECT_EQ(store.GetInt("uiSize"), 2);
    EXPECT_EQ(store.GetInt("min"), INT_MIN);
    EXPECT_EQ(store.GetInt("max"), INT_MAX);
    EXPECT_EQ(store.GetFloat("sfx_volume"), 0.3f);
    EXPECT_EQ(store.GetFloat("whole", 5), 1.0f);  // still a float, not an int
    // Asking for the float as an int gives the caller's default of 5, not a converted 1.
    EXPECT_EQ(store.GetInt("whole", 5), 5);
    EXPECT_EQ(store.GetFloat("tiny"), 1e-30f);
    EXPECT_EQ(store.GetString("lastPlayChampion"), "kobble");
    EXPECT_EQ(store.GetString("unicode \"key\""), "h\xC3\xA9llo\n\tworld");
    EXPECT_TRUE(store.HasKey("empty"));
    // A stored empty string counts as a value, so the default "x" is not used.
    EXPECT_EQ(store.GetString("empty", "x"), "");
    EXPECT_EQ(store.Entries().size(), 9u);
    EXPECT_TRUE(log_.Lines().empty());
}

TEST_F(PrefStoreTest, FileIsReadableJson) {
    PrefStore store(file_);
    store.SetFloat("music_volume", 0.3f);
    ASSERT_TRUE(store.Save());
    // 0.3f widened to double would print as 0.30000001192092896, so this holds only if the
    // shortest text that gives the same float is written. The line break right after it shows that
    // no comma follows the last entry.
    EXPECT_THAT(ReadFile(file_), HasSubstr("\"music_volume\": 0.3\n"));
}

TEST_F(PrefStoreTest, DefaultsForMissingKeysAndOtherTypes) {
    PrefStore store(file_);
    store.SetInt("n", 7);
    store.SetString("s", "text");
    EXPECT_EQ(store.GetInt("absent", 1), 1);
    EXPECT_EQ(store.GetFloat("absent", 0.5f), 0.5f);
    EXPECT_EQ(store.GetString("absent", "kobble"), "kobble");
    EXPECT_EQ(store.GetInt("absent"), 0);
    EXPECT_EQ(store.GetString("absent"), "");
    // A value of another type is not converted: the int 7 read as a float gives the default 2.5,
    // not 7.0. The entry itself stays, as HasKey shows below.
    EXPECT_EQ(store.GetFloat("n", 2.5f), 2.5f);
    EXPECT_EQ(store.GetString("n", "d"), "d");
    EXPECT_EQ(store.GetInt("s", 3), 3);
    EXPECT_TRUE(store.HasKey("n"));
}

TEST_F(PrefStoreTest, SettingAnotherTypeReplacesTheEntry) {
    PrefStore store(file_);
    store.SetInt("k", 1);
    // A key has one entry across all types, so storing a string removes the int, and reading it as
    // an int falls back to -1.
    store.SetString("k", "one");
    EXPECT_EQ(store.GetInt("k", -1), -1);
    EXPECT_EQ(store.GetString("k"), "one");
    EXPECT_EQ(store.Entries().size(), 1u);
}

TEST_F(PrefStoreTest, NonFiniteFloatIsRefused) {
    PrefStore store(file_);
    store.SetFloat("v", 0.5f);
    // JSON has no number for infinity or NaN. The refusal leaves the earlier 0.5 in place, creates
    // no entry for "w" and logs one line per attempt.
    store.SetFloat("v", std::numeric_limits<float>::infinity());
    store.SetFloat("w", std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(store.GetFloat("v"), 0.5f);
    EXPECT_FALSE(store.HasKey("w"));
    EXPECT_EQ(log_.Lines().size(), 2u);
}

TEST_F(PrefStoreTest, DeleteKeyAndDeleteAll) {
    PrefStore store(file_);
    store.SetInt("a", 1);
    store.SetInt("b", 2);
    store.DeleteKey("a");
    // Deleting a key that does not exist has no effect.
    store.DeleteKey("never there");
    EXPECT_FALSE(store.HasKey("a"));
    EXPECT_TRUE(store.HasKey("b"));
    ASSERT_TRUE(store.Save());
    store.DeleteAll();
    EXPECT_TRUE(store.Entries().empty());
    // DeleteAll empties the store in memory; this save carries that to the file, as the new store
    // below confirms.
    ASSERT_TRUE(store.Save());
    EXPECT_TRUE(PrefStore(file_).Entries().empty());
}

TEST_F(PrefStoreTest, EntriesAreInKeyOrder) {
    PrefStore store(file_);
    store.SetInt("useSound", 1);
    store.SetString("lastPlayChampion", "kobble");
    store.SetFloat("music_volume", 0.5f);
    std::vector<std::string> keys;
    for (const auto& [key, value] : store.Entries()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"lastPlayChampion", "music_volume", "useSound"}));
    // std::get throws if the entry holds another type, so this checks the stored type along with
    // the value.
    EXPECT_EQ(std::get<float>(store.Entries().at("music_volume")), 0.5f);
}

TEST_F(PrefStoreTest, MissingFileReadsAsEmptyAndSaveCreatesIt) {
    PrefStore store(file_);
    EXPECT_TRUE(store.Entries().empty());
    // A missing file is the normal first start: Load reports success and logs nothing, unlike an
    // unreadable file, for which it returns false.
    EXPECT_TRUE(store.Load());
    EXPECT_TRUE(log_.Lines().empty());
    EXPECT_FALSE(fs::exists(file_));
    store.SetInt("firstRun", 0);
    ASSERT_TRUE(store.Save());
    // The stored 0 differs from the default 1, so a result of 0 can only come from the file.
    EXPECT_EQ(PrefStore(file_).GetInt("firstRun", 1), 0);
}

TEST_F(PrefStoreTest, SaveCreatesAMissingDataFolder) {
    // Two folder levels are missing, so creating only the last one would not be enough.
    PrefStore store(dir_ / "new" / "deeper" / "prefs.json");
    store.SetInt("a", 1);
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(PrefStore(dir_ / "new" / "deeper" / "prefs.json").GetInt("a"), 1);
}

TEST_F(PrefStoreTest, LoadReplacesUnsavedChanges) {
    PrefStore store(file_);
    store.SetInt("saved", 1);
    ASSERT_TRUE(store.Save());
    store.SetInt("unsaved", 2);
    // Load starts again from the file and does not merge, so entries set since the last save are
    // lost.
    EXPECT_TRUE(store.Load());
    EXPECT_TRUE(store.HasKey("saved"));
    EXPECT_FALSE(store.HasKey("unsaved"));
}

TEST_F(PrefStoreTest, UnknownMembersAndMissingGroupsAreAccepted) {
    // There is no "int" or "string" group here, and "version" and "comment" are not groups at all;
    // neither costs the float entry or a log line.
    WriteFile(file_, R"({"version": 3, "comment": "hand edited", "float": {"v": 1}})");
    PrefStore store(file_);
    EXPECT_EQ(store.GetFloat("v"), 1.0f);  // a whole number in the float group is a float
    EXPECT_TRUE(log_.Lines().empty());
}

// Contents that must never be taken for preferences, nor be overwritten.
TEST_F(PrefStoreTest, UnreadableFileIsKeptAsideAndReadsAsEmpty) {
    // Each of these spoils the file as a whole: no content, no JSON, an object cut off before its
    // end, a top level that is not an object, or a group that is an array.
    const char* cases[] = {
        "",
        "not json",
        "{\"int\": {\"a\": 1}",
        "[1, 2]",
        "\"text\"",
        "{\"int\": [1]}",
    };
    for (const char* contents : cases) {
        SCOPED_TRACE(contents);
        // Starts each case in an empty folder, so the single kept file found below belongs to this
        // case.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        log_.Clear();
        WriteFile(file_, contents);

        PrefStore store(file_);
        EXPECT_TRUE(store.Entries().empty());
        // The bad file is moved away, not copied, which frees its name for the next save.
        EXPECT_FALSE(fs::exists(file_));
        const std::vector<fs::path> aside = KeptAside(file_);
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(ReadFile(aside[0]), contents);
        EXPECT_THAT(aside[0].filename().string(), StartsWith("prefs.json.unreadable-20"));

        const std::vector<std::string> lines = log_.Lines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_THAT(lines[0], HasSubstr(file_.string()));
        EXPECT_THAT(lines[0], HasSubstr(aside[0].string()));
    }
}

// One bad entry costs that entry only: the best scores and settings beside it are kept.
TEST_F(PrefStoreTest, AnEntryThatCannotBeReadIsDroppedWithALogLineAndTheRestKept) {
    // In each case "a" is the bad entry: a fraction or a string as an int, a number beyond the int
    // range on either side, 1e300 beyond the float limit of about 3.4e38, a null, a number as a
    // string, and last a key that appears in two groups.
    const char* cases[] = {
        "{\"int\": {\"a\": 1.5, \"best\": 7}, \"string\": {\"name\": \"kobble\"}}",
        "{\"int\": {\"a\": \"1\", \"best\": 7}, \"string\": {\"name\": \"kobble\"}}",
        "{\"int\": {\"a\": 3000000000, \"best\": 7}, \"string\": {\"name\": \"kobble\"}}",
        "{\"int\": {\"a\": -3000000000, \"best\": 7}, \"string\": {\"name\": \"kobble\"}}",
        "{\"int\": {\"best\": 7}, \"float\": {\"a\": 1e300}, \"string\": {\"name\": \"kobble\"}}",
        "{\"int\": {\"best\": 7}, \"float\": {\"a\": null}, \"string\": {\"name\": \"kobble\"}}",
        "{\"int\": {\"best\": 7}, \"string\": {\"a\": 3, \"name\": \"kobble\"}}",
        "{\"int\": {\"a\": 1, \"best\": 7}, \"string\": {\"a\": \"1\", \"name\": \"kobble\"}}",
    };
    for (const char* contents : cases) {
        SCOPED_TRACE(contents);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        log_.Clear();
        WriteFile(file_, contents);

        PrefStore store(file_);
        EXPECT_EQ(store.GetInt("best"), 7);
        EXPECT_EQ(store.GetString("name"), "kobble");
        EXPECT_TRUE(KeptAside(file_).empty());
        EXPECT_EQ(ReadFile(file_), contents) << "nothing is written until the next save";
        const std::vector<std::string> lines = log_.Lines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_THAT(lines[0], HasSubstr(file_.string()));
        // Two spellings are accepted, the key as the end of a dotted path or in quotes, so the
        // wording of the log line may differ between cases.
        EXPECT_THAT(lines[0], ::testing::ContainsRegex("(\\.a |\"a\")")) << "names the dropped key";
    }
}

TEST_F(PrefStoreTest, SavingAfterAnUnreadableFileKeepsTheKeptCopy) {
    WriteFile(file_, "garbage");
    PrefStore store(file_);
    store.SetInt("a", 1);
    // Saving is allowed here because the unreadable file was already moved away when the store was
    // built.
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(PrefStore(file_).GetInt("a"), 1);
    const std::vector<fs::path> aside = KeptAside(file_);
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadFile(aside[0]), "garbage");
}

TEST_F(PrefStoreTest, AnEarlierKeptFileIsNeverOverwritten) {
    WriteFile(file_, "first");
    PrefStore store(file_);
    // The store moved "first" aside when it was built, so this writes a new file under the freed
    // name. The three moves follow each other at once, so their names have to differ even then.
    WriteFile(file_, "second");
    EXPECT_FALSE(store.Load());
    WriteFile(file_, "third");
    EXPECT_FALSE(store.Load());
    std::vector<std::string> kept;
    for (const fs::path& path : KeptAside(file_)) kept.push_back(ReadFile(path));
    // Sorted by content, as the order of the kept names need not follow the order in which they
    // were made.
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<std::string>{"first", "second", "third"}));
}

// A crash in the middle of an earlier save leaves a partial temporary file behind.
TEST_F(PrefStoreTest, LeftoverTemporaryFileIsIgnoredAndReplaced) {
    {
        PrefStore store(file_);
        store.SetInt("coins", 10);
        ASSERT_TRUE(store.Save());
    }
    WriteFile(AtomicTempPath(file_), "{\"int\": {\"coi");
    PrefStore store(file_);
    // The value comes from the finished file; the half-written text at the temporary path is never
    // read.
    EXPECT_EQ(store.GetInt("coins"), 10);
    store.SetInt("coins", 11);
    ASSERT_TRUE(store.Save());
    EXPECT_FALSE(fs::exists(AtomicTempPath(file_)));
    EXPECT_EQ(PrefStore(file_).GetInt("coins"), 11);
    EXPECT_TRUE(log_.Lines().empty());
}

TEST_F(PrefStoreTest, FailedSaveKeepsThePreviousFile) {
    PrefStore store(file_);
    store.SetInt("coins", 10);
    ASSERT_TRUE(store.Save());
    const std::string before = ReadFile(file_);

    // Something in the way of the temporary file makes the save fail before the rename.
    fs::create_directory(AtomicTempPath(file_));
    store.SetInt("coins", 99);
    // The new content goes to the temporary path first, and a folder there blocks that step, so
    // the real file is not touched.
    EXPECT_FALSE(store.Save());
    EXPECT_EQ(ReadFile(file_), before);
    ASSERT_EQ(log_.Lines().size(), 1u);
    EXPECT_THAT(log_.Lines()[0], HasSubstr(file_.string()));
    EXPECT_EQ(store.GetInt("coins"), 99);  // the change is still there for the next try

    fs::remove(AtomicTempPath(file_));
    EXPECT_TRUE(store.Save());
    EXPECT_EQ(PrefStore(file_).GetInt("coins"), 99);
}

TEST_F(PrefStoreTest, SaveIntoAReadOnlyFolderFailsAndKeepsThePreviousFile) {
    PrefStore store(file_);
    store.SetInt("coins", 10);
    ASSERT_TRUE(store.Save());
    const std::string before = ReadFile(file_);
    // Read and execute still allow listing the folder and opening its files, but no file can be
    // created or renamed in it.
    fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
    // Some users, such as root, may write regardless of the permission bits; the save would then
    // succeed, so the test is skipped.
    if (access(dir_.c_str(), W_OK) == 0) GTEST_SKIP() << "running with rights that ignore folder permissions";

    store.SetInt("coins", 99);
    EXPECT_FALSE(store.Save());
    EXPECT_EQ(log_.Lines().size(), 1u);
    EXPECT_EQ(ReadFile(file_), before);
}

TEST_F(PrefStoreTest, UnreadableFileThatCannotBeKeptAsideIsNeverSavedOver) {
    WriteFile(file_, "garbage");
    // Moving a file aside is a rename, which needs write permission on the folder, so the bad file
    // has to stay where it is.
    fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
    if (access(dir_.c_str(), W_OK) == 0) GTEST_SKIP() << "running with rights that ignore folder permissions";

    PrefStore store(file_);
    EXPECT_TRUE(store.Entries().empty());
    // With the permission back, the folder no longer stands in the way of a save. The refusal
    // below therefore comes from the store remembering that its file was neither read nor moved
    // away.
    fs::permissions(dir_, fs::perms::owner_all);
    store.SetInt("a", 1);
    EXPECT_FALSE(store.Save());
    EXPECT_EQ(ReadFile(file_), "garbage");
    // One line for the file that could not be read or moved, and one for the refused save.
    EXPECT_EQ(log_.Lines().size(), 2u);
}

// Someone who can write into the data folder plants a link under the temporary name: the
// save never writes through it, and a link at the file's own name is replaced, not followed.
TEST_F(PrefStoreTest, ASaveNeverWritesThroughALink) {
    const fs::path victim = dir_ / "victim";
    WriteFile(victim, "precious");
    for (const fs::path& planted : {AtomicTempPath(file_), file_}) {
        SCOPED_TRACE(planted.string());
        // Clears what the previous round left under both names. Removing a link deletes the link
        // and not the victim.
        fs::remove(AtomicTempPath(file_));
        fs::remove(file_);
        fs::create_symlink(victim, planted);
        PrefStore store(file_);
        store.SetInt("coins", 10);
        ASSERT_TRUE(store.Save());
        EXPECT_EQ(ReadFile(victim), "precious");
        EXPECT_FALSE(fs::is_symlink(file_));
        // symlink_status looks at the link itself; plain exists would follow a leftover link and
        // report on the victim.
        EXPECT_FALSE(fs::exists(fs::symlink_status(AtomicTempPath(file_))));
        EXPECT_EQ(PrefStore(file_).GetInt("coins"), 10);
    }
}

TEST_F(PrefStoreTest, AtomicWriteThatCannotRenameLeavesNoTemporary) {
    // A non-empty folder at the target: the rename fails after the temporary was written.
    fs::create_directories(file_ / "inside");
    std::string error;
    // Calls the write function directly, without a store, so the error text it hands back can be
    // checked.
    EXPECT_FALSE(WriteFileAtomically(file_, "{}", &error));
    EXPECT_THAT(error, HasSubstr(file_.string()));
    // The failed write has to remove its own temporary file, and the folder in its way must keep
    // its content.
    EXPECT_FALSE(fs::exists(AtomicTempPath(file_)));
    EXPECT_TRUE(fs::is_directory(file_ / "inside"));
}

}  // namespace
}  // namespace tw
