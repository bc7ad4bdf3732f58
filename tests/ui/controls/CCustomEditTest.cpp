/*
 * Drives CCustomEdit, and CNoContextEdit for the right-click case, with real key, paste and
 * context-menu events sent through QTest, using a subclass that counts beeps instead of sounding
 * them. Each case sets inputMode, types or pastes text, then checks the shown text, the beep count
 * and, in most cases, that lastValidText equals what is shown. The typing table runs once with '.'
 * and once with ',' as the decimal character. Pastes go through the application clipboard and
 * Shift+Insert, so the per-key filter is skipped and only the whole-text rule applies.
 */
#include "ui/controls/CCustomEdit.h"
#include "ui/controls/CNoContextEdit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QTest>
#include <QWidget>

#include <string>
#include <vector>

namespace {

// Each refusal calls Beep, so the count equals the number of refused keys or pastes. Every case
// builds a fresh edit, so the count starts at 0.
class BeepCountingEdit : public CCustomEdit {
public:
    // The decimal character is passed in, so results do not depend on the application-wide
    // character that TakesTheApplicationsDecimalCharacter changes.
    explicit BeepCountingEdit(char decimal) : CCustomEdit(nullptr, decimal) {}
    int beeps = 0;

protected:
    void Beep() override { ++beeps; }
};

struct TypingCase {
    int mode;
    const char* typed;    // '.' stands for the decimal character
    const char* expected; // likewise
    // Refusals expected over the whole typed string, e.g. mode 0 typing "1a.2" refuses 'a' and the
    // mark, so 2 beeps and "12" shown.
    int beeps;
};

// Every mode's filter and whole-text rule, typed key by key into an empty edit.
const std::vector<TypingCase> kTypingCases = {
    {0, "1234", "1234", 0},
    {0, "12345", "1234", 1},   // a fifth digit
    {0, "1a.2", "12", 2},
    {1, "30s", "30s", 0},
    {1, "1.5m", "1.5m", 0},
    {1, "3s0", "3s", 1},       // "3s0": the unit must be last, undone
    {1, "ms", "m", 1},         // one unit only
    {1, "1..5", "1.5", 1},
    {2, "1.25", "1.25", 0},
    {2, "1.234", "1.23", 1},
    {2, "1.2.", "1.2", 1},
    {3, "12", "1", 1},
    {4, "-1.5", "-1.5", 0},
    {4, "+0.5", "+0.5", 0},
    {4, "--1", "-1", 1},
    {4, "1..5", "1.5", 1},
    {4, "05", "0", 1},         // a leading zero needs the decimal character next
    {4, "-05", "-0", 1},
    {4, "1.25", "1.2", 1},     // one decimal place
    {4, "1-", "1", 1},         // a sign only in front
    {4, "12345", "12345", 0},
    {4, "123456", "12345", 1}, // a sixth character
    {10, "-0.5", "-0.5", 0},
    {10, "05", "0", 1},
    {7, "0.125", "0.125", 0},
    {7, "0.1255", "0.125", 1},
    {7, "123456789", "123456789", 0},
    {7, "1234567890", "123456789", 1},
    {7, "01", "0", 1},
    {8, "12345678", "12345678", 0},
    {8, "123456789", "12345678", 1},
    {8, "0.1234", "0.123", 1},
    {9, "Ab 1-x.y", "Ab 1-x.y", 0},
    {9, "a_b+", "ab", 2},
    {99, "a!?.", "a!?.", 0},
    {-1, "1a", "", 2},
    {5, "1", "", 1},
    {6, "-", "", 1},
};

// Lets one table serve both decimal characters, e.g. "1.5m" with ',' becomes "1,5m".
std::string WithDecimal(const char* text, char decimal)
{
    std::string result(text);
    for (char& c : result) {
        if (c == '.') {
            c = decimal;
        }
    }
    return result;
}

class CCustomEditTyping : public ::testing::TestWithParam<char> {};

TEST_P(CCustomEditTyping, EveryModeFiltersAndChecksAsTyped)
{
    const char decimal = GetParam();
    // A new edit per case, so text, beeps and lastValidText start empty.
    for (const TypingCase& c : kTypingCases) {
        BeepCountingEdit edit(decimal);
        edit.inputMode = c.mode;
        const std::string typed = WithDecimal(c.typed, decimal);
        // keyClicks sends one key press per character, so each one meets the mode's filter as it
        // would when typed.
        QTest::keyClicks(&edit, QString::fromStdString(typed));
        EXPECT_EQ(edit.text().toStdString(), WithDecimal(c.expected, decimal))
            << "mode " << c.mode << " typing \"" << typed << "\"";
        EXPECT_EQ(edit.beeps, c.beeps) << "mode " << c.mode << " typing \"" << typed << "\"";
        // lastValidText must follow the shown text after accepted and refused keys alike.
        EXPECT_EQ(edit.lastValidText, edit.text().toStdString());
    }
}

// The suite runs twice, once with '.' and once with ',' as the edit's decimal character.
INSTANTIATE_TEST_SUITE_P(PointAndComma, CCustomEditTyping, ::testing::Values('.', ','));

// In the modes that take a number with a decimal part, "." and "," typed are both the decimal
// mark and show as the decimal character; the mode's rules (one mark, its decimal places) still hold.
TEST(CCustomEdit, EitherDecimalMarkTypedIsTheDecimalCharacter)
{
    struct Case {
        int mode;
        const char* typed;
        const char* expected; // 'd' stands for the decimal character
        int beeps;
    };
    const Case cases[] = {
        {4, "0.5", "0d5", 0},   {4, "0,5", "0d5", 0},   {4, "-0.3", "-0d3", 0}, {4, "-0,3", "-0d3", 0},
        {4, "1.5", "1d5", 0},   {4, "1,5", "1d5", 0},   {4, "+2,5", "+2d5", 0}, {4, "1.5,", "1d5", 1},
        {4, "1,.5", "1d5", 1},  {4, "1.55", "1d5", 1},  {4, "0,55", "0d5", 1},  {10, "-0,5", "-0d5", 0},
        {10, "-0.5", "-0d5", 0}, {1, "1,5s", "1d5s", 0}, {2, "1,25", "1d25", 0}, {2, "1.2,", "1d2", 1},
        {7, "23,976", "23d976", 0}, {7, "23.976", "23d976", 0}, {7, "0,1255", "0d125", 1},
        {8, "172,8", "172d8", 0}, {8, "172.8", "172d8", 0}, {8, "1,2.", "1d2", 1},
    };
    // Each case runs under both characters, so a typed "0,5" must show "0.5" in a '.' edit and
    // "0,5" in a ',' edit.
    for (const char decimal : {'.', ','}) {
        for (const Case& c : cases) {
            BeepCountingEdit edit(decimal);
            edit.inputMode = c.mode;
            // The typed text is not converted, so in half the runs the mark typed differs from the
            // edit's decimal character.
            QTest::keyClicks(&edit, QString::fromLatin1(c.typed));
            std::string expected(c.expected);
            for (char& ch : expected) {
                if (ch == 'd') {
                    ch = decimal;
                }
            }
            EXPECT_EQ(edit.text().toStdString(), expected) << "mode " << c.mode << " decimal " << decimal << " typing " << c.typed;
            EXPECT_EQ(edit.beeps, c.beeps) << "mode " << c.mode << " decimal " << decimal << " typing " << c.typed;
            EXPECT_EQ(edit.lastValidText, expected);
        }
    }
}

// The meter's name field holds a name: a mark in it is a character of the name, never changed.
TEST(CCustomEdit, ANameKeepsItsCharactersAsTyped)
{
    // ',' as decimal character while the pasted name holds '.': mode 9 changes neither mark.
    BeepCountingEdit name(',');
    name.inputMode = 9;
    QTest::keyClicks(&name, QStringLiteral("ND0,3"));
    EXPECT_EQ(name.text(), QStringLiteral("ND0,3"));
    QApplication::clipboard()->setText(QStringLiteral("ND0.6"));
    name.selectAll();
    QTest::keyClick(&name, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(name.text(), QStringLiteral("ND0.6"));
    EXPECT_EQ(name.beeps, 0);
}

// A pasted number shows its decimal mark as the decimal character, as a typed one does, and then
// meets the whole-text rule.
TEST(CCustomEdit, APastedDecimalMarkIsTheDecimalCharacter)
{
    struct Case {
        char decimal;
        const char* pasted;
        const char* expected;
        int beeps;
    };
    // "1,25" with '.' becomes "1.25", whose two decimal places break mode 4's one, so the text
    // returns to "7" with one beep; "1.2.3" fails by having two marks.
    for (const Case& c : {Case{'.', "-0,3", "-0.3", 0}, Case{',', "0.5", "0,5", 0}, Case{',', "1.5", "1,5", 0},
                          Case{'.', "1,25", "7", 1}, Case{',', "1.2.3", "7", 1}}) {
        BeepCountingEdit edit(c.decimal);
        edit.inputMode = 4;
        // "7" is typed first so there is an earlier valid text to return to; selectAll makes the
        // paste replace it.
        QTest::keyClicks(&edit, QStringLiteral("7"));
        edit.selectAll();
        QApplication::clipboard()->setText(QString::fromLatin1(c.pasted));
        QTest::keyClick(&edit, Qt::Key_Insert, Qt::ShiftModifier);
        EXPECT_EQ(edit.text().toStdString(), c.expected) << c.pasted << " decimal " << c.decimal;
        EXPECT_EQ(edit.beeps, c.beeps) << c.pasted << " decimal " << c.decimal;
        EXPECT_EQ(edit.lastValidText, c.expected) << c.pasted;
    }
}

// Mode 0 refuses a fifth digit, yet a digit replacing a selection gets in.
TEST(CCustomEdit, ADigitReplacesTheSelectionEvenAtTheLengthLimit)
{
    BeepCountingEdit edit('.');
    edit.inputMode = 0;
    QTest::keyClicks(&edit, QStringLiteral("1234"));
    edit.selectAll();
    QTest::keyClicks(&edit, QStringLiteral("7"));
    EXPECT_EQ(edit.text(), QStringLiteral("7"));
    EXPECT_EQ(edit.beeps, 0);

    // Mode 3 holds one digit: selecting it lets the next one in.
    edit.inputMode = 3;
    // The earlier text is cleared after the mode change, so mode 3's one-digit limit starts from
    // empty.
    edit.setText(QString());
    QTest::keyClicks(&edit, QStringLiteral("4"));
    edit.selectAll();
    QTest::keyClick(&edit, Qt::Key_9);
    EXPECT_EQ(edit.text(), QStringLiteral("9"));
}

TEST(CCustomEdit, BackspaceIsAlwaysPassedOn)
{
    BeepCountingEdit edit('.');
    edit.inputMode = 99;
    // The text is set under mode 99 first, since mode -1 would refuse typing it.
    edit.setText(QStringLiteral("5"));
    edit.inputMode = -1; // a mode that refuses every character
    edit.setCursorPosition(1);
    QTest::keyClick(&edit, Qt::Key_Backspace);
    EXPECT_EQ(edit.text(), QString());
    EXPECT_EQ(edit.beeps, 0);
}

// setMaxLength is QLineEdit's own limit; 'a' costs the one beep and "123" fits within 3.
TEST(CCustomEdit, ModeElevenStaysUnderTheEditsLimit)
{
    BeepCountingEdit edit('.');
    edit.inputMode = 11;
    edit.setMaxLength(3);
    QTest::keyClicks(&edit, QStringLiteral("12a3"));
    EXPECT_EQ(edit.text(), QStringLiteral("123"));
    EXPECT_EQ(edit.beeps, 1);
}

TEST(CCustomEdit, ControlCharactersAreRefusedButInModeNinetyNine)
{
    QApplication::clipboard()->setText(QStringLiteral("99"));
    BeepCountingEdit edit('.');
    edit.inputMode = 0;
    // Ctrl+V is a control key in mode 0: refused with a beep and nothing pasted.
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit.text(), QString());
    EXPECT_EQ(edit.beeps, 1);

    edit.inputMode = 99;
    // In mode 99 the same key pastes "99" and the beep count stays at 1.
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit.text(), QStringLiteral("99"));
    EXPECT_EQ(edit.beeps, 1);
}

