/*
 * Drives the profile editing dialog over a scratch profile folder. EditorRig writes a profile
 * named Studio with tables at ISO 100 and 400, lets a test add more profiles, then initialises the
 * dialog so its combo lists them. Tests choose a profile through the combo and OnProfileChange,
 * type into fields and press Enter, and queue answers to the save question before the call that
 * asks it. Outcomes are read from the dialog's points, from the file-lock manager's record for the
 * shown path, and by loading the saved file back. The decimal-mark tests set the application's
 * decimal character before each dialog is built.
 */
#include "ui/views/CKZARN_EditDlg.h"

#include "core/util/CLangTable.h"
#include "tests/support/ScriptedPromptService.h"
#include "tests/ui/views/ProfileFolderRig.h"
#include "tests/ui/views/ViewsCommaLocale.h"
#include "ui/controls/CCustomEdit.h"

#include <QComboBox>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using Rules = CKZARN_EditValueRules;
// These are the answers to the four-button save question, in the order the tests name them.
constexpr int kSave = 257;
constexpr int kSaveAs = 258;
constexpr int kDiscard = 259;
constexpr int kStay = 260;

// Members are built in declaration order, so the folder rig and prompts exist before the dialog.
// OnInitDialog runs only after the profiles are written, so the combo lists them.
struct EditorRig {
    ProfileFolderRig folder;
    ScriptedPromptService prompts;
    std::string path;
    CKZARN_EditDlg dialog;

    // more: writes further profiles before the dialog lists them.
    explicit EditorRig(void (*more)() = nullptr)
    {
        // The path is kept for the lock check and for reading the saved file back.
        path = folder.WriteProfile("Studio", {100, 400});
        if (more != nullptr) {
            more();
        }
        dialog.OnInitDialog();
    }

    void Choose(const std::string& name)
    {
        QComboBox* combo = dialog.ProfileCombo();
        // setCurrentIndex does not call OnProfileChange itself, so it is called here as a user's
        // choice would.
        combo->setCurrentIndex(combo->findText(QString::fromStdString(name)));
        dialog.OnProfileChange();
    }

    // Types a text into a field and presses Enter.
    void Type(int field, const char* text)
    {
        dialog.Field(field)->setText(text);
        // Enter is what commits the typed text to the dialog's points.
        QTest::keyClick(dialog.Field(field), Qt::Key_Return);
    }

    bool ShownFileLocked() const
    {
        // The shown file counts as locked only when its path is recorded with a valid handle; a
        // path that was released but is still recorded does not count.
        const auto& paths = CFileLockManager::GetInstance()->Paths();
        const auto it = paths.find(path);
        return it != paths.end() && it->second != CFileLockManager::kInvalidHandle;
    }

    // Loads the file at path again and returns the level of point 3 in block 0 of the ISO 100
    // table, which is CPP: 230 as written, or 240 after a saved edit.
    double SavedCppLevel() const
    {
        ZarnLib_Profile saved;
        const ZarnLibString kpf(path.c_str());
        EXPECT_EQ(LoadProfile(&kpf, &saved), 0);
        _ZARNLIB_VECTOR2 five[5];
        double extra = 0;
        EXPECT_EQ(saved.GetTablePoints(ProfileFolderRig::Key(100), 0, five, &extra), 0);
        return five[3].y;
    }
};

} // namespace

TEST(EditDlg, OpensWithoutAProfileAndEmptyDisabledFields)
{
    EditorRig rig;
    EXPECT_EQ(rig.dialog.ProfileCombo()->currentText().toStdString(), GetLangString(132));
    // The combo holds the placeholder text 132 and the one profile written, Studio.
    EXPECT_EQ(rig.dialog.ProfileCombo()->count(), 2);
    EXPECT_EQ(rig.dialog.IsoCombo()->currentText().toStdString(), "100");
    EXPECT_EQ(rig.dialog.IsoCombo()->count(), 67);
    // None of these fields can be edited or shows a value until a profile is chosen.
    for (const int id : {1023, 1024, 1027, 1032, 1066, 1067, 1068, 1069, 1070}) {
        EXPECT_FALSE(rig.dialog.Field(id)->isEnabled()) << id;
        EXPECT_TRUE(rig.dialog.Field(id)->text().isEmpty()) << id;
    }
    EXPECT_EQ(rig.dialog.windowTitle().toStdString(), GetLangString(5000));
}

