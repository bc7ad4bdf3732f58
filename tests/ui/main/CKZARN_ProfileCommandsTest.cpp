// The profile file commands over a scratch Profile folder: import and export with their questions
// and failures (no path loses or overwrites a profile), the preparation of version-2 copies, the
// selection dialog and the initial-levels dialog.
#include "tests/ui/main/ProfilePageRig.h"

#include "core/CKZARN_Common.h"
#include "core/ZarnAppSettings.h"
#include "core/util/CLangTable.h"
#include "platform/TemporaryFiles.h"
#include "profilelib/ZarnLibString.h"
#include "profilelib/ZarnLib_Profile.h"
#include "profilelib/ZarnLib_ProfileFile.h"
#include "tests/support/ScriptedPromptService.h"
#include "ui/controls/CKZARN_OpenProfileDlg.h"
#include "ui/main/CKZARN_ProfileCommands.h"
#include "ui/main/CKZARN_SelModeDlg.h"
#include "ui/main/CKZARN_SetInitvalDlg.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <fstream>



namespace {

namespace fs = std::filesystem;

// TRUE when no temporary file of a profile is left in the folder.
bool NoTemporaryFiles(const std::string& folder)
{
    // Only the folder's top level is scanned (directory_iterator does not recurse), and the first
    // entry with a temporary name ends the scan with false.
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (TemporaryFiles::IsTemporaryName(entry.path().filename().string())) return false;
    }
    return true;
}

// Shared setup for the command tests: the page rig gives the scratch Profile folder, the scripted
// prompts record every question and hand out queued answers, and outside is a second folder in the
// same scratch area that stands for the user's own files. The other helpers replace the file
// chooser, folder browser and profile chooser on CKZARN_ProfileWindows::Current() with lambdas, so
// each command runs without a real window.
struct CommandRig {
    ProfilePageRig page;
    ScriptedPromptService prompts;
    std::string outside;

    CommandRig()
    {
        // The page rig is started before its scratch area is used to place the outside folder
        // beside the Profile folder.
        page.rig.Start();
        outside = page.rig.scratch.File("outside");
        fs::create_directories(outside);
    }
    std::string Outside(const std::string& name) const { return outside + "/" + name; }
    // Version and sub-version start at -1 and come back as one pair, so a test compares both at
    // once, for example against {3, 0}.
    static std::pair<short, short> Version(const std::string& path)
    {
        short version = -1;
        short sub = -1;
        CKZARN_Common::ReadProfileVersion(path, &version, &sub);
        return {version, sub};
    }
    // The chooser answers with these names (and format version, when it offers the choice).
    void ChooseProfiles(std::vector<std::string> names, int version = 3)
    {
        // The lambda captures names and version by value, so it stays valid after ChooseProfiles
        // returns. It runs OnInitDialog itself. Only when the version combo has entries does
        // version 2 pick index 0 and any other value index 1. activated is emitted by hand because
        // setCurrentIndex alone does not emit it in Qt.
        CKZARN_ProfileWindows::Current().runChooser = [names, version](CKZARN_OpenProfileDlg& dialog) {
            dialog.OnInitDialog();
            auto* combo = static_cast<QComboBox*>(dialog.FindControl(CKZARN_OpenProfileDlg::kVersionComboId));
            if (combo->count() > 0) {
                combo->setCurrentIndex(version == 2 ? 0 : 1);
                emit combo->activated(combo->currentIndex());
            }
            for (const std::string& name : names) {
                // Row gives -1 for a name missing from the list, as the delete test below relies
                // on.
                dialog.List()->SelectItem(ProfilePageRig::Row(dialog.List(), name), true, false);
            }
            // OnOK decides the result the command sees, as if the user had pressed OK.
            dialog.OnOK();
            return dialog.result();
        };
    }
    void ImportFiles(std::vector<std::string> paths)
    {
        // Import must ask for a multiple selection. The start folder and filters are ignored, and
        // the same paths are returned on every call.
        CKZARN_ProfileWindows::Current().openFiles = [paths](const std::string&, const CKZARN_ProfileWindows::Filters&,
                                                             bool multiple) {
            EXPECT_TRUE(multiple);
            return paths;
        };
    }
    void ExportTo(const std::string& folder)
    {
        // Any export gets this folder, whatever parent and start folder it passes.
        CKZARN_ProfileWindows::Current().browseFolder = [folder](QWidget*, const std::string&) { return folder; };
    }
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        // A four-button question carries its message in texts[1] and a plain one in text, so this
        // gives one message per prompt in the order shown.
        for (const auto& p : prompts.Prompts()) texts.push_back(p.fourButtons ? p.texts[1] : p.text);
        return texts;
    }
};

