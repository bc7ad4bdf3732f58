/*
 * Drives the manual-entry dialog through a rig that holds a profile folder, a scripted prompt
 * service and the dialog, then checks the grid text, row marks, the modified flag, the save button
 * and the prompts raised. Open must come before Grid or Row, since both reach through the dialog's
 * data form. Edits arrive either by calling the grid's end-of-edit handler directly or, once the
 * dialog is shown, by real key events. Saved profiles are checked by reopening in mode 2 under
 * "Hand", the name the rig's save callback always supplies.
 */
#include "ui/views/CKZARN_ManualDlg.h"

#include "core/util/CLangTable.h"
#include "tests/support/ScriptedPromptService.h"
#include "tests/ui/views/ProfileFolderRig.h"
#include "tests/ui/views/ViewsCommaLocale.h"
#include "ui/views/CKZARN_DataListCtrl.h"
#include "ui/views/CKZARN_ManualDataForm.h"
#include "ui/views/CKZARN_ManualGraphForm.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

// Row index edited in most tests; the tests' own comments call it the ISO 400 row.
constexpr int kIso400Row = 21;

// Members are destroyed in reverse order, so the dialog goes before the prompt service and the
// folder it may still use.
struct ManualRig {
    ProfileFolderRig folder;
    ScriptedPromptService prompts;
    std::unique_ptr<CKZARN_ManualDlg> dialog;

    // Replaces any dialog already held, dropping its unsaved edits; mode and name are set before
    // OnInitDialog so initialisation sees them.
    void Open(int mode = 0, const std::string& name = std::string())
    {
        dialog = std::make_unique<CKZARN_ManualDlg>();
        dialog->SetMode(mode);
        dialog->SetProfileName(name);
        // Every save that asks for a name accepts and writes the profile "Hand".
        dialog->askSaveName = [](std::string* chosen) {
            *chosen = "Hand";
            return true;
        };
        dialog->OnInitDialog();
    }
    CKZARN_DataListCtrl* Grid() const { return dialog->DataForm()->Grid(); }
    // Indexes the model's rows unchecked: r must be below Rows().size(), which is zero after a
    // failed load.
    const ManualRow& Row(int r) const { return dialog->DataForm()->Model().Rows()[static_cast<std::size_t>(r)]; }

    // Types a text into a value cell of a row, as the grid's in-place edit ends.
    void Type(int row, int column, const char* text)
    {
        Grid()->selectRow(row);
        // OnEndLabelEdit is given only row and text, so the target column comes from m_nCurColumn
        // set here.
        Grid()->m_nCurColumn = column;
        Grid()->OnEndLabelEdit(row, text);
    }
    // Asks for editing on the ISO cell of a row.
    void Activate(int row)
    {
        Grid()->selectRow(row);
        Grid()->m_nCurColumn = 0;
        // Without the request flag set, beginning an edit on the ISO cell is not taken as a reset
        // request; with it, a marked row asks first.
        Grid()->m_bEditRequested = 1;
        Grid()->OnBeginLabelEdit(row);
    }
};

} // namespace

TEST(ManualDlg, NewProfileStartsWithDefaultsAndNothingToSave)
{
    ManualRig rig;
    rig.Open();
    EXPECT_EQ(rig.dialog->windowTitle().toStdString(), GetLangString(3500));
    // A new profile fills 67 rows; row 0 starts at 0.0 and -3.5, the last row's column 5 at +3.5.
    EXPECT_EQ(rig.Grid()->rowCount(), 67);
    EXPECT_EQ(rig.Grid()->GetItemText(0, 1), "0.0");
    EXPECT_EQ(rig.Grid()->GetItemText(0, 2), "-3.5");
    EXPECT_EQ(rig.Grid()->GetItemText(66, 5), "+3.5");
    EXPECT_EQ(rig.dialog->DataForm()->GetSelectedIndex(), 0);
    EXPECT_FALSE(rig.dialog->SaveButton()->isEnabled());
    EXPECT_EQ(rig.dialog->GraphForm()->Points().hidden, 0);
    EXPECT_EQ(rig.dialog->GraphForm()->GraphWindow().m_bLiveDrag, 0);
    // Nothing typed: leaving asks nothing.
    rig.dialog->reject();
    EXPECT_TRUE(rig.prompts.Prompts().empty());
    EXPECT_EQ(rig.dialog->result(), IDOK);
}