TEST(CCustomEdit, PastedTextMeetsOnlyTheWholeTextRule)
{
    BeepCountingEdit digits('.');
    // The paste skips the per-key filter; mode 0 has no whole-text rule, so letters stay.
    digits.inputMode = 0; // no whole-text rule: pasted letters stay
    QApplication::clipboard()->setText(QStringLiteral("ab"));
    QTest::keyClick(&digits, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(digits.text(), QStringLiteral("ab"));
    EXPECT_EQ(digits.beeps, 0);

    BeepCountingEdit signedValue('.');
    signedValue.inputMode = 4;
    QTest::keyClicks(&signedValue, QStringLiteral("1"));
    signedValue.selectAll();
    // "05" breaks mode 4's leading-zero rule, so "1" comes back with the cursor after it.
    QApplication::clipboard()->setText(QStringLiteral("05"));
    QTest::keyClick(&signedValue, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(signedValue.text(), QStringLiteral("1"));
    EXPECT_EQ(signedValue.cursorPosition(), 1);
    EXPECT_EQ(signedValue.beeps, 1);
}

// The meter's name field shows ASCII only: letters, dashes and digits of other scripts are refused
// as typed (a key whose text is outside ASCII, as an input method sends it).
TEST(CCustomEdit, ModeNineRefusesEveryCharacterOutsideAscii)
{
    BeepCountingEdit name('.');
    name.inputMode = 9;
    // The four UTF-8 strings all lie outside ASCII, so each costs one beep while "A" and "b" go
    // in, giving 4 beeps and "Ab".
    for (const QString& typed : {QStringLiteral("A"), QString::fromUtf8("\xC3\xA9"), QString::fromUtf8("\xE6\x9D\xB1"),
                                 QString::fromUtf8("\xE2\x80\x93"), QString::fromUtf8("\xD9\xA3"), QStringLiteral("b")}) {
        // Key_unknown with text, as an input method sends it, so only the event's text decides.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, typed);
        QApplication::sendEvent(&name, &press);
    }
    EXPECT_EQ(name.text(), QStringLiteral("Ab"));
    EXPECT_EQ(name.beeps, 4);
}

TEST(CCustomEdit, ModeNineUndoesPastedTextTheMetersNameFieldCannotShow)
{
    BeepCountingEdit name('.');
    name.inputMode = 9;
    QApplication::clipboard()->setText(QStringLiteral("ND 0.9 filter"));
    QTest::keyClick(&name, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(name.text(), QStringLiteral("ND 0.9 filter"));
    name.selectAll();
    // A non-ASCII paste over the selected name is undone to the earlier name with one beep.
    QApplication::clipboard()->setText(QString::fromUtf8("\xE6\x9D\xB1\xE4\xBA\xAC"));
    QTest::keyClick(&name, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(name.text(), QStringLiteral("ND 0.9 filter"));
    EXPECT_EQ(name.beeps, 1);
}

TEST(CCustomEdit, ModeElevenUndoesPastedTextThatIsNotAllDigits)
{
    BeepCountingEdit port('.');
    port.inputMode = 11;
    port.setMaxLength(5);
    QTest::keyClicks(&port, QStringLiteral("80"));
    const struct {
        const char* pasted;
        const char* result;
        int beeps;
    } cases[] = {{"8o8", "80", 1}, {" 81", "80", 2}, {"8080", "8080", 2}};
    for (const auto& c : cases) {
        port.selectAll();
        QApplication::clipboard()->setText(QString::fromLatin1(c.pasted));
        QTest::keyClick(&port, Qt::Key_Insert, Qt::ShiftModifier);
        EXPECT_EQ(port.text(), QString::fromLatin1(c.result)) << c.pasted;
        EXPECT_EQ(port.beeps, c.beeps) << c.pasted;
    }
}

TEST(CCustomEdit, AStoredTextThatBreaksANewModeIsRestoredWithoutLooping)
{
    BeepCountingEdit edit('.');
    edit.inputMode = 0;
    // "05" is accepted in mode 0; mode 4 then refuses "051" and restores "05" even though it
    // breaks mode 4's rule, with one beep and no repeated undo.
    QTest::keyClicks(&edit, QStringLiteral("05"));
    edit.inputMode = 4; // "05" breaks this mode's rule
    QTest::keyClicks(&edit, QStringLiteral("1"));
    EXPECT_EQ(edit.text(), QStringLiteral("05"));
    EXPECT_EQ(edit.beeps, 1);
}

TEST(CCustomEdit, TakesTheApplicationsDecimalCharacter)
{
    // The setting applies to edits built afterwards; it is set back to '.' before the next
    // construction, and an explicit constructor argument overrides it.
    CCustomEdit::SetApplicationDecimalChar(',');
    CCustomEdit comma;
    EXPECT_EQ(comma.decimalChar, ',');
    CCustomEdit::SetApplicationDecimalChar('.');
    CCustomEdit point;
    EXPECT_EQ(point.decimalChar, '.');
    CCustomEdit chosen(nullptr, ',');
    EXPECT_EQ(chosen.decimalChar, ',');
}

TEST(CCustomEdit, InPlaceEditorKeepsItsRectangleUntilEnded)
{
    QWidget parent;
    parent.resize(300, 200);
    parent.show();
    CCustomEdit edit;
    edit.inputMode = 4;
    // The fixed rectangle must be enabled before SubclassWithText places the edit in the parent at
    // (10, 20, 80, 22).
    edit.EnableFixedRect(TRUE);
    edit.SubclassWithText(&parent, "-1.5", 10, 20, 80, 22);
    EXPECT_EQ(edit.parentWidget(), &parent);
    EXPECT_TRUE(edit.isVisible());
    EXPECT_EQ(edit.lastValidText, "-1.5");

    // Moves and resizes are undone while the rectangle is fixed.
    edit.move(100, 100);
    edit.resize(10, 10);
    EXPECT_EQ(edit.geometry(), QRect(10, 20, 80, 22));

    // EndEdit returns the text, detaches and hides the edit, and clears fixedRect.
    EXPECT_EQ(edit.EndEdit(), "-1.5");
    EXPECT_EQ(edit.parentWidget(), nullptr);
    EXPECT_FALSE(edit.isVisible());
    EXPECT_EQ(edit.fixedRect.cx, 0);

    // Without the flag the editor moves freely.
    edit.EnableFixedRect(FALSE);
    edit.SubclassWithText(&parent, "", 10, 20, 80, 22);
    edit.move(40, 50);
    EXPECT_EQ(edit.pos(), QPoint(40, 50));
    edit.EndEdit();
}

TEST(CCustomEdit, RightClickSelectsAllWithoutAMenu)
{
    CCustomEdit custom;
    custom.inputMode = 99;
    CNoContextEdit plain;
    // Both classes must pass the same checks.
    for (QLineEdit* edit : std::vector<QLineEdit*>{&custom, &plain}) {
        edit->setText(QStringLiteral("abc"));
        edit->setCursorPosition(1);
        edit->show();
        // A mouse-driven context event at (2, 2): it must be accepted, all text selected, and no
        // popup menu left open.
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2), edit->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(edit, &event);
        EXPECT_TRUE(event.isAccepted());
        EXPECT_EQ(edit->selectedText(), QStringLiteral("abc"));
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        edit->hide();
    }
}

} // namespace