TEST(ProfileImportTest, AVersionTwoProfileIsStoredAsVersionThree)
{
    CommandRig r;
    // A version-2 file with a single table at ISO 100 is the only file offered to the chooser.
    ASSERT_TRUE(TestProfileFiles::Write(r.Outside("older.kpf"), 2, 0, {100}));
    r.ImportFiles({r.Outside("older.kpf")});
    CKZARN_ProfileCommands::Import(nullptr, r.page.Page());
    // Neither the upgrade nor the import asks anything.
    EXPECT_TRUE(r.prompts.Prompts().empty());
    EXPECT_EQ(CommandRig::Version(r.page.File("older")), (std::pair<short, short>{3, 0}));
    // The source stays readable outside, so import copies rather than moves.
    EXPECT_EQ(TestProfileFiles::Read(r.Outside("older.kpf")).empty(), false);
    EXPECT_NE(ProfilePageRig::Row(r.page.Page()->PcList(), "older"), -1);
    EXPECT_TRUE(NoTemporaryFiles(r.page.profiles));
}

// One row of the import table. The answers are queued before the import and taken in order, and
// the three flags at the end say which stored profiles must differ afterwards.
struct ImportCase {
    const char* name;
    std::vector<int> answers;           // to the questions, in order
    std::vector<const char*> sources;   // files in the outside folder: alpha and beta exist already
    bool unreadableAlpha;               // the outside alpha is cut short
    bool blockedAlpha;                  // the copy beside the profile cannot be made
    std::vector<int> expectedTexts;     // texts shown (ids; 6024 names the profile first)
    bool alphaReplaced;
    bool betaReplaced;
    bool gammaImported;
};

class ProfileImportTableTest : public ::testing::TestWithParam<ImportCase> {};

TEST_P(ProfileImportTableTest, ExistingProfilesChangeOnlyWhenAFileWasImportedWhole)
{
    // Each row gets a fresh rig, so one case's files never reach the next.
    const ImportCase& c = GetParam();
    CommandRig r;
    // The outside files differ from the stored ones, so a replacement shows.
    ASSERT_TRUE(TestProfileFiles::Write(r.Outside("alpha.kpf"), 3, 0, {100, 200, 400}));
    ASSERT_TRUE(TestProfileFiles::Write(r.Outside("beta.kpf"), 3, 0, {100, 800}));
    ASSERT_TRUE(TestProfileFiles::Write(r.Outside("gamma.kpf"), 3, 0, {100}));
    // The comma in this name is what the BadName row expects the import to refuse.
    ASSERT_TRUE(TestProfileFiles::Write(r.Outside("bad,name.kpf"), 3, 0, {100}));
    if (c.unreadableAlpha) {
        // WriteBroken overwrites the good alpha just written, so only the source is damaged and
        // the stored alpha is untouched.
        ASSERT_TRUE(TestProfileFiles::WriteBroken(r.Outside("alpha.kpf"), 3, 0));
    }
    if (c.blockedAlpha) {
        // A folder takes the name alpha plus ".part", so nothing of that name can be created
        // beside the stored alpha.
        fs::create_directories(r.page.File("alpha") + ".part");
    }
    // The stored bytes are read before the import, so "replaced" means the bytes changed, not that
    // the file was touched.
    const std::string alpha = TestProfileFiles::Read(r.page.File("alpha"));
    const std::string beta = TestProfileFiles::Read(r.page.File("beta"));
    std::vector<std::string> paths;
    for (const char* source : c.sources) paths.push_back(r.Outside(source));
    r.ImportFiles(paths);
    // Import runs to the end in one call, so every answer has to be queued before it starts.
    for (int answer : c.answers) r.prompts.Answer(answer);

    CKZARN_ProfileCommands::Import(nullptr, r.page.Page());

    std::vector<std::string> expected;
    for (int id : c.expectedTexts) {
        // An id becomes the text the user should see. 6024 gives "alpha" followed by text 6024,
        // 6025 gives "beta" followed by that same text, and 10015 gives the outside alpha path, a
        // line break and text 10015. Any other id is its text alone.
        expected.push_back(id == 6024   ? std::string("alpha") + GetLangString(6024)
                           : id == 6025 ? std::string("beta") + GetLangString(6024)
                           : id == 10015 ? r.Outside("alpha.kpf") + "\n" + GetLangString(id)
                                        : GetLangString(id));
    }
    // The rows also fix how many questions come up. In AllAtOnce a single answer covers beta too,
    // so only alpha's question appears. In CancelStops, BadName and Unreadable, gamma after the
    // failing file is not imported either.
    EXPECT_EQ(r.Texts(), expected);
    EXPECT_EQ(TestProfileFiles::Read(r.page.File("alpha")) != alpha, c.alphaReplaced);
    EXPECT_EQ(TestProfileFiles::Read(r.page.File("beta")) != beta, c.betaReplaced);
    EXPECT_EQ(fs::exists(r.page.File("gamma")), c.gammaImported);
    if (c.alphaReplaced) {
        // A replacement must be a byte copy of the outside file, not just some change.
        EXPECT_EQ(TestProfileFiles::Read(r.page.File("alpha")), TestProfileFiles::Read(r.Outside("alpha.kpf")));
    }
    EXPECT_TRUE(NoTemporaryFiles(r.page.profiles));
    // No row stores the comma name, not even one that imports gamma.
    EXPECT_FALSE(fs::exists(r.page.File("bad,name")));
    // Every four-button question has six texts, with the button labels 143, 145, 144 and 11 in
    // that order and 257 as the default answer.
    for (const auto& p : r.prompts.Prompts()) {
        if (p.fourButtons) {
            EXPECT_EQ(p.texts.size(), 6u);
            EXPECT_EQ(p.texts[2], GetLangString(143));
            EXPECT_EQ(p.texts[3], GetLangString(145));
            EXPECT_EQ(p.texts[4], GetLangString(144));
            EXPECT_EQ(p.texts[5], GetLangString(11));
            EXPECT_EQ(p.defaultResult, 257);
        }
    }
}

