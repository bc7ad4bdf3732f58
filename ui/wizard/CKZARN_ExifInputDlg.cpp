/*
 * Asks for the exposure settings that a picture's EXIF data did not give: ISO, aperture, and
 * either the shutter time or, in cine mode, the frame rate and shutter angle. Each setting appears
 * as a read-only field when it came from EXIF and as a combo box otherwise. OnInitDialog reads
 * values_, fileName_ and cineMode, so these must be set before DoModal. The frame rate and shutter
 * angle combos also accept typed numbers: each keystroke is checked by EditUpdate, and the text is
 * committed to values_ by KillFocus when the field loses focus. The OK button is enabled only
 * while every needed setting has a value.
 */
#include "ui/wizard/CKZARN_ExifInputDlg.h"

#include "core/CKZARN_Common.h"
#include "core/DialogLayoutItem.h"
#include "core/util/CLangTable.h"
#include "core/util/DecimalText.h"
#include "core/ShellPathUtility.h"
#include "platform/PromptService.h"
#include "ui/controls/CNoContextEdit.h"
#include "ui/wizard/CKZARN_WizardDlg.h"
#include "ui/wizard/WizardAppLink.h"

#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>


namespace {

// The shutter row (1053, 1025, 1032) and the frame rate row (1055, 1027, 1034) share one position.
// Only one of them is shown, chosen by cineMode.
constexpr DialogLayoutItem kLayout[] = {
    {CKZARN_ExifInputDlg::kTemplateId, 9000, 0, 0, 300, 375},
    {1147, 9001, 30, 30, 210, 26},
    {1181, 131, 30, 80, 100, 13},
    {1023, 0, 50, 100, 210, 23},
    {1052, 114, 30, 150, 130, 13},
    {1024, 0, 170, 145, 90, 23},
    {1122, 0, 170, 146, 90, 180},
    {1053, 115, 30, 180, 130, 13},
    {1025, 0, 170, 175, 90, 23},
    {1032, 0, 170, 176, 90, 180},
    {1055, 161, 30, 180, 130, 13},
    {1027, 0, 170, 175, 90, 23},
    {1034, 0, 170, 176, 90, 180},
    {1056, 162, 30, 210, 130, 13},
    {1028, 0, 170, 205, 90, 23},
    {1035, 0, 170, 206, 90, 180},
    {1054, 116, 30, 240, 130, 13},
    {1026, 0, 170, 235, 90, 23},
    {1033, 0, 170, 236, 90, 180},
    {1, 10, 30, 285, 88, 23},
    {2, 11, 170, 285, 88, 23},
    {0, 0, 0, 0, 0, 0},
};

constexpr int kLabelIds[] = {1147, 1181, 1052, 1053, 1055, 1056, 1054};
constexpr int kEditIds[] = {1023, 1024, 1025, 1027, 1028, 1026};
constexpr int kComboIds[] = {1122, 1032, 1034, 1035, 1033};


} // namespace

// Every widget is kept in controls_ under its layout id, including OK as 1 and Cancel as 2, so the
// layout table can place all of them.
CKZARN_ExifInputDlg::CKZARN_ExifInputDlg(QWidget* parent)
    : QDialog(parent), ok_(new QPushButton(this)), cancel_(new QPushButton(this))
{
    for (int id : kLabelIds)
        controls_[id] = new QLabel(this);
    static_cast<QLabel*>(controls_[1147])->setWordWrap(true);
    for (int id : kEditIds) {
        auto* edit = new CNoContextEdit(this);
        edit->setReadOnly(true);
        controls_[id] = edit;
    }
    for (int id : kComboIds) {
        auto* combo = new QComboBox(this);
        // Only the frame rate and shutter angle combos are editable. NoInsert keeps typed text
        // from becoming a new list item, and the event filter on their line edits is what commits
        // a typed value when focus leaves.
        const bool typed = id == kFrameRateComboId || id == kShutterAngleComboId;
        combo->setEditable(typed);
        if (typed) {
            combo->setInsertPolicy(QComboBox::NoInsert);
            combo->lineEdit()->installEventFilter(this);
        }
        controls_[id] = combo;
    }
    controls_[1] = ok_;
    controls_[2] = cancel_;
    ok_->setDefault(true);
    connect(ok_, &QPushButton::clicked, this, [this] { done(IDOK); });
    connect(cancel_, &QPushButton::clicked, this, [this] { done(IDCANCEL); });
    connect(Combo(kIsoComboId), &QComboBox::activated, this, [this] { OnSelChangeIso(); });
    connect(Combo(kShutterComboId), &QComboBox::activated, this, [this] { OnSelChangeShutter(); });
    connect(Combo(kFrameRateComboId), &QComboBox::activated, this, [this] { OnSelChangeFrameRate(); });
    connect(Combo(kShutterAngleComboId), &QComboBox::activated, this, [this] { OnSelChangeShutterAngle(); });
    connect(Combo(kApertureComboId), &QComboBox::activated, this, [this] { OnSelChangeAperture(); });
    connect(Combo(kFrameRateComboId)->lineEdit(), &QLineEdit::textEdited, this, [this] { OnEditUpdateFrameRate(); });
    connect(Combo(kShutterAngleComboId)->lineEdit(), &QLineEdit::textEdited, this,
            [this] { OnEditUpdateShutterAngle(); });
}