TEST(ManualDlg, TypedValuesAreBoundedAndMarkTheirRow)
{
    ManualRig rig;
    rig.Open();
    const struct {
        int column;
        const char* text;
        bool accepted;
        const char* shown;
    } cases[] = {
        {1, "+6", false, "0.0"}, {1, "", false, "0.0"},  {1, "-", false, "0.0"},   {1, "+", false, "0.0"},
        {1, "4.96", true, "+5.0"}, {2, "-2.4", false, "-3.5"}, {2, "-2.5", true, "-2.5"}, {3, "0.1", false, "-2.5"},
        {4, "0.0", true, "0.0"},
    };
    for (const auto& c : cases) {
        // Captured per case because an earlier accepted case leaves the flag at 1, and a refused
        // case must leave it where it was.
        const int modifiedBefore = rig.dialog->IsModified();
        rig.Type(kIso400Row, c.column, c.text);
        EXPECT_EQ(rig.Grid()->GetItemText(kIso400Row, c.column), c.shown) << c.text;
        if (c.accepted) {
            EXPECT_EQ(rig.dialog->IsModified(), 1) << c.text;
        } else {
            EXPECT_EQ(rig.dialog->IsModified(), modifiedBefore) << c.text;
        }
    }
    // Accepted edits mark the edited row in both the model and the grid; the next row stays
    // unmarked.
    EXPECT_EQ(rig.Row(kIso400Row).rowMark, 1);
    EXPECT_EQ(rig.Grid()->GetRowMark(kIso400Row), 1);
    EXPECT_EQ(rig.Grid()->GetRowMark(kIso400Row + 1), 0);
    // Every other row now follows the one table.
    EXPECT_EQ(rig.Grid()->GetItemText(0, 1), "+5.0");
    EXPECT_TRUE(rig.dialog->SaveButton()->isEnabled());
    // Another light source has no table.
    rig.dialog->LightCombo()->setCurrentIndex(1);
    rig.dialog->OnLightChange();
    EXPECT_EQ(rig.Grid()->GetRowMark(kIso400Row), 0);
    EXPECT_EQ(rig.Grid()->GetItemText(kIso400Row, 1), "0.0");
}

TEST(ManualDlg, DraggedMarkersAreStoredUnrounded)
{
    ManualRig rig;
    rig.Open();
    rig.Grid()->selectRow(kIso400Row);
    // The drag goes to the selected row: marker 0 lands in values[1] as -3.46, not rounded to
    // -3.5.
    CKZARN_ManualDlg::OnMarkerMoved(rig.dialog.get(), 0, -3.46);
    EXPECT_DOUBLE_EQ(rig.Row(kIso400Row).values[1], -3.46);
    EXPECT_EQ(rig.dialog->IsModified(), 1);
    // Typing the same tenth keeps the dragged value but still counts.
    rig.Type(kIso400Row, 2, "-3.5");
    EXPECT_DOUBLE_EQ(rig.Row(kIso400Row).values[1], -3.46);
    EXPECT_EQ(rig.Row(kIso400Row).rowMark, 1);
    // CNT is never taken from the graph.
    CKZARN_ManualDlg::OnMarkerMoved(rig.dialog.get(), 2, 1.0);
    EXPECT_DOUBLE_EQ(rig.Row(kIso400Row).further, 0.0);
}