// 6025 in the expectations stands for "beta" + text 6024.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileImportTableTest,
    ::testing::Values(
        ImportCase{"ReplaceOne", {257}, {"alpha.kpf", "gamma.kpf"}, false, false, {6024}, true, false, true},
        ImportCase{"SkipOne", {259}, {"alpha.kpf", "gamma.kpf"}, false, false, {6024}, false, false, true},
        ImportCase{"CancelStops", {256}, {"alpha.kpf", "gamma.kpf"}, false, false, {6024}, false, false, false},
        ImportCase{"AllAtOnce", {258}, {"alpha.kpf", "beta.kpf", "gamma.kpf"}, false, false, {6024}, true, true, true},
        ImportCase{"BadName", {}, {"bad,name.kpf", "gamma.kpf"}, false, false, {10016}, false, false, false},
        ImportCase{"Unreadable", {257}, {"alpha.kpf", "gamma.kpf"}, true, false, {6024, 10015}, false, false, false}),
    [](const ::testing::TestParamInfo<ImportCase>& param) { return std::string(param.param.name); });

// Version 3 copies the files unchanged; version 2 drops the tables above ISO 8000 and keeps CPM and
// CPP within -7..+7 EV in the exported copy only.
TEST(ProfileExportTest, ExportsCopiesInTheChosenVersion)
{
    CommandRig r;
    // The wide profile has two tables above ISO 8000 and levels beyond ±7 EV (-8.5 and 8.0), so a
    // version-2 export has something to drop and something to clamp.
    ASSERT_TRUE(TestProfileFiles::WriteMeasured(r.page.File("wide"), {100, 8000, 12800, 409600}, -8.5, 8.0));
    const std::string wide = TestProfileFiles::Read(r.page.File("wide"));
    // The conversion is first tried on a throwaway copy, to show the profile can be converted (0).
    // The copy is then removed, so the outside folder holds only what the exports write.
    fs::copy_file(r.page.File("wide"), r.Outside("probe.kpf"));
    EXPECT_EQ(CKZARN_MainDlg::PrepareProfileForV2(r.Outside("probe.kpf")), 0);
    fs::remove(r.Outside("probe.kpf"));
    r.ExportTo(r.outside);
    r.ChooseProfiles({"alpha", "beta"});
    CKZARN_ProfileCommands::Export(nullptr);
    EXPECT_TRUE(r.prompts.Prompts().empty());
    // A version-3 export is byte-identical to the stored file.
    EXPECT_EQ(TestProfileFiles::Read(r.Outside("alpha.kpf")), TestProfileFiles::Read(r.page.File("alpha")));
    EXPECT_EQ(TestProfileFiles::Read(r.Outside("beta.kpf")), TestProfileFiles::Read(r.page.File("beta")));

    r.ChooseProfiles({"wide"}, 2);
    CKZARN_ProfileCommands::Export(nullptr);
    // The version-2 export of wide asks nothing and shows no message.
    EXPECT_EQ(r.Texts(), std::vector<std::string>{});
    // Only the exported copy is changed; the stored wide keeps its bytes.
    EXPECT_EQ(TestProfileFiles::Read(r.page.File("wide")), wide);
    EXPECT_EQ(CommandRig::Version(r.Outside("wide.kpf")), (std::pair<short, short>{2, 0}));
    ZarnLib_Profile exported;
    const ZarnLibString file(r.Outside("wide.kpf").c_str());
    ASSERT_EQ(LoadProfile(&file, &exported), 0);
    // Of ISO 100, 8000, 12800 and 409600, only the two at or below 8000 are left.
    EXPECT_EQ(exported.TableCount(), 2);
    for (int iso : {100, 8000}) {
        ZarnLib_PatchKey key;
        key.SetIso(iso);
        // Both blocks of each table are checked, since each is clamped on its own.
        for (int block = 0; block < 2; ++block) {
            _ZARNLIB_VECTOR2 five[5];
            double offset = 0.0;
            ASSERT_EQ(exported.GetTablePoints(key, block, five, &offset), 0);
            // The bound allows 1e-6 beyond ±7 for rounding in the stored doubles.
            EXPECT_GE(five[0].x, -7.000001) << iso;
            EXPECT_LE(five[3].x, 7.000001) << iso;
            // Clamping must not swap the order of the outer points with their neighbours.
            EXPECT_LE(five[0].x, five[1].x);
            EXPECT_LE(five[2].x, five[3].x);
        }
    }
}