CKZARN_ExifInputDlg::~CKZARN_ExifInputDlg() = default;

QWidget* CKZARN_ExifInputDlg::FindControl(int id) const
{
    const auto it = controls_.find(id);
    return it == controls_.end() ? nullptr : it->second;
}

QComboBox* CKZARN_ExifInputDlg::Combo(int id) const
{
    return qobject_cast<QComboBox*>(FindControl(id));
}

int CKZARN_ExifInputDlg::DoModal()
{
    OnInitDialog();
    return exec();
}

// A setting counts as missing when it neither came from EXIF nor holds a value other than -1. In
// cine mode the shutter angle takes the place of the shutter time. For example, with cine set, a
// frame rate chosen from the list and a shutter angle that came neither from EXIF nor from the
// list (code -1), the result is true.
bool CKZARN_ExifInputDlg::IsInputNeeded(const ExifInputValues& record, int cine)
{
    if (!record.isoFromExif && record.iso == -1)
        return true;
    int fromExif = record.shutterFromExif;
    int value = record.shutterIndex;
    if (cine) {
        if (!record.frameRateFromExif && record.frameRateCode == -1)
            return true;
        fromExif = record.shutterAngleFromExif;
        value = record.shutterAngleCode;
    }
    return (!fromExif && value == -1) || (!record.apertureFromExif && record.apertureIndex == -1);
}

bool CKZARN_ExifInputDlg::IsValidDecimalText(const std::string& text, int maxLength)
{
    // A negative maximum is refused before the cast, since casting it to size_t would give a huge
    // limit.
    return maxLength >= 0 &&
           DecimalText::IsValid(text, static_cast<std::size_t>(maxLength), WizardAppLink::DecimalChar());
}