TEST(EditDlg, ChoosingAProfileShowsItsPointsAndLocksTheFile)
{
    EditorRig rig;
    rig.Choose("Studio");
    ASSERT_EQ(rig.dialog.IsLoaded(), 1);
    EXPECT_TRUE(rig.ShownFileLocked());
    EXPECT_TRUE(rig.dialog.Field(1066)->isEnabled());
    // Field 1066 shows Studio's CPP level and field 1068 its CNT level.
    EXPECT_EQ(rig.dialog.Field(1066)->text().toStdString(), "230");
    EXPECT_EQ(rig.dialog.Field(1068)->text().toStdString(), "118");
    // ISO speeds with a table of their own carry the icon.
    EXPECT_FALSE(rig.dialog.IsoCombo()->itemIcon(rig.dialog.IsoCombo()->findText("400")).isNull());
    EXPECT_TRUE(rig.dialog.IsoCombo()->itemIcon(rig.dialog.IsoCombo()->findText("200")).isNull());
    // An ISO without a table: no curve, empty disabled fields.
    rig.dialog.IsoCombo()->setCurrentIndex(rig.dialog.IsoCombo()->findText("200"));
    // Changing the index alone does not redraw, so RefreshGraph is called as the ISO change would
    // call it.
    rig.dialog.RefreshGraph();
    EXPECT_FALSE(rig.dialog.Field(1066)->isEnabled());
}

TEST(EditDlg, IsoIconsFollowLightAndMeteringButNotTheIso)
{
    EditorRig rig;
    rig.Choose("Studio");
    // IsoIconPasses counts how often the ISO icons are rebuilt. An ISO choice adds nothing, while
    // a light or a metering choice adds one each.
    const int passes = rig.dialog.IsoIconPasses();
    emit rig.dialog.IsoCombo()->activated(3);
    EXPECT_EQ(rig.dialog.IsoIconPasses(), passes);
    emit rig.dialog.LightCombo()->activated(1);
    EXPECT_EQ(rig.dialog.IsoIconPasses(), passes + 1);
    emit rig.dialog.MeteringCombo()->activated(1);
    EXPECT_EQ(rig.dialog.IsoIconPasses(), passes + 2);
}

TEST(EditDlg, EnterWithAnUnchangedValueStillAsksToSave)
{
    EditorRig rig;
    rig.Choose("Studio");
    // Typing the value already shown still marks the profile as modified.
    rig.Type(1066, "230");
    EXPECT_EQ(rig.dialog.IsModified(), 1);
    rig.prompts.Answer(kDiscard);
    rig.dialog.reject(); // Escape or the close box
    ASSERT_EQ(rig.prompts.Prompts().size(), 1u);
    EXPECT_TRUE(rig.prompts.Prompts()[0].fourButtons);
    EXPECT_EQ(rig.prompts.Prompts()[0].texts[1], GetLangString(5001));
    // The question defaults to kStay, so Enter on it keeps the editor open. Answering kDiscard
    // closes it with IDOK.
    EXPECT_EQ(rig.prompts.Prompts()[0].defaultResult, kStay);
    EXPECT_EQ(rig.dialog.result(), IDOK);
}

TEST(EditDlg, EmptyOrSignOnlyFieldsChangeNothing)
{
    EditorRig rig;
    rig.Choose("Studio");
    for (const char* text : {"", "-", "+"}) {
        // Empty or sign-only text counts as no entry. The field gets its old value back, and there
        // is no beep and no change.
        rig.Type(1066, text);
        EXPECT_EQ(rig.dialog.Rules().Points().level[kEditCpp], 230) << text;
        EXPECT_EQ(rig.dialog.Field(1066)->text().toStdString(), "230") << text;
        EXPECT_EQ(rig.dialog.IsModified(), 0) << text;
        EXPECT_EQ(rig.dialog.BeepCount(), 0) << text;
    }
}