// One refused export: the case name picks the destination, version is the format asked for,
// profile is the one chosen, and textId is the last message expected.
struct ExportFailure {
    const char* name;
    int version;
    const char* profile;
    int textId;
};

class ProfileExportFailureTest : public ::testing::TestWithParam<ExportFailure> {};

// Every refused export leaves the source as it was and nothing behind in the folder.
TEST_P(ProfileExportFailureTest, RefusalsLeaveEverythingAsItWas)
{
    const ExportFailure& c = GetParam();
    CommandRig r;
    ASSERT_TRUE(TestProfileFiles::WriteMeasured(r.page.File("high"), {12800, 25600}, -3.5, 3.5));
    const std::string before = TestProfileFiles::Read(r.page.File(c.profile));
    std::string folder = r.outside;
    // rfind at 0 is a prefix test, so both IntoTheProfileFolder rows export into the Profile
    // folder itself. MissingFolder names a folder that is never created.
    if (std::string(c.name).rfind("IntoTheProfileFolder", 0) == 0) folder = r.page.profiles;
    if (std::string(c.name) == "MissingFolder") folder = r.Outside("missing");
    r.ExportTo(folder);
    r.ChooseProfiles({c.profile}, c.version);
    // An answer is queued in case a question comes before the refusal.
    r.prompts.Answer(257);
    CKZARN_ProfileCommands::Export(nullptr);
    // The refusal is the last prompt, whatever came before it.
    ASSERT_FALSE(r.Texts().empty());
    EXPECT_EQ(r.Texts().back(), GetLangString(c.textId));
    EXPECT_EQ(TestProfileFiles::Read(r.page.File(c.profile)), before);
    // Emptiness is checked only where outside was the destination, because the Profile folder
    // holds the stored profiles anyway.
    if (folder == r.outside) {
        EXPECT_TRUE(fs::is_empty(r.outside));
    }
    EXPECT_TRUE(NoTemporaryFiles(r.page.profiles));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileExportFailureTest,
    ::testing::Values(ExportFailure{"OnlyHighIso", 2, "high", 6026},
                      ExportFailure{"IntoTheProfileFolder", 2, "alpha", 6026},
                      ExportFailure{"IntoTheProfileFolderV3", 3, "alpha", 6026},
                      ExportFailure{"MissingFolder", 3, "alpha", 20010}),
    [](const ::testing::TestParamInfo<ExportFailure>& param) { return std::string(param.param.name); });