BOOL CKZARN_ExifInputDlg::OnInitDialog()
{
    CKZARN_Common::ApplyDialogLayout(this, kLayout, FALSE);
    // A layout height of a combo box counts its dropped list; on screen the box is as tall as the
    // read-only field it stands in for.
    for (int id : kComboIds) {
        QWidget* combo = FindControl(id);
        combo->resize(combo->width(), 23);
    }
    const auto edit = [this](int id) { return static_cast<CNoContextEdit*>(FindControl(id)); };
    const auto show = [this](int id, bool visible) { FindControl(id)->setVisible(visible); };
    edit(kFileNameEditId)->setText(CKZARN_Common::ToWidgetText(GetFileNameFromPath(fileName_)));

    CKZARN_Common::FillIsoCombo(Combo(kIsoComboId));
    CKZARN_Common::FillShutterTimeCombo(Combo(kShutterComboId));
    CKZARN_Common::FillFrameRateCombo(Combo(kFrameRateComboId));
    CKZARN_Common::FillShutterAngleCombo(Combo(kShutterAngleComboId));
    CKZARN_Common::FillApertureCombo(Combo(kApertureComboId));

    // A missing ISO gets a placeholder item with data -1 at the top, and that item is selected. OK
    // therefore stays disabled until a real ISO is picked.
    if (values_.iso == -1) {
        show(kIsoEditId, false);
        show(kIsoComboId, true);
        Combo(kIsoComboId)->insertItem(0, CKZARN_Common::ToWidgetText(GetLangString(132)), -1);
        CKZARN_Common::SelectComboItemByData(Combo(kIsoComboId), values_.iso);
    } else {
        show(kIsoEditId, true);
        edit(kIsoEditId)->setText(CKZARN_Common::ToWidgetText(CKZARN_Common::IsoToText(values_.iso)));
        show(kIsoComboId, false);
    }

    // Selects a remembered setting; one that is not in the list leaves no selection.
    const auto selectRemembered = [this](int comboId, int setting) {
        QComboBox* combo = Combo(comboId);
        combo->setCurrentIndex(CKZARN_Common::FindComboIndexByData(combo, CKZARN_WizardDlg::GetCineSetting(setting)));
    };
    if (cineMode == 0) {
        if (values_.shutterFromExif) {
            show(kShutterEditId, true);
            edit(kShutterEditId)->setText(
                CKZARN_Common::ToWidgetText(CKZARN_Common::ShutterTimeToText(values_.shutterIndex)));
            show(kShutterComboId, false);
        } else {
            show(kShutterEditId, false);
            show(kShutterComboId, true);
            selectRemembered(kShutterComboId, 1);
            // Calling the selection handler copies the remembered choice into values_ and stores
            // it again as the remembered setting.
            OnSelChangeShutter();
        }
        for (int id : {1055, kFrameRateEditId, kFrameRateComboId, 1056, kShutterAngleEditId, kShutterAngleComboId})
            show(id, false);
    } else {
        if (values_.frameRateFromExif) {
            show(kFrameRateEditId, true);
            edit(kFrameRateEditId)->setText(
                CKZARN_Common::ToWidgetText(CKZARN_Common::FrameRateToText(values_.frameRateCode)));
            show(kFrameRateComboId, false);
        } else {
            show(kFrameRateEditId, false);
            show(kFrameRateComboId, true);
            selectRemembered(kFrameRateComboId, 2);
            OnSelChangeFrameRate();
            // Running the focus-out step on the text just set from the code fills typedFrameRate,
            // which the typed OK check needs.
            OnKillFocusFrameRate();
        }
        if (values_.shutterAngleFromExif) {
            show(kShutterAngleEditId, true);
            edit(kShutterAngleEditId)->setText(
                CKZARN_Common::ToWidgetText(CKZARN_Common::ShutterAngleToText(values_.shutterAngleCode)));
            show(kShutterAngleComboId, false);
        } else {
            show(kShutterAngleEditId, false);
            show(kShutterAngleComboId, true);
            selectRemembered(kShutterAngleComboId, 3);
            OnSelChangeShutterAngle();
            OnKillFocusShutterAngle();
        }
        for (int id : {1053, kShutterEditId, kShutterComboId})
            show(id, false);
    }
    if (values_.apertureFromExif) {
        show(kApertureEditId, true);
        edit(kApertureEditId)->setText(
            CKZARN_Common::ToWidgetText(CKZARN_Common::ApertureToText(values_.apertureIndex)));
        show(kApertureComboId, false);
    } else {
        show(kApertureEditId, false);
        show(kApertureComboId, true);
        selectRemembered(kApertureComboId, 4);
        OnSelChangeAperture();
    }
    // On opening, OK is enabled from the chosen codes. Later typed edits and aperture changes in
    // cine mode check the typed values instead.
    UpdateOkButton();
    committedFrameRate_.clear();
    lastFrameRate_.clear();
    committedShutterAngle_.clear();
    lastShutterAngle_.clear();
    return TRUE;
}

int CKZARN_ExifInputDlg::SelectedData(QComboBox* combo)
{
    return CKZARN_Common::GetComboItemData(combo, combo->currentIndex());
}

void CKZARN_ExifInputDlg::OnSelChangeIso()
{
    values_.iso = SelectedData(Combo(kIsoComboId));
    UpdateOkButton();
}

void CKZARN_ExifInputDlg::OnSelChangeShutter()
{
    const int code = SelectedData(Combo(kShutterComboId));
    values_.shutterIndex = code;
    CKZARN_WizardDlg::SetCineSetting(1, code);
    UpdateOkButton();
}

void CKZARN_ExifInputDlg::OnSelChangeFrameRate()
{
    const int code = SelectedData(Combo(kFrameRateComboId));
    values_.frameRateCode = code;
    values_.typedFrameRate = 0.0;
    // Choosing a list item drops any typed rate (0.0 means none). The committed and last-valid
    // texts become that item's rate, so a bad edit or a refused value falls back to it.
    committedFrameRate_ = lastFrameRate_ =
        DecimalText::General(CKZARN_WizardDlg::FrameRateFromCode(code), WizardAppLink::DecimalChar());
    UpdateOkButton();
}

void CKZARN_ExifInputDlg::OnSelChangeShutterAngle()
{
    const int code = SelectedData(Combo(kShutterAngleComboId));
    values_.shutterAngleCode = code;
    // A list choice clears any typed angle to the no-value mark, and the texts are reset as for
    // the frame rate.
    values_.typedShutterAngle = ExifInputValues::kNoTypedShutterAngle;
    committedShutterAngle_ = lastShutterAngle_ =
        DecimalText::General(CKZARN_WizardDlg::ShutterAngleFromCode(code), WizardAppLink::DecimalChar());
    UpdateOkButton();
}

void CKZARN_ExifInputDlg::OnSelChangeAperture()
{
    const int code = SelectedData(Combo(kApertureComboId));
    values_.apertureIndex = code;
    CKZARN_WizardDlg::SetCineSetting(4, code);
    // Only the shutter time and aperture handlers store the choice as a remembered setting.
    if (cineMode == 0)
        UpdateOkButton();
    else
        UpdateOkButtonTyped();
}

