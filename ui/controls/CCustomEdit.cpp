/*
 * Filters typing and checks the whole text of a line edit by its input mode. keyPressEvent turns a
 * key into the character it types and maps a decimal mark to decimalChar. It then asks FilterChar
 * whether that character may join the text left once the selection is removed: an accepted one
 * goes on to QLineEdit, and a refused one is swallowed with a beep. Every text change, typed,
 * pasted or set by code, then reaches OnTextChanged. There a decimal mark is rewritten first, and
 * ValidateText then either records the text in lastValidText or puts the last valid text back.
 * Move and resize events snap the widget back to fixedRect while that is switched on.
 */
#include "ui/controls/CCustomEdit.h"

#include "core/util/DecimalText.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>

#include <atomic>
#include <clocale>

namespace {

// Zero means no application character has been noted, and ApplicationDecimalChar then falls back
// to the C library's locale.
std::atomic<char> g_applicationDecimal{0};

bool IsDigit(char32_t ch)
{
    return ch >= U'0' && ch <= U'9';
}

bool IsAsciiAlnum(char32_t ch)
{
    return IsDigit(ch) || (ch >= U'a' && ch <= U'z') || (ch >= U'A' && ch <= U'Z');
}

// The character a key press types, as a WM_CHAR would carry it: its text, or for Ctrl+letter the
// control character. 0 for keys that type nothing (arrows, Delete, Shift+Insert...).
char32_t TypedChar(const QKeyEvent* event)
{
    const QString text = event->text();
    if (!text.isEmpty()) {
        // Only the first code point of the text is taken, so a character outside the BMP still
        // arrives as one char32_t.
        return static_cast<char32_t>(text.toUcs4().value(0));
    }
    const Qt::KeyboardModifiers mods = event->modifiers();
    if ((mods & Qt::ControlModifier) && !(mods & Qt::AltModifier) && event->key() >= Qt::Key_A &&
        event->key() <= Qt::Key_Z) {
        // Ctrl+A gives 1 and Ctrl+C gives 3; such codes are below 0x20, so FilterChar lets them
        // through only in mode 99.
        return static_cast<char32_t>(event->key() - Qt::Key_A + 1);
    }
    return 0;
}

} // namespace

CCustomEdit::CCustomEdit(QWidget* parent, char decimal) : QLineEdit(parent)
{
    // A decimal of 0 takes the application's character at construction; a later
    // SetApplicationDecimalChar does not change an edit that already exists.
    decimalChar = decimal != 0 ? decimal : ApplicationDecimalChar();
    // Text set from code also emits textChanged, so setText calls are checked and rewritten too.
    connect(this, &QLineEdit::textChanged, this, &CCustomEdit::OnTextChanged);
}

CCustomEdit::~CCustomEdit() = default;

void CCustomEdit::SetApplicationDecimalChar(char decimal)
{
    g_applicationDecimal.store(decimal);
}

char CCustomEdit::ApplicationDecimalChar()
{
    const char noted = g_applicationDecimal.load();
    if (noted != 0) {
        return noted;
    }
    const std::lconv* conv = std::localeconv();
    // Only the first byte of the locale's decimal point is used; an empty one, or no lconv, gives
    // '.'.
    return conv != nullptr && conv->decimal_point != nullptr && conv->decimal_point[0] != 0
               ? conv->decimal_point[0]
               : '.';
}

void CCustomEdit::SubclassWithText(QWidget* parent, const std::string& text, int x, int y, int cx, int cy)
{
    setParent(parent);
    fixedRect = FixedRect{x, y, cx, cy};
    // placing_ makes the move and resize events raised by this setGeometry skip KeepFixedRect.
    placing_ = true;
    setGeometry(x, y, cx, cy);
    placing_ = false;
    // The text is set after placing, and it still passes through OnTextChanged: one that breaks
    // the current mode is replaced by lastValidText.
    setText(QString::fromStdString(text));
    show();
}

std::string CCustomEdit::EndEdit()
{
    const std::string result = text().toStdString();
    hide();
    // The text is read before the edit is hidden and unparented; fixedRectOn is left as it was,
    // and only the rectangle is zeroed.
    setParent(nullptr);
    fixedRect = FixedRect{};
    return result;
}