// A destination kept as a link that leads into a missing folder is refused by import and export
// alike, naming the file and why; the link and the source stay as they were.
TEST(ProfileRefusedDestinationTest, ALinkIntoAMissingFolderIsNamedWithItsReason)
{
    CommandRig r;
    const std::string gamma = r.page.profiles + "/gamma.kpf";
    // The link is relative, so it resolves against the Profile folder. Its target folder, nowhere,
    // does not exist.
    ASSERT_EQ(::symlink("../nowhere/gamma.kpf", gamma.c_str()), 0);
    ASSERT_TRUE(TestProfileFiles::Write(r.Outside("gamma.kpf"), 3, 0, {100}));
    r.ImportFiles({r.Outside("gamma.kpf")});
    r.prompts.Answer(257);
    CKZARN_ProfileCommands::Import(nullptr, r.page.Page());
    ASSERT_FALSE(r.Texts().empty());
    // The message joins the link's folder and its relative target without normalising the "/..",
    // and names the reason after the path.
    EXPECT_EQ(r.Texts().back(), GetLangString(6028) + "\n\"" + gamma + "\": it is a link to \"" + r.page.profiles +
                                    "/../nowhere/gamma.kpf\", whose folder does not exist");
    // Import leaves the link itself in place with the same target.
    EXPECT_EQ(fs::read_symlink(gamma), "../nowhere/gamma.kpf");
    EXPECT_TRUE(NoTemporaryFiles(r.page.profiles));

    const std::string alpha = TestProfileFiles::Read(r.page.File("alpha"));
    // For export, the dangling link is the file at the destination instead.
    ASSERT_EQ(::symlink("../nowhere/alpha.kpf", r.Outside("alpha.kpf").c_str()), 0);
    r.ExportTo(r.outside);
    r.ChooseProfiles({"alpha"}, 3);
    r.prompts.Answer(257);
    CKZARN_ProfileCommands::Export(nullptr);
    ASSERT_FALSE(r.Texts().empty());
    // Export uses text 6026 where import used 6028; the rest of the message has the same form.
    EXPECT_EQ(r.Texts().back(), GetLangString(6026) + "\n\"" + r.Outside("alpha.kpf") + "\": it is a link to \"" +
                                    r.outside + "/../nowhere/alpha.kpf\", whose folder does not exist");
    EXPECT_EQ(fs::read_symlink(r.Outside("alpha.kpf")), "../nowhere/alpha.kpf");
    EXPECT_EQ(TestProfileFiles::Read(r.page.File("alpha")), alpha);
    // This time the outside folder is checked, since that is where the export tried to write.
    EXPECT_TRUE(NoTemporaryFiles(r.outside));
}

// Delete moves the chosen profile to the Trash without a question; rename to another letter case
// renames the file, to the same name does nothing.
TEST(ProfileDeleteRenameTest, DeleteAndRename)
{
    CommandRig r;
    r.ChooseProfiles({"beta"});
    // The chooser set up just above picks beta for Delete.
    CKZARN_ProfileCommands::Delete(nullptr, r.page.Page());
    EXPECT_FALSE(fs::exists(r.page.File("beta")));
    // The Trash is under the scratch area as data/Trash/files, with the file's own name kept.
    EXPECT_TRUE(fs::exists(r.page.rig.scratch.File("data/Trash/files/beta.kpf")));
    EXPECT_EQ(ProfilePageRig::Row(r.page.Page()->PcList(), "beta"), -1);

    int runs = 0;
    // Rename runs the chooser twice: the first run picks alpha, the second types the new name into
    // the dialog's first line edit.
    CKZARN_ProfileWindows::Current().runChooser = [&runs](CKZARN_OpenProfileDlg& dialog) {
        dialog.OnInitDialog();
        if (runs++ == 0) {
            dialog.List()->SelectItem(ProfilePageRig::Row(dialog.List(), "alpha"), true, false);
        } else {
            dialog.findChild<QLineEdit*>()->setText("Alpha");
        }
        dialog.OnOK();
        return dialog.result();
    };
    const std::string alpha = TestProfileFiles::Read(r.page.File("alpha"));
    CKZARN_ProfileCommands::Rename(nullptr, r.page.Page());
    EXPECT_EQ(runs, 2);
    // Only the letter case changes, yet the old name no longer exists, so a real rename took
    // place.
    EXPECT_FALSE(fs::exists(r.page.File("alpha")));
    EXPECT_EQ(TestProfileFiles::Read(r.page.File("Alpha")), alpha);
    EXPECT_NE(ProfilePageRig::Row(r.page.Page()->PcList(), "Alpha"), -1);
    EXPECT_TRUE(r.prompts.Prompts().empty());
}