void CKZARN_ExifInputDlg::EditUpdate(QComboBox* combo, std::size_t maxLength, std::string& lastValid,
                                     const char* fallback)
{
    // A typed or pasted "." or "," is the decimal mark: it shows as the application's decimal
    // character before the text is checked.
    const std::string typed = combo->currentText().toStdString();
    const std::string text = DecimalText::WithTypedMarks(typed, WizardAppLink::DecimalChar());
    if (IsValidDecimalText(text, static_cast<int>(maxLength))) {
        if (text != typed) {
            const int cursor = combo->lineEdit()->cursorPosition();
            combo->setEditText(QString::fromStdString(text));
            combo->lineEdit()->setCursorPosition(cursor);
        }
        // Valid text becomes the fallback for the next invalid edit. If conversion changed the
        // text, the cursor is put back where it was, so typing continues in place.
        lastValid = text;
        UpdateOkButtonTyped();
        return;
    }
    // Invalid text is replaced by the last valid text, or by the fixed default when there is none,
    // and the cursor goes to the end.
    const std::string back = lastValid.empty() ? std::string(fallback) : lastValid;
    combo->setEditText(QString::fromStdString(back));
    combo->lineEdit()->setCursorPosition(static_cast<int>(back.size()));
}

void CKZARN_ExifInputDlg::OnEditUpdateFrameRate()
{
    EditUpdate(Combo(kFrameRateComboId), kFrameRateMaxLength, lastFrameRate_, "24.000");
}

void CKZARN_ExifInputDlg::OnEditUpdateShutterAngle()
{
    EditUpdate(Combo(kShutterAngleComboId), kShutterAngleMaxLength, lastShutterAngle_, "180.000");
}

void CKZARN_ExifInputDlg::KillFocus(QComboBox* combo, double upper, std::string& committed,
                                    std::string& lastValid, double* typed)
{
    const std::string text = combo->currentText().toStdString();
    double value = 0.0;
    // The whole text is read with the application's decimal character; a text that is not a number
    // is refused like one out of range, never read as 0 or as its leading digits.
    const bool number = DecimalText::Parse(text, text.size(), WizardAppLink::DecimalChar(), &value);
    // Values below 0.001 or above the limit put back the last committed text and leave values_
    // unchanged. For example, an angle of 400 is refused against the limit of 360, while "29.97"
    // is committed as "29.970".
    if (!number || value < 0.001 || value > upper) {
        combo->setEditText(QString::fromStdString(committed));
        return;
    }
    *typed = value;
    // Three decimals ("%4.3f" of a frame rate, "%3.3f" of an angle: the widths never pad), with the
    // decimal character the text was read with.
    committed = DecimalText::Fixed(value, 3, WizardAppLink::DecimalChar());
    lastValid = committed;
    combo->setEditText(QString::fromStdString(committed));
    UpdateOkButtonTyped();
}

void CKZARN_ExifInputDlg::OnKillFocusFrameRate()
{
    KillFocus(Combo(kFrameRateComboId), 9999.999, committedFrameRate_, lastFrameRate_,
              &values_.typedFrameRate);
}

void CKZARN_ExifInputDlg::OnKillFocusShutterAngle()
{
    KillFocus(Combo(kShutterAngleComboId), 360.0, committedShutterAngle_, lastShutterAngle_,
              &values_.typedShutterAngle);
}

void CKZARN_ExifInputDlg::UpdateOkButton()
{
    bool enable = values_.iso != -1;
    if (cineMode == 0)
        enable = enable && values_.shutterIndex != -1 && values_.apertureIndex != -1;
    else
        enable = enable && values_.frameRateCode != -1 && values_.shutterAngleCode != -1 && values_.apertureIndex != -1;
    ok_->setEnabled(enable);
}

void CKZARN_ExifInputDlg::UpdateOkButtonTyped()
{
    // A typed frame rate of 0.0 and the shutter angle's no-value mark both mean that nothing has
    // been committed yet.
    ok_->setEnabled(values_.iso != -1 && values_.typedFrameRate != 0.0 &&
                    values_.typedShutterAngle != ExifInputValues::kNoTypedShutterAngle && values_.apertureIndex != -1);
}

bool CKZARN_ExifInputDlg::eventFilter(QObject* watched, QEvent* event)
{
    // Losing focus in either editable combo commits its text. The event is still passed on to the
    // base class, so the field handles the focus change as usual.
    if (event->type() == QEvent::FocusOut) {
        if (watched == Combo(kFrameRateComboId)->lineEdit())
            OnKillFocusFrameRate();
        else if (watched == Combo(kShutterAngleComboId)->lineEdit())
            OnKillFocusShutterAngle();
    }
    return QDialog::eventFilter(watched, event);
}
