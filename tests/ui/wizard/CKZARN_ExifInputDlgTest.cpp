// The manual exposure entry: when it is needed, the typed-number rules with the application's
// decimal character, the bounds of typed cine values, and when OK may be pressed.
#include "core/util/DecimalText.h"
#include "ui/wizard/CKZARN_ExifInputDlg.h"
#include "ui/wizard/CKZARN_WizardDlg.h"
#include "ui/wizard/WizardAppLink.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

namespace {

// Each flag says whether that value came from Exif: a present value gets a fixed example (ISO 100,
// shutter index 45, aperture index 20) and a missing one gets -1.
ExifInputValues FromExif(bool iso, bool shutter, bool aperture)
{
    ExifInputValues record;
    record.isoFromExif = iso;
    record.iso = iso ? 100 : -1;
    record.shutterFromExif = shutter;
    record.shutterIndex = shutter ? 45 : -1;
    record.apertureFromExif = aperture;
    record.apertureIndex = aperture ? 20 : -1;
    return record;
}

TEST(ExifInput, WhenTheDialogIsNeeded)
{
    struct Row {
        bool iso, shutter, aperture;
        int cine;
        bool needed;
    };
    // Input is needed as soon as any one of the three Exif values is missing, and in cine mode (1)
    // even when all three are present.
    const Row rows[] = {
        {true, true, true, 0, false}, {false, true, true, 0, true}, {true, false, true, 0, true},
        {true, true, false, 0, true}, {true, true, true, 1, true},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.needed, CKZARN_ExifInputDlg::IsInputNeeded(FromExif(row.iso, row.shutter, row.aperture), row.cine))
            << row.iso << row.shutter << row.aperture << row.cine;
    // In cine mode, a record that already holds a frame rate code and a shutter angle code needs
    // no input, as long as the three Exif values are present.
    ExifInputValues cine = FromExif(true, true, true);
    cine.frameRateCode = 24;
    cine.shutterAngleCode = 180;
    EXPECT_FALSE(CKZARN_ExifInputDlg::IsInputNeeded(cine, 1)) << "typed-in codes serve as well";
}

TEST(ExifInput, TypedNumbersFollowTheDecimalCharacter)
{
    struct Row {
        const char* text;
        char decimal;
        bool valid;
    };
    // The rules the rows pin down: a zero may lead only directly before the mark ("0.5" passes,
    // "05" and "00.5" fail), and there are at most three decimals. The mark must be the set
    // decimal character, so "12,5" passes only under ','. An empty text passes, and the nine
    // characters of "123456789" fail with 8 as the limit. Signs, exponents, backspace characters
    // and a second mark all fail.
    const Row rows[] = {
        {"0.5", '.', true},     {"05", '.', false},     {"00.5", '.', false},  {"1.2345", '.', false},
        {"12,5", '.', false},   {"12,5", ',', true},    {"12.5", ',', false},  {"", '.', true},
        {"1.2.3", '.', false},  {"123456789", '.', false}, {"1\b2", '.', false}, {"\b", '.', false},
        {"-1", '.', false},     {"360", '.', true},     {"24.000", '.', true}, {"1e3", '.', false},
    };
    for (const Row& row : rows) {
        // The decimal character is a process-wide setting, so each row sets its own before
        // checking.
        WizardAppLink::SetDecimalChar(row.decimal);
        EXPECT_EQ(row.valid, CKZARN_ExifInputDlg::IsValidDecimalText(row.text, 8)) << row.text << " " << row.decimal;
    }
    // Cleared so that tests running later do not start with this test's last character.
    WizardAppLink::SetDecimalChar(0);
    double value = 0;
    // Parse takes the decimal character as an argument, so it works with the application setting
    // cleared.
    EXPECT_TRUE(DecimalText::Parse("12,5", 8, ',', &value));
    EXPECT_EQ(12.5, value);
    EXPECT_FALSE(DecimalText::Parse(".", 8, '.', &value)) << "no digit, no number";
}

class ExifInputDialog : public ::testing::Test {
protected:
    // Sets the file name, values and cine mode before OnInitDialog, which shows them.
    void Open(const ExifInputValues& record, int cine)
    {
        dialog.SetFileName("/photos/IMG_0001.JPG");
        dialog.SetValues(record);
        dialog.cineMode = cine;
        dialog.OnInitDialog();
    }
    // Stands in for the edit-change signal: sets the text, then calls the field's update handler
    // directly. Any id other than the frame rate goes to the shutter angle handler.
    void Type(int comboId, const char* text)
    {
        dialog.Combo(comboId)->setEditText(QString::fromLatin1(text));
        if (comboId == CKZARN_ExifInputDlg::kFrameRateComboId)
            dialog.OnEditUpdateFrameRate();
        else
            dialog.OnEditUpdateShutterAngle();
    }
    std::string Text(int comboId) { return dialog.Combo(comboId)->currentText().toStdString(); }