// The guide: missing, or without a program for its type.
TEST(ProfileGuideTest, MissingGuideAndUnknownType)
{
    CommandRig r;
    bool opened = false;
    // The lambda returns true and sets opened, so any attempt to open a document would show below.
    CKZARN_ProfileWindows::Current().openDocument = [&opened](const std::string&) { return opened = true; };
    // The PDF guide path is never created, so this call finds no guide.
    CKZARN_ProfileCommands::OpenGuide(r.page.rig.scratch.File("program/Zarndesk_Guide.pdf"));
    const std::string guide = r.page.rig.scratch.File("program/Zarndesk_Guide.zqx");
    // A guide with an extension no program is known for.
    std::ofstream(guide) << "guide";
    CKZARN_ProfileCommands::OpenGuide(guide);
    ASSERT_EQ(r.Texts().size(), 2u);
    EXPECT_EQ(r.Texts()[0], GetLangString(10009));
    std::string unknown = GetLangString(10010);
    // Text 10010 has one "%s", which the command fills with the extension in capitals.
    unknown.replace(unknown.find("%s"), 2, "ZQX");
    EXPECT_EQ(r.Texts()[1], unknown);
    EXPECT_FALSE(opened);
}

// The selection dialog: the reference choice has two ways and is 300 pixels high, the others three
// and 420; Esc gives -1.
TEST(SelModeDlgTest, ChoicesFollowTheTable)
{
    // Each case gives the dialog type, whether the third way shows, the height in pixels and the
    // caption's text id.
    const struct {
        int type;
        bool third;
        int height;
        int caption;
    } cases[] = {{0, true, 420, 2000}, {1, false, 300, 2010}, {2, true, 420, 2020}};
    for (const auto& c : cases) {
        CKZARN_SelModeDlg dialog(nullptr);
        // SetType is accepted before OnInitDialog and refused after it, so the type is fixed once
        // the dialog is built.
        ASSERT_TRUE(dialog.SetType(c.type));
        dialog.OnInitDialog();
        EXPECT_FALSE(dialog.SetType(c.type));
        EXPECT_EQ(dialog.windowTitle().toStdString(), GetLangString(c.caption));
        EXPECT_EQ(dialog.height(), c.height);
        EXPECT_EQ(dialog.width(), 290);
        // Controls 1040 and 1159 show only for the types with a third way.
        EXPECT_EQ(!dialog.FindControl(1040)->isHidden(), c.third);
        EXPECT_EQ(!dialog.FindControl(1159)->isHidden(), c.third);
        // Clicking 1039 ends the dialog with result 1.
        static_cast<QPushButton*>(dialog.FindControl(1039))->click();
        EXPECT_EQ(dialog.result(), 1);
        // reject gives -1 here rather than Qt's usual 0.
        dialog.reject();
        EXPECT_EQ(dialog.result(), -1);
    }
    CKZARN_SelModeDlg other(nullptr);
    // Type 3 is outside the table and refused on a fresh dialog.
    EXPECT_FALSE(other.SetType(3));
}

// The five levels as typed, with the message id expected on OK, or 0 when they are stored.
struct LevelCase {
    const char* cpm;
    const char* drm;
    const char* cnt;
    const char* drp;
    const char* cpp;
    int textId; // 0: stored
};

class SetInitvalDlgTest : public ::testing::TestWithParam<LevelCase> {};