TEST(ManualDlg, ResettingAMarkedRowAsksFirst)
{
    ManualRig rig;
    rig.Open();
    rig.Type(kIso400Row, 5, "+4.0");
    ASSERT_EQ(rig.Row(kIso400Row).rowMark, 1);
    rig.prompts.Answer(IDNO);
    rig.Activate(kIso400Row);
    ASSERT_EQ(rig.prompts.Prompts().size(), 1u);
    EXPECT_EQ(rig.prompts.Prompts()[0].text, GetLangString(3502));
    // The reset question defaults to its second button, so a quick Enter answers No.
    EXPECT_EQ(rig.prompts.Prompts()[0].type, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);
    // No keeps the mark and the profile's data.
    EXPECT_EQ(rig.Row(kIso400Row).rowMark, 1);
    EXPECT_EQ(rig.dialog->DataForm()->IsProfileEmpty(), 0);
    rig.prompts.Answer(IDYES);
    rig.Activate(kIso400Row);
    // Yes clears the only mark, leaves the profile empty, disables save and puts column 5 back to
    // its default +3.5.
    EXPECT_EQ(rig.Row(kIso400Row).rowMark, 0);
    EXPECT_EQ(rig.dialog->DataForm()->IsProfileEmpty(), 1);
    EXPECT_FALSE(rig.dialog->SaveButton()->isEnabled());
    EXPECT_EQ(rig.Grid()->GetItemText(kIso400Row, 5), "+3.5");
    // An unmarked row: no question, nothing changes.
    rig.Activate(3);
    // The count stays at the two earlier prompts.
    EXPECT_EQ(rig.prompts.Prompts().size(), 2u);
}

TEST(ManualDlg, CloseBoxAsksAboutATypedProfile)
{
    ManualRig rig;
    rig.Open();
    rig.Type(kIso400Row, 5, "+4.0");
    // Cancel keeps the dialog open and the profile still modified.
    rig.prompts.Answer(IDCANCEL);
    rig.dialog->reject(); // Escape and the close box
    ASSERT_EQ(rig.prompts.Prompts().size(), 1u);
    EXPECT_EQ(rig.prompts.Prompts()[0].text, GetLangString(3041));
    EXPECT_EQ(rig.prompts.Prompts()[0].type, MB_YESNOCANCEL | MB_ICONEXCLAMATION);
    EXPECT_EQ(rig.dialog->IsModified(), 1);
    // Yes saves, clears the modified flag and ends with IDOK.
    rig.prompts.Answer(IDYES);
    rig.dialog->reject();
    EXPECT_EQ(rig.dialog->IsModified(), 0);
    EXPECT_EQ(rig.dialog->result(), IDOK);
    // Saved once under the name asked for, as a hand-typed profile.
    short version = 0;
    short subVersion = 0;
    // ReadProfileVersion returns 0 on success; a hand-typed profile is written as version 3,
    // sub-version 1.
    ASSERT_EQ(CKZARN_Common::ReadProfileVersion(CKZARN_Common::GetProfilePath("Hand"), &version, &subVersion), 0);
    EXPECT_EQ(version, 3);
    EXPECT_EQ(subVersion, 1);
}

TEST(ManualDlg, EditModeWritesOverTheFileAndFailedWritesKeepEverything)
{
    ManualRig rig;
    rig.Open();
    rig.Type(kIso400Row, 3, "-1.0");
    // The first Open is a new profile, so Save takes the name "Hand" from the rig's callback; the
    // second Open loads that file in mode 2.
    ASSERT_TRUE(rig.dialog->Save());
    rig.Open(2, "Hand");
    EXPECT_EQ(rig.Row(kIso400Row).rowMark, 1);
    EXPECT_EQ(rig.Grid()->GetItemText(kIso400Row, 3), "-1.0");
    rig.Type(kIso400Row, 3, "-1.5");
    const std::string path = CKZARN_Common::GetProfilePath("Hand");
    const std::string before = ProfileFolderRig::ReadAll(path);
    namespace fs = std::filesystem;
    // Removing owner write makes the next save fail: the prompt gives the message and quoted path,
    // and the dialog stays modified with save enabled and the file bytes unchanged.
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read);
    rig.prompts.Answer(IDOK);
    rig.dialog->OnSave();
    ASSERT_EQ(rig.prompts.Prompts().size(), 1u);
    EXPECT_EQ(rig.prompts.Prompts()[0].text, GetLangString(20003) + "\n\"" + path + "\"");
    EXPECT_EQ(rig.dialog->IsModified(), 1);
    EXPECT_TRUE(rig.dialog->SaveButton()->isEnabled());
    EXPECT_EQ(ProfileFolderRig::ReadAll(path), before);
    // With write restored the same OnSave succeeds and overwrites the file.
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
    rig.dialog->OnSave();
    EXPECT_EQ(rig.dialog->IsModified(), 0);
    EXPECT_NE(ProfileFolderRig::ReadAll(path), before);
}