    CKZARN_ExifInputDlg dialog;
};

TEST_F(ExifInputDialog, MissingIsoStartsOnThePlaceholderAndKeepsOkDisabled)
{
    CKZARN_WizardDlg::SetCineSetting(1, 45);
    CKZARN_WizardDlg::SetCineSetting(4, 20);
    // ISO and shutter are missing from Exif; only the aperture is present.
    Open(FromExif(false, false, true), 0);
    QComboBox* iso = dialog.Combo(CKZARN_ExifInputDlg::kIsoComboId);
    // A missing ISO starts on the -1 entry, and OK stays disabled until a real ISO is chosen.
    EXPECT_EQ(-1, iso->currentData().toInt());
    EXPECT_FALSE(dialog.OkButton()->isEnabled());
    EXPECT_EQ(45, dialog.GetValues()->shutterIndex) << "the remembered shutter is offered";
    // setCurrentIndex does not run the dialog's selection handler, so the test calls
    // OnSelChangeIso itself.
    iso->setCurrentIndex(iso->findData(200));
    dialog.OnSelChangeIso();
    EXPECT_TRUE(dialog.OkButton()->isEnabled());
    EXPECT_EQ(200, dialog.GetValues()->iso);
}

TEST_F(ExifInputDialog, TypedCineValuesAreCheckedAndBounded)
{
    // Stored settings 2 and 3 give the cine defaults that the dialog shows with three decimals.
    CKZARN_WizardDlg::SetCineSetting(2, 23);
    CKZARN_WizardDlg::SetCineSetting(3, 180);
    Open(FromExif(true, true, true), 1);
    const int rate = CKZARN_ExifInputDlg::kFrameRateComboId, angle = CKZARN_ExifInputDlg::kShutterAngleComboId;
    EXPECT_EQ("23.976", Text(rate)) << "code 23 stands for 23.976 frames a second";
    EXPECT_EQ("180.000", Text(angle));
    EXPECT_TRUE(dialog.OkButton()->isEnabled());

    // "05" breaks the leading-zero rule. The update handler puts back the last valid text, which
    // is the default because nothing has been committed yet.
    Type(angle, "05");
    EXPECT_EQ("180.000", Text(angle)) << "an invalid text is undone (nothing typed yet: the default)";
    Type(angle, "360");
    // Leaving the field commits 360 (within bounds) and shows it with three decimals.
    dialog.OnKillFocusShutterAngle();
    EXPECT_EQ("360.000", Text(angle));
    EXPECT_EQ(360.0, dialog.GetValues()->typedShutterAngle);
    Type(angle, "361");
    dialog.OnKillFocusShutterAngle();
    EXPECT_EQ("360.000", Text(angle)) << "out of bounds: the committed text comes back";
    EXPECT_EQ(360.0, dialog.GetValues()->typedShutterAngle);
    // Only checks that the text was undone, not what it was undone to.
    Type(angle, "1.2345");
    EXPECT_NE("1.2345", Text(angle)) << "four decimals are undone";

    Type(rate, "25.5");
    dialog.OnKillFocusFrameRate();
    EXPECT_EQ("25.500", Text(rate));
    EXPECT_EQ(25.5, dialog.GetValues()->typedFrameRate);
    // An empty text passes the typing check, but committing it leaves 25.5 and its text in place.
    Type(rate, "");
    dialog.OnKillFocusFrameRate();
    EXPECT_EQ("25.500", Text(rate)) << "an empty text is not a value";
}

// A "." or "," typed key by key into a frame rate or shutter angle is the decimal mark, whichever
// the application's decimal character is: the field shows that character, and a second mark or a
// fourth decimal is undone as typed.
TEST(ExifInput, EitherDecimalMarkTypedIsTheDecimalCharacter)
{
    struct Row {
        bool rate;
        const char* typed;
        const char* shown;     // after typing; 'd' stands for the decimal character
        const char* committed; // after leaving the field
        double value;
    };
    const Row rows[] = {
        {true, "25,5", "25d5", "25d500", 25.5},     {true, "25.5", "25d5", "25d500", 25.5},
        {false, "172,8", "172d8", "172d800", 172.8}, {false, "172.8", "172d8", "172d800", 172.8},
        {true, "12.5,", "12d5", "12d500", 12.5},    {false, "1,2345", "1d234", "1d234", 1.234},
    };
    // Turns the 'd' placeholder in the expected texts into the decimal character under test.
    const auto marked = [](const char* text, char decimal) {
        std::string result(text);
        for (char& c : result)
            if (c == 'd')
                c = decimal;
        return result;
    };
    // Every row runs under both decimal characters, so "." and "," typed must each become the set
    // character.
    for (const char decimal : {'.', ','}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string("decimal ") + decimal + " typing " + row.typed);
            WizardAppLink::SetDecimalChar(decimal);
            CKZARN_WizardDlg::SetCineSetting(2, 23);
            CKZARN_WizardDlg::SetCineSetting(3, 180);
            // A fresh dialog for each row, so no committed text carries over from the row before.
            CKZARN_ExifInputDlg dialog;
            dialog.SetFileName("/photos/IMG_0001.JPG");
            dialog.SetValues(FromExif(true, true, true));
            dialog.cineMode = 1;
            dialog.OnInitDialog();
            QComboBox* combo =
                dialog.Combo(row.rate ? CKZARN_ExifInputDlg::kFrameRateComboId : CKZARN_ExifInputDlg::kShutterAngleComboId);
            combo->lineEdit()->selectAll();
            // Real key events go through the edit's own key handling, unlike the fixture's Type,
            // which sets the text directly. Example "1,2345": the fourth decimal is refused,
            // leaving "1d234", which already has three decimals and so commits unchanged.
            QTest::keyClicks(combo->lineEdit(), QString::fromLatin1(row.typed));
            EXPECT_EQ(marked(row.shown, decimal), combo->currentText().toStdString());
            if (row.rate)
                dialog.OnKillFocusFrameRate();
            else
                dialog.OnKillFocusShutterAngle();
            EXPECT_EQ(marked(row.committed, decimal), combo->currentText().toStdString());
            EXPECT_DOUBLE_EQ(row.value,
                             row.rate ? dialog.GetValues()->typedFrameRate : dialog.GetValues()->typedShutterAngle);
        }
    }
    // Clears the process-wide decimal character for later tests.
    WizardAppLink::SetDecimalChar(0);
}

} // namespace