TEST(EditDlg, SavedPointIsReadBackFromTheFile)
{
    EditorRig rig;
    rig.Choose("Studio");
    rig.Type(1066, "240");
    ASSERT_EQ(rig.dialog.Rules().Points().level[kEditCpp], 240);
    rig.prompts.Answer(kSave);
    // OnBack asks the save question. With kSave it writes the file and clears the modified mark.
    rig.dialog.OnBack();
    EXPECT_EQ(rig.dialog.result(), IDOK);
    EXPECT_EQ(rig.dialog.IsModified(), 0);
    EXPECT_DOUBLE_EQ(rig.SavedCppLevel(), 240);
}

TEST(EditDlg, ARefusedEditBeepsAndShowsTheOldValue)
{
    EditorRig rig;
    rig.Choose("Studio");
    // CNT 20 would fall below DRM, so the edit is refused with a beep and the field shows 118
    // again.
    rig.Type(1068, "20"); // CNT below DRM
    EXPECT_EQ(rig.dialog.BeepCount(), 1);
    EXPECT_EQ(rig.dialog.Field(1068)->text().toStdString(), "118");
    EXPECT_EQ(rig.dialog.IsModified(), 0);
}

TEST(EditDlg, EveryFailedSaveKeepsTheFileTheChangesAndTheLock)
{
    enum Failure { ReadOnly, NameCancelled, WriteFails, StayAnswer };
    // Each failure gets a fresh rig, so locks and permissions from one case do not reach the next.
    for (const Failure failure : {ReadOnly, NameCancelled, WriteFails, StayAnswer}) {
        EditorRig rig;
        rig.Choose("Studio");
        rig.Type(1066, "240");
        const std::string before = ProfileFolderRig::ReadAll(rig.path);
        namespace fs = std::filesystem;
        switch (failure) {
        case ReadOnly:
            // The file becomes read-only. The second answer, IDOK, acknowledges the message the
            // refused save shows.
            fs::permissions(rig.path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
            rig.prompts.Answer(kSave);
            rig.prompts.Answer(IDOK);
            break;
        case NameCancelled:
            // askSaveName returning false stands for the name dialog being cancelled.
            rig.dialog.askSaveName = [](const std::string&, std::string*) { return false; };
            rig.prompts.Answer(kSaveAs);
            break;
        case WriteFails:
            // Saving under a name whose file place is taken by a folder.
            fs::create_directory(CKZARN_Common::GetProfilePath("Taken"));
            // The chosen name leads to the folder made above, so the write under it fails.
            rig.dialog.askSaveName = [](const std::string&, std::string* chosen) {
                *chosen = "Taken";
                return true;
            };
            rig.prompts.Answer(kSaveAs);
            rig.prompts.Answer(IDOK);
            break;
        case StayAnswer:
            rig.prompts.Answer(kStay);
            break;
        }
        // ConfirmSave gives 0 on every path here. The edit stays, the shown file is unchanged and
        // still locked, and Pending 0 shows that every queued answer was asked for.
        EXPECT_EQ(rig.dialog.ConfirmSave(), 0) << failure;
        EXPECT_EQ(rig.dialog.IsModified(), 1) << failure;
        EXPECT_EQ(ProfileFolderRig::ReadAll(rig.path), before) << failure;
        EXPECT_TRUE(rig.ShownFileLocked()) << failure;
        EXPECT_EQ(rig.prompts.Pending(), 0u) << failure;
        // The refusal names the file and why.
        if (failure == ReadOnly) {
            EXPECT_EQ(rig.prompts.Prompts().back().text, GetLangString(20003) + "\n\"" + rig.path + "\"");
        } else if (failure == WriteFails) {
            EXPECT_EQ(rig.prompts.Prompts().back().text,
                      GetLangString(20004) + "\n\"" + CKZARN_Common::GetProfilePath("Taken") +
                          "\": the new file could not replace it (Is a directory)");
        }
        EXPECT_EQ(rig.dialog.Rules().Points().level[kEditCpp], 240) << failure;
    }
}

TEST(EditDlg, SaveAsWritesTheNewFileAndLocksIt)
{
    EditorRig rig;
    rig.Choose("Studio");
    rig.Type(1066, "240");
    rig.dialog.askSaveName = [](const std::string& preset, std::string* chosen) {
        // The name dialog is offered the current profile's name as its preset.
        EXPECT_EQ(preset, "Studio");
        *chosen = "Studio2";
        return true;
    };
    rig.prompts.Answer(kSaveAs);
    ASSERT_EQ(rig.dialog.ConfirmSave(), 1);
    EXPECT_EQ(rig.dialog.ProfileName(), "Studio2");
    EXPECT_EQ(rig.dialog.ProfileCombo()->currentText().toStdString(), "Studio2");
    const std::string copy = CKZARN_Common::GetProfilePath("Studio2");
    const auto& paths = CFileLockManager::GetInstance()->Paths();
    ASSERT_TRUE(paths.count(copy));
    EXPECT_NE(paths.at(copy), CFileLockManager::kInvalidHandle);
    // rig.path still names Studio, so 230 shows that Save As wrote only the new file.
    EXPECT_DOUBLE_EQ(rig.SavedCppLevel(), 230); // the old file is unchanged
}

TEST(EditDlg, ChoosingAnotherProfileAsksFirstAndStaysWhenToldTo)
{
    EditorRig rig;
    rig.folder.WriteProfile("Other", {200});
    rig.Choose("Studio");
    rig.Type(1066, "240");
    rig.prompts.Answer(kStay);
    // Answering kStay to the question asked on leaving turns the combo back to Studio, with the
    // file still locked and the edit kept.
    rig.Choose("Other");
    EXPECT_EQ(rig.dialog.ProfileName(), "Studio");
    EXPECT_EQ(rig.dialog.ProfileCombo()->currentText().toStdString(), "Studio");
    EXPECT_TRUE(rig.ShownFileLocked());
    EXPECT_EQ(rig.dialog.IsModified(), 1);
}

TEST(EditDlg, SavingUnderANewNameOnTheWayToAnotherProfileOpensTheChosenOne)
{
    EditorRig rig;
    rig.folder.WriteProfile("Other", {200});
    rig.Choose("Studio");
    rig.Type(1066, "240");
    rig.dialog.askSaveName = [](const std::string& /*preset*/, std::string* chosen) {
        *chosen = "Studio2";
        return true;
    };
    rig.prompts.Answer(kSaveAs);
    // After Save As finishes, the switch goes on: Other is loaded unmodified and Studio2 exists.
    rig.Choose("Other");
    EXPECT_EQ(rig.dialog.ProfileName(), "Other");
    EXPECT_EQ(rig.dialog.ProfileCombo()->currentText().toStdString(), "Other");
    EXPECT_EQ(rig.dialog.IsLoaded(), 1);
    EXPECT_EQ(rig.dialog.IsModified(), 0);
    EXPECT_TRUE(std::filesystem::exists(CKZARN_Common::GetProfilePath("Studio2")));
}

TEST(EditDlg, DraggedMarkersKeepTheirUnroundedEv)
{
    EditorRig rig;
    rig.Choose("Studio");
    const double cpp = rig.dialog.Rules().Points().ev[kEditCpp];
    const double cnt = rig.dialog.Rules().Points().ev[kEditCnt];
    // The graph window's callback: marker 4 is CPP, marker 2 (CNT) is never taken.
    CKZARN_EditDlg::OnMarkerMoved(&rig.dialog, 4, cpp - 0.033);
    EXPECT_DOUBLE_EQ(rig.dialog.Rules().Points().ev[kEditCpp], cpp - 0.033);
    EXPECT_EQ(rig.dialog.IsModified(), 1);
    // Marker 2 is CNT, and moving it changes nothing.
    CKZARN_EditDlg::OnMarkerMoved(&rig.dialog, 2, 0.3);
    EXPECT_DOUBLE_EQ(rig.dialog.Rules().Points().ev[kEditCnt], cnt);
    // The table got the dragged point at once.
    _ZARNLIB_VECTOR2 five[5];
    double extra = 0;
    ASSERT_EQ(rig.dialog.Profile().GetTablePoints(ProfileFolderRig::Key(100), 0, five, &extra), 0);
    // Point 3 of block 0 is CPP, so the table holds the dragged EV at once, before any save.
    EXPECT_DOUBLE_EQ(five[3].x, cpp - 0.033);
}

namespace {

// "Wide": one photograph of a chart of 25 patches a sixth of a stop apart, so that its table spans
// about -1.9 to +2.1 EV; CPP lies at +2.0 and DRP at +1.3 once read.
void WriteWideProfile()
{
    // Chart kind 2 is set on both the profile and the key; SavedEv has to use the same key to find
    // the table.
    ZarnLib_Profile profile;
    profile.SetVersion(3);
    profile.SetSubVersion(0);
    profile.SetChartKind(2);
    ZarnLib_PatchKey key = ProfileFolderRig::Key(100);
    key.SetChartKind(2);
    std::vector<_ZARNLIB_VECTOR2> patches;
    // Patch i is at x equal to i with y equal to 10 plus 9.5 times i, so y rises from 10 to 238
    // over 25 patches.
    for (int i = 0; i < 25; ++i) {
        patches.push_back({static_cast<double>(i), 10.0 + i * 9.5});
    }
    ZarnLib_CnvPolyLine curve;
    curve.SetPoints(patches.data(), 25, false);
    ZarnLib_EntryKey photo;
    photo.SetIso(100);
    photo.SetShutter(33);
    photo.SetAperture(11);
    profile.AddEntry(key, photo, curve);
    // In file order these are CPM, DRM, DRP, CPP and CNT, and both blocks get the same five
    // points.
    const _ZARNLIB_VECTOR2 five[5] = {{-0.4, 30}, {-0.3, 50}, {0.2, 190}, {0.4, 230}, {0, 118}};
    profile.SetTablePoints(key, 0, five);
    profile.SetTablePoints(key, 1, five);
    const ZarnLibString kpf(CKZARN_Common::GetProfilePath("Wide").c_str());
    SaveProfile(&kpf, &profile);
}

} // namespace

TEST(EditDlg, UnderACommaLocaleATypedFractionIsTaken)
{
    ViewsCommaLocale locale;
    ZARN_VIEWS_REQUIRE_COMMA_LOCALE(locale);
    EditorRig rig(WriteWideProfile);
    rig.Choose("Wide");
    CCustomEdit* cpp = rig.dialog.Field(1023);
    ASSERT_TRUE(cpp->isEnabled());
    // The CPP field shows a sign and the comma as its decimal mark.
    ASSERT_EQ(cpp->text().toStdString(), "+2,0");
    // Typed key by key, as a German user types it, and confirmed with Enter.
    cpp->selectAll();
    // keyClicks sends one key at a time, so the field's own key handling sees each character.
    QTest::keyClicks(cpp, "1,5");
    ASSERT_EQ(cpp->text().toStdString(), "1,5");
    QTest::keyClick(cpp, Qt::Key_Return);
    EXPECT_DOUBLE_EQ(rig.dialog.Rules().Points().ev[kEditCpp], 1.5);
    // After Enter the value is shown again with an explicit plus sign.
    EXPECT_EQ(cpp->text().toStdString(), "+1,5");
    EXPECT_EQ(rig.dialog.IsModified(), 1);
    EXPECT_EQ(rig.dialog.BeepCount(), 0);
    // A point pasted from elsewhere means the same.
    rig.Type(1023, "1.8");
    EXPECT_DOUBLE_EQ(rig.dialog.Rules().Points().ev[kEditCpp], 1.8);
    EXPECT_EQ(cpp->text().toStdString(), "+1,8");
    EXPECT_EQ(rig.dialog.BeepCount(), 0);
}

namespace {

// The application's decimal character for one case: the point under the C locale, or the comma
// under the German locale. Make it before the dialog: edits copy the character when they are made.
class DecimalMark {
public:
    // A comma sets up the German locale through ViewsCommaLocale; a point sets the character
    // directly. The destructor resets the character to 0 in both cases. Copying is deleted so that
    // only one object does the reset.
    explicit DecimalMark(char decimal)
    {
        if (decimal == ',') {
            comma_ = std::make_unique<ViewsCommaLocale>();
        } else {
            CCustomEdit::SetApplicationDecimalChar('.');
        }
    }
    ~DecimalMark() { CCustomEdit::SetApplicationDecimalChar(0); }
    DecimalMark(const DecimalMark&) = delete;
    DecimalMark& operator=(const DecimalMark&) = delete;
    // The point case needs no locale, so it is always available.
    bool Available() const { return comma_ == nullptr || comma_->Available(); }

private:
    std::unique_ptr<ViewsCommaLocale> comma_;
};

// Replaces every 'd' with the given mark; with ',' the text "+0d5" becomes "+0,5".
std::string WithMark(const char* text, char decimal)
{
    std::string result(text);
    for (char& c : result) {
        if (c == 'd') {
            c = decimal;
        }
    }
    return result;
}

// The EV of a point as the saved file holds it (the file keeps CPM, DRM, DRP, CPP, CNT).
double SavedEv(const std::string& path, int filePoint)
{
    ZarnLib_Profile saved;
    const ZarnLibString kpf(path.c_str());
    EXPECT_EQ(LoadProfile(&kpf, &saved), 0);
    _ZARNLIB_VECTOR2 five[5];
    double extra = 0;
    ZarnLib_PatchKey key = ProfileFolderRig::Key(100);
    key.SetChartKind(2); // as "Wide" is written
    EXPECT_EQ(saved.GetTablePoints(key, 0, five, &extra), 0);
    // filePoint indexes the file's order, so DRP is 2, DRM 1 and CPP 3.
    return five[filePoint].x;
}

} // namespace

// A "." or "," typed key by key into an EV field is the decimal mark, whichever the application's
// decimal character is: the field shows that character and the typed number is the one saved. A
// second mark and a second decimal place are refused as typed.
TEST(EditDlg, EitherDecimalMarkTypedIntoAnEvIsTheNumberSaved)
{
    struct Case {
        int field;
        int point;     // in the dialog's points
        int filePoint; // in the saved file
        const char* typed;
        const char* shown; // after typing; 'd' stands for the application's decimal character
        const char* entered;
        double ev;
    };
    // Besides the plain cases, "0.5," and "0,5." show a second mark being ignored, and "0.55" a
    // second decimal place. Each of them ends as 0.5.
    const Case cases[] = {
        {1024, kEditDrp, 2, "0.5", "0d5", "+0d5", 0.5},    {1024, kEditDrp, 2, "0,5", "0d5", "+0d5", 0.5},
        {1027, kEditDrm, 1, "-0.3", "-0d3", "-0d3", -0.3}, {1027, kEditDrm, 1, "-0,3", "-0d3", "-0d3", -0.3},
        {1023, kEditCpp, 3, "1.5", "1d5", "+1d5", 1.5},    {1023, kEditCpp, 3, "1,5", "1d5", "+1d5", 1.5},
        {1024, kEditDrp, 2, "0.5,", "0d5", "+0d5", 0.5},   {1024, kEditDrp, 2, "0,5.", "0d5", "+0d5", 0.5},
        {1024, kEditDrp, 2, "0.55", "0d5", "+0d5", 0.5},   {1024, kEditDrp, 2, "0,55", "0d5", "+0d5", 0.5},
    };
    // Two marks times ten cases make twenty runs, each with a fresh DecimalMark made before its
    // rig.
    for (const char decimal : {'.', ','}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string("decimal ") + decimal + " typing " + c.typed);
            DecimalMark mark(decimal);
            if (!mark.Available()) {
                // GTEST_SKIP returns from the whole test. It can only happen in the comma pass,
                // once every point case has run.
                GTEST_SKIP() << "locale de_DE.UTF-8 is missing (scripts/setup.sh generates it)";
            }
            EditorRig rig(WriteWideProfile);
            rig.Choose("Wide");
            CCustomEdit* field = rig.dialog.Field(c.field);
            ASSERT_TRUE(field->isEnabled());
            field->selectAll();
            QTest::keyClicks(field, c.typed);
            EXPECT_EQ(field->text().toStdString(), WithMark(c.shown, decimal));
            QTest::keyClick(field, Qt::Key_Return);
            EXPECT_EQ(field->text().toStdString(), WithMark(c.entered, decimal));
            EXPECT_DOUBLE_EQ(rig.dialog.Rules().Points().ev[c.point], c.ev);
            EXPECT_EQ(rig.dialog.BeepCount(), 0);
            // The value is saved through OnBack and read back from the file at the point's place
            // there.
            rig.prompts.Answer(kSave);
            rig.dialog.OnBack();
            EXPECT_EQ(rig.dialog.IsModified(), 0);
            EXPECT_DOUBLE_EQ(SavedEv(CKZARN_Common::GetProfilePath("Wide"), c.filePoint), c.ev);
        }
    }
}
