// The save of the editor and the manual entry: a profile kept as a link is saved through it, and
// a file the user may not write, or a link that leads nowhere, is refused with a message that names
// the file and why, the file left as it was.
#include "ui/views/CKZARN_ProfileFileSaver.h"

#include "core/util/CLangTable.h"
#include "profilelib/ZarnLibString.h"
#include "profilelib/ZarnLib_ProfileFile.h"
#include "tests/support/FileText.h"
#include "tests/support/OrdinaryUser.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/TestProfileFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

// True only when LoadProfile returns 0.
bool LoadFrom(const std::string& path, ZarnLib_Profile* profile)
{
    const ZarnLibString file(path.c_str());
    return LoadProfile(&file, profile) == 0;
}

TEST(ProfileFileSaver, AProfileKeptAsALinkIsSavedThroughIt)
{
    ScratchFolder dir;
    fs::create_directories(dir.File("Profile"));
    fs::create_directories(dir.File("synced"));
    ASSERT_TRUE(TestProfileFiles::Write(dir.File("synced/Portrait.kpf"), 3, 0, {100, 400}));
    ASSERT_TRUE(TestProfileFiles::Write(dir.File("new.kpf"), 3, 0, {800}));
    ZarnLib_Profile profile;
    ASSERT_TRUE(LoadFrom(dir.File("new.kpf"), &profile));
    // A relative link from Profile/Portrait.kpf to synced/Portrait.kpf, which holds different
    // content from new.kpf.
    ASSERT_EQ(::symlink("../synced/Portrait.kpf", dir.File("Profile/Portrait.kpf").c_str()), 0);

    // Saving through the link path leaves the link in place and writes new.kpf's content into its
    // target.
    EXPECT_EQ(CKZARN_ProfileFileSaver::Save(dir.File("Profile/Portrait.kpf"), profile), CKZARN_ProfileFileSaver::kSaved);
    EXPECT_TRUE(fs::is_symlink(dir.File("Profile/Portrait.kpf")));
    EXPECT_EQ(ReadFile(dir.File("synced/Portrait.kpf")), ReadFile(dir.File("new.kpf")));
}

// Run as an ordinary user, where a rename over a file needs only the folder's permission.
TEST(ProfileFileSaver, AFileTheUserMayNotWriteOrALinkThatLeadsNowhereIsRefusedNamingIt)
{
    ScratchFolder scratch;
    // Others may pass through the scratch folder but neither list it nor write to it.
    ASSERT_EQ(::chmod(scratch.Path().c_str(), 0711), 0);
    const std::string dir = scratch.File("Profile");
    fs::create_directories(dir);
    ASSERT_TRUE(TestProfileFiles::Write(scratch.File("new.kpf"), 3, 0, {800}));
    ZarnLib_Profile profile;
    ASSERT_TRUE(LoadFrom(scratch.File("new.kpf"), &profile));
    // As root, an extra case is a 0644 file made before dropping to the ordinary user, so that
    // user cannot write it.
    const bool root = ::geteuid() == 0;
    if (root) {
        // Another user's profile in the user's folder, with every write bit the owner has.
        ASSERT_TRUE(TestProfileFiles::Write(dir + "/Theirs.kpf", 3, 0, {100}));
        ASSERT_EQ(::chmod((dir + "/Theirs.kpf").c_str(), 0644), 0);
    }
    const std::string readOnly = GetLangString(CKZARN_ProfileFileSaver::kReadOnlyTextId);
    const std::string failed = GetLangString(CKZARN_ProfileFileSaver::kSaveFailedTextId);

    bool ran = false;
    // The lambda runs inside RunChecks and creates Mine.kpf (0444) and the dangling link Gone.kpf
    // there; it returns "" when every check passes, otherwise text naming the first failure.
    const std::string said = OrdinaryUser::RunChecks(dir, [&]() -> std::string {
        if (!TestProfileFiles::Write(dir + "/Mine.kpf", 3, 0, {100}) || ::chmod((dir + "/Mine.kpf").c_str(), 0444) != 0 ||
            ::symlink("../nowhere/Gone.kpf", (dir + "/Gone.kpf").c_str()) != 0) {
            return "set-up failed";
        }
        struct Case {
            std::string name;
            int result;
            std::string text;
        };
        std::vector<Case> cases = {
            {"Mine.kpf", CKZARN_ProfileFileSaver::kReadOnly, readOnly + "\n\"" + dir + "/Mine.kpf\""},
            {"Gone.kpf", CKZARN_ProfileFileSaver::kWriteFailed,
             failed + "\n\"" + dir + "/Gone.kpf\": it is a link to \"" + dir + "/../nowhere/Gone.kpf\", whose folder does not exist"},
        };
        if (root) cases.push_back({"Theirs.kpf", CKZARN_ProfileFileSaver::kReadOnly, readOnly + "\n\"" + dir + "/Theirs.kpf\""});
        for (const Case& c : cases) {
            const std::string path = dir + "/" + c.name;
            const std::string before = ReadFile(path);
            const int result = CKZARN_ProfileFileSaver::Save(path, profile);
            if (result != c.result) return c.name + ": result " + std::to_string(result);
            const std::string text = CKZARN_ProfileFileSaver::FailureText(result, path);
            if (text != c.text) return c.name + ": told " + text;
            // A refused save must leave the file's bytes as they were.
            if (ReadFile(path) != before) return c.name + ": changed";
        }
        std::error_code ec;
        // ec keeps a failing listing from throwing; any name containing ".zarn-tmp" fails the
        // test.
        for (const auto& entry : fs::directory_iterator(dir, ec)) {
            if (entry.path().filename().string().find(".zarn-tmp") != std::string::npos) return "a temporary file was left";
        }
        return "";
    }, &ran);
    // The test is skipped when RunChecks reports kCannotDrop.
    if (said == OrdinaryUser::kCannotDrop) GTEST_SKIP() << "running as root, and this system does not let a child become nobody";
    // ran stays false when the checks never executed, and said then carries the reason.
    ASSERT_TRUE(ran) << said;
    EXPECT_EQ(said, "");
}

} // namespace