BOOL CCustomEdit::FilterChar(char32_t ch, const QString& candidate) const
{
    // Backspace is always accepted, and mode 99 accepts every character, including control
    // characters.
    if (ch == 8 || inputMode == 99) {
        return TRUE;
    }
    if (ch < 0x20 || ch == 0x7F) {
        return FALSE;
    }
    // length is the size before the insertion, so "length < 4" allows a fourth character: in mode
    // 0, "123" plus "4" gives "1234", and a fifth digit is refused.
    const qsizetype length = candidate.size();
    // The cast through unsigned char keeps a decimal character above 0x7F from turning into a huge
    // char32_t.
    const char32_t dec = static_cast<unsigned char>(decimalChar);
    auto has = [&candidate](char32_t c) { return candidate.contains(QChar(static_cast<char16_t>(c))); };
    const bool digit = IsDigit(ch);
    // A second decimal character is refused: with "1.5", typing "." fails, but if the "." is
    // selected it is not in the candidate and may be typed again.
    const bool oneDecimal = dec != 0 && ch == dec && !has(dec);

    switch (inputMode) {
    case 0:
        return length < 4 && digit;
    case 1:
        // Together 'm' and 's' may appear only once; ValidateText then also requires that it be
        // the last character.
        return length < 4 && (digit || oneDecimal || ((ch == U'm' || ch == U's') && !has(U'm') && !has(U's')));
    case 2:
        return length < 4 && (digit || oneDecimal);
    case 3:
        return length < 1 && digit;
    case 4:
    case 10:
        return length < 5 &&
               (digit || oneDecimal || (ch == U'+' && !has(U'+')) || (ch == U'-' && !has(U'-')));
    case 7:
        return length < 9 && (digit || oneDecimal);
    case 8:
        return length < 8 && (digit || oneDecimal);
    case 9:
        // The meter's name field shows ASCII only: ASCII letters and digits, the decimal character,
        // "-" and space.
        return length < 31 && (IsAsciiAlnum(ch) || ch == dec || ch == U'-' || ch == U' ');
    case 11:
        return length < maxLength() && digit;
    // Unlisted modes, including the initial -1, refuse every character except Backspace.
    default:
        return FALSE;
    }
}

BOOL CCustomEdit::ValidateText(const QString& text) const
{
    // The empty text is valid in every mode, including the unknown ones, so clearing the field is
    // never undone.
    if (text.isEmpty()) {
        return TRUE;
    }
    const QChar dec = QChar(static_cast<char16_t>(static_cast<unsigned char>(decimalChar)));
    const qsizetype length = text.size();
    // firstZero is the first '0' anywhere in the text; the leading-zero rules below use it only
    // when it is at index 0 or 1.
    const qsizetype firstZero = text.indexOf(QLatin1Char('0'));
    const qsizetype firstDecimal = decimalChar != 0 ? text.indexOf(dec) : -1;

    switch (inputMode) {
    case 0:
    case 2:
    case 3:
    case 99:
        // These modes keep any text; only their typed characters are filtered.
        return TRUE;
    case 9:
        // Pasted text too: nothing the meter's name field cannot show.
        for (const QChar c : text) {
            if (c.unicode() < 0x20 || c.unicode() >= 0x7F) {
                return FALSE;
            }
        }
        return TRUE;
    case 11:
        // Digits only, pasted text too: the port field must never hold anything else.
        for (const QChar c : text) {
            if (!IsDigit(c.unicode())) {
                return FALSE;
            }
        }
        return TRUE;
    case 1:
        // 'm' or 's' is allowed only as the last character: "1.5s" is valid, while "1s5" and "ms"
        // are not.
        for (qsizetype i = 0; i + 1 < length; ++i) {
            if (text[i] == QLatin1Char('m') || text[i] == QLatin1Char('s')) {
                return FALSE;
            }
        }
        return TRUE;
    case 4:
    case 10: {
        // A sign after index 0 breaks the rule: "-1.5" is valid and "1-" is not.
        for (qsizetype i = 1; i < length; ++i) {
            if (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')) {
                return FALSE;
            }
        }
        // A leading zero must be followed by the decimal: "0.5" and "0" are valid, and "05" is
        // not.
        if (firstZero == 0 && length > 1 && firstDecimal != 1) {
            return FALSE;
        }
        const bool signFirst = text[0] == QLatin1Char('+') || text[0] == QLatin1Char('-');
        // The same rule applies after a sign: "-0.5" is valid and "-05" is not.
        if (firstZero == 1 && signFirst && length > 2 && firstDecimal != 2) {
            return FALSE;
        }
        // At most one digit may follow the decimal: in "1.25", 4 - 1 - 1 = 2, which is refused.
        return firstDecimal < 0 || length - firstDecimal - 1 <= 1;
    }
    case 7:
    case 8:
        if (firstZero == 0 && length > 1 && firstDecimal != 1) {
            return FALSE;
        }
        // Up to three digits may follow the decimal: "2.125" is valid and "2.1255" is not.
        return firstDecimal < 0 || length - firstDecimal - 1 <= 3;
    default:
        // Any nonempty text in an unknown mode is invalid, so OnTextChanged always restores
        // lastValidText there.
        return FALSE;
    }
}