TEST_P(SetInitvalDlgTest, LevelsAreWholeNumbersInOrder)
{
    const LevelCase& c = GetParam();
    ScriptedPromptService prompts;
    ZarnAppSettings settings;
    CKZARN_SetInitvalDlg dialog(nullptr, &settings);
    dialog.OnInitDialog();
    const std::pair<int, const char*> typed[] = {{CKZARN_SetInitvalDlg::kCpmEditId, c.cpm},
                                                 {CKZARN_SetInitvalDlg::kDrmEditId, c.drm},
                                                 {CKZARN_SetInitvalDlg::kCntEditId, c.cnt},
                                                 {CKZARN_SetInitvalDlg::kDrpEditId, c.drp},
                                                 {CKZARN_SetInitvalDlg::kCppEditId, c.cpp}};
    for (const auto& [id, text] : typed) static_cast<QLineEdit*>(dialog.FindControl(id))->setText(text);
    // A result of 0 is set first, so a refused OK shows as the dialog still open with 0.
    dialog.setResult(0);
    dialog.OnOK();
    if (c.textId == 0) {
        EXPECT_TRUE(prompts.Prompts().empty());
        EXPECT_EQ(dialog.result(), IDOK);
        // atoi turns the typed text into the number expected in settings.
        EXPECT_EQ(settings.userCPM, std::atoi(c.cpm));
        EXPECT_EQ(settings.userDRM, std::atoi(c.drm));
        EXPECT_EQ(settings.userCNT, std::atoi(c.cnt));
        EXPECT_EQ(settings.userDRP, std::atoi(c.drp));
        EXPECT_EQ(settings.userCPP, std::atoi(c.cpp));
        return;
    }
    // A refusal shows exactly one message and leaves settings at a fresh ZarnAppSettings' values,
    // 20 for CPM and 245 for CPP.
    ASSERT_EQ(prompts.Prompts().size(), 1u);
    EXPECT_EQ(prompts.Prompts()[0].text, GetLangString(c.textId));
    EXPECT_EQ(dialog.result(), 0);
    EXPECT_EQ(settings.userCPM, 20);
    EXPECT_EQ(settings.userCPP, 245);
}

// Accepted: the defaults, five equal levels, and the range ends 0 and 255. Refused: CPM 40 above
// DRM 35 (8004), CPP 256 (8003), and an empty CPM (8003).
INSTANTIATE_TEST_SUITE_P(Levels, SetInitvalDlgTest,
                         ::testing::Values(LevelCase{"20", "35", "118", "230", "245", 0},
                                           LevelCase{"30", "30", "30", "30", "30", 0},
                                           LevelCase{"0", "0", "0", "0", "255", 0},
                                           LevelCase{"40", "35", "118", "230", "245", 8004},
                                           LevelCase{"20", "35", "118", "230", "256", 8003},
                                           LevelCase{"", "35", "118", "230", "245", 8003}));

// Letters and signs are no level; the factory defaults followed by Cancel change nothing.
TEST(SetInitvalDlgDefaultsTest, ParsingAndDefaults)
{
    // ParseLevel refuses letters, a sign and values from 1000 up, and accepts leading zeros, so
    // "007" is 7.
    EXPECT_EQ(CKZARN_SetInitvalDlg::ParseLevel("abc"), std::nullopt);
    EXPECT_EQ(CKZARN_SetInitvalDlg::ParseLevel("-1"), std::nullopt);
    EXPECT_EQ(CKZARN_SetInitvalDlg::ParseLevel("1000"), std::nullopt);
    EXPECT_EQ(CKZARN_SetInitvalDlg::ParseLevel("007"), 7);
    ZarnAppSettings settings;
    // User and program values differ, so the field shows which one was loaded and which one
    // OnDefaults puts in.
    settings.userCPM = 1;
    settings.programCPM = 12;
    CKZARN_SetInitvalDlg dialog(nullptr, &settings);
    dialog.OnInitDialog();
    auto* cpm = static_cast<QLineEdit*>(dialog.FindControl(CKZARN_SetInitvalDlg::kCpmEditId));
    EXPECT_EQ(cpm->text().toStdString(), "1");
    // OnDefaults fills the field with the program value and stores nothing, so after reject the
    // user value is still 1.
    dialog.OnDefaults();
    EXPECT_EQ(cpm->text().toStdString(), "12");
    dialog.reject();
    EXPECT_EQ(settings.userCPM, 1);
}

} // namespace