TEST(ManualDlg, EditModeWithAProfileThatDoesNotLoadReportsAndEnds)
{
    ManualRig rig;
    // A file that is not a valid profile; opening it in mode 2 prompts once with the name and a
    // message, and exec then returns IDOK at once.
    std::ofstream(CKZARN_Common::GetProfilePath("Broken"), std::ios::binary) << "not a profile";
    rig.prompts.Answer(IDOK);
    rig.Open(2, "Broken");
    ASSERT_EQ(rig.prompts.Prompts().size(), 1u);
    EXPECT_EQ(rig.prompts.Prompts()[0].text, "Broken\n" + GetLangString(10015));
    EXPECT_EQ(rig.dialog->exec(), IDOK);
    // The model has no rows, so Row must not be called here; the grid cell reads empty.
    EXPECT_TRUE(rig.dialog->DataForm()->Model().Rows().empty());
    EXPECT_EQ(rig.Grid()->GetItemText(kIso400Row, 2), "");
}

TEST(ManualDlg, TabInTheGridKeepsTheSelectedRow)
{
    ManualRig rig;
    rig.Open();
    // The grid must be shown before key events reach its Tab handling.
    rig.dialog->show(); // the grid steps with Tab only while it is on screen
    CKZARN_DataListCtrl* grid = rig.Grid();
    grid->setCurrentCell(3, 5);
    grid->setFocus();
    ASSERT_EQ(rig.dialog->DataForm()->GetSelectedIndex(), 3);
    for (const int key : {int(Qt::Key_Tab), int(Qt::Key_Backtab)}) {
        // Backtab is sent with Shift, as a keyboard produces it; neither key moves the row from 3
        // or the column from 5.
        QKeyEvent press(QEvent::KeyPress, key, key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        QCoreApplication::sendEvent(grid, &press);
        EXPECT_EQ(rig.dialog->DataForm()->GetSelectedIndex(), 3) << key;
        EXPECT_EQ(grid->currentColumn(), 5) << key;
    }
}

TEST(ManualDlg, UnderACommaLocaleATypedFractionIsTaken)
{
    ViewsCommaLocale locale;
    ZARN_VIEWS_REQUIRE_COMMA_LOCALE(locale);
    ManualRig rig;
    rig.Open();
    rig.dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(rig.dialog.get()));
    // Under a comma locale the grid shows the default -2.5 as -2,5.
    EXPECT_EQ(rig.Grid()->GetItemText(kIso400Row, 3), "-2,5");
    // The DRM cell of the ISO 400 row, opened with F2 and typed key by key as a German user types.
    rig.Grid()->selectRow(kIso400Row);
    rig.Grid()->m_nCurColumn = 3;
    rig.Grid()->setFocus();
    QTest::keyClick(rig.Grid(), Qt::Key_F2);
    ASSERT_TRUE(rig.Grid()->IsEditing());
    QTest::keyClicks(&rig.Grid()->Editor(), "-0,3");
    ASSERT_EQ(rig.Grid()->Editor().text().toStdString(), "-0,3");
    QTest::keyClick(&rig.Grid()->Editor(), Qt::Key_Return);
    EXPECT_FALSE(rig.Grid()->IsEditing());
    // The typed -0,3 is stored as -0.3 and shown back with a comma.
    EXPECT_DOUBLE_EQ(rig.Row(kIso400Row).values[2], -0.3);
    EXPECT_EQ(rig.Grid()->GetItemText(kIso400Row, 3), "-0,3");
    EXPECT_EQ(rig.Row(kIso400Row).rowMark, 1);
    EXPECT_EQ(rig.dialog->IsModified(), 1);
    EXPECT_TRUE(rig.dialog->SaveButton()->isEnabled());
}