bool CCustomEdit::TakesDecimalNumber() const
{
    switch (inputMode) {
    case 1:
    case 2:
    case 4:
    case 7:
    case 8:
    case 10:
        // With no decimal character, even these modes take no decimal mark mapping.
        return decimalChar != 0;
    default:
        return false;
    }
}

void CCustomEdit::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Backspace:
        // The dialog's keys never reach the edit as characters; Backspace is always allowed.
        QLineEdit::keyPressEvent(event);
        return;
    default:
        break;
    }
    const char32_t typed = TypedChar(event);
    if (typed == 0) {
        // Keys that type nothing, such as arrows and Delete, go to QLineEdit untouched.
        QLineEdit::keyPressEvent(event);
        return;
    }
    // A decimal mark typed into a number is taken as the decimal character and inserted as that.
    const bool mark = TakesDecimalNumber() && DecimalText::IsTypedMark(typed, decimalChar);
    const char32_t ch = mark ? static_cast<unsigned char>(decimalChar) : typed;
    QString candidate = text();
    // The typed character replaces the selection, so limits count only what remains: with "1234"
    // all selected in mode 0, "5" is accepted.
    if (hasSelectedText()) {
        candidate.remove(selectionStart(), selectedText().size());
    }
    if (FilterChar(ch, candidate)) {
        if (ch == typed) {
            QLineEdit::keyPressEvent(event);
            return;
        }
        // A mapped mark is sent on as a copy of the event carrying decimalChar as its text: with
        // ',' as decimalChar, a typed '.' inserts ','.
        QKeyEvent shown(event->type(), event->key(), event->modifiers(), QString(QChar(static_cast<char16_t>(ch))),
                        event->isAutoRepeat(), static_cast<quint16>(event->count()));
        QLineEdit::keyPressEvent(&shown);
        event->setAccepted(shown.isAccepted());
    } else {
        // The refused key is accepted so that it does not propagate to the parent.
        event->accept();
        Beep();
    }
}

void CCustomEdit::OnTextChanged(const QString& text)
{
    // The restored text is taken as it is: checking it again could undo it for ever when the
    // owner changed the mode after it was stored.
    if (restoring_) {
        return;
    }
    // A pasted or dropped number shows its decimal mark as the decimal character, as a typed one
    // does; the text with the mark replaced is checked when it is set.
    if (TakesDecimalNumber()) {
        QString shown = text;
        const QChar dec(static_cast<char16_t>(static_cast<unsigned char>(decimalChar)));
        for (QChar& c : shown) {
            if (c != dec && DecimalText::IsTypedMark(c.unicode(), decimalChar)) {
                c = dec;
            }
        }
        if (shown != text) {
            const int cursor = cursorPosition();
            // setText re-enters OnTextChanged with the rewritten text, which is validated there;
            // for example, a pasted "1.5" becomes "1,5" when decimalChar is ','.
            setText(shown);
            // The nested call may have restored lastValidText instead, and then the old cursor
            // position would not fit.
            if (QLineEdit::text() == shown) {
                setCursorPosition(cursor);
            }
            return;
        }
    }
    if (ValidateText(text)) {
        // lastValidText starts empty, so an invalid text before any valid one is replaced by an
        // empty field.
        lastValidText = text.toStdString();
        return;
    }
    // restoring_ stops the textChanged emitted by the following setText from being checked again.
    restoring_ = true;
    const QString restored = QString::fromStdString(lastValidText);
    setText(restored);
    setCursorPosition(static_cast<int>(restored.size()));
    restoring_ = false;
    Beep();
}

void CCustomEdit::contextMenuEvent(QContextMenuEvent* event)
{
    // Right-click selects the whole text; no menu.
    setFocus(Qt::MouseFocusReason);
    // With no context menu, this widget offers no paste or undo on right-click.
    selectAll();
    event->accept();
}

void CCustomEdit::moveEvent(QMoveEvent* event)
{
    QLineEdit::moveEvent(event);
    KeepFixedRect();
}

void CCustomEdit::resizeEvent(QResizeEvent* event)
{
    QLineEdit::resizeEvent(event);
    KeepFixedRect();
}

void CCustomEdit::KeepFixedRect()
{
    // Nothing happens while the feature is off, or while this class is itself calling setGeometry.
    if (!fixedRectOn || placing_) {
        return;
    }
    const QRect wanted(fixedRect.x, fixedRect.y, fixedRect.cx, fixedRect.cy);
    // The geometry is set only when it differs, so the event raised by the correction ends here.
    if (geometry() != wanted) {
        placing_ = true;
        setGeometry(wanted);
        placing_ = false;
    }
}

void CCustomEdit::Beep()
{
    QApplication::beep();
}