// A "." or "," typed key by key into a grid cell is the decimal mark, whichever the application's
// decimal character is: the editor shows that character, and the number typed is the one saved and
// read back. A second mark and a second decimal place are refused as typed.
TEST(ManualDlg, EitherDecimalMarkTypedIntoACellIsTheNumberSaved)
{
    struct Case {
        int column;
        const char* typed;
        const char* shown; // in the editor; 'd' stands for the application's decimal character
        double ev;
    };
    // A second mark is refused as typed, so 0.5, shows 0d5; a second decimal place is refused too,
    // so 0.55 shows 0d5 and stores 0.5.
    const Case cases[] = {
        {4, "0.5", "0d5", 0.5},   {4, "0,5", "0d5", 0.5},   {3, "-0.3", "-0d3", -0.3}, {3, "-0,3", "-0d3", -0.3},
        {4, "1.5", "1d5", 1.5},   {4, "1,5", "1d5", 1.5},   {4, "0.5,", "0d5", 0.5},   {4, "0,5.", "0d5", 0.5},
        {4, "0.55", "0d5", 0.5},  {4, "0,55", "0d5", 0.5},
    };
    for (const char decimal : {'.', ','}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string("decimal ") + decimal + " typing " + c.typed);
            // A fresh comma locale per case, scoped to one iteration; for '.', the application
            // decimal character is set directly instead.
            std::unique_ptr<ViewsCommaLocale> comma;
            if (decimal == ',') {
                comma = std::make_unique<ViewsCommaLocale>();
                ZARN_VIEWS_REQUIRE_COMMA_LOCALE(*comma);
            } else {
                CCustomEdit::SetApplicationDecimalChar('.');
            }
            std::string shown(c.shown);
            // Replaces each 'd' in the expected text, e.g. -0d3 becomes -0,3 when the decimal is
            // ','.
            for (char& ch : shown) {
                if (ch == 'd') {
                    ch = decimal;
                }
            }
            {
                ManualRig rig;
                rig.Open();
                rig.dialog->show();
                ASSERT_TRUE(QTest::qWaitForWindowExposed(rig.dialog.get()));
                rig.Grid()->selectRow(kIso400Row);
                rig.Grid()->m_nCurColumn = c.column;
                rig.Grid()->setFocus();
                QTest::keyClick(rig.Grid(), Qt::Key_F2);
                ASSERT_TRUE(rig.Grid()->IsEditing());
                // Selecting all makes the typed keys replace the cell's text instead of adding to
                // it.
                rig.Grid()->Editor().selectAll();
                QTest::keyClicks(&rig.Grid()->Editor(), c.typed);
                EXPECT_EQ(rig.Grid()->Editor().text().toStdString(), shown);
                QTest::keyClick(&rig.Grid()->Editor(), Qt::Key_Return);
                EXPECT_FALSE(rig.Grid()->IsEditing());
                // Values are indexed by column minus one: column 4 is values[3].
                EXPECT_DOUBLE_EQ(rig.Row(kIso400Row).values[c.column - 1], c.ev);
                ASSERT_TRUE(rig.dialog->Save());
                // Read back from the saved file.
                rig.Open(2, "Hand");
                EXPECT_DOUBLE_EQ(rig.Row(kIso400Row).values[c.column - 1], c.ev);
                EXPECT_EQ(rig.Row(kIso400Row).rowMark, 1);
            }
            // Reset after every case so the next case does not inherit the previous decimal
            // character.
            CCustomEdit::SetApplicationDecimalChar(0);
        }
    }
}
