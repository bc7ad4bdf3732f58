// The meter-readings page: choices stored into the settings block, typed frame rates and shutter
// angles committed within their bounds, notifications ignored while the page is hidden, the cine
// rows hidden for normal readings, and the ISO list's marks of stored results.
#include "tests/ui/wizard/WizardRig.h"
#include "tests/ui/wizard/CommaLocale.h"
#include "core/CKZARN_Common.h"
#include "profilelib/ZarnLibString.h"
#include "profilelib/ZarnLib_ProfileFile.h"
#include "ui/controls/CCustomEdit.h"
#include "ui/wizard/CKZARN_WizArea7MeasureForm.h"
#include "ui/wizard/WizardData.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace wizardtest;

namespace {

// Opens the wizard in mode 0 and takes its readings page. dynamic_cast yields null if that page is
// of another type, which the first test asserts against.
struct MeasureRig {
    MeasureRig()
    {
        rig.Open(0);
        page = dynamic_cast<CKZARN_WizArea7MeasureForm*>(rig.wizard->Page(WizardPageFactory::kReadings));
    }
    QComboBox* Combo(int id) const { return page->Combo(id); }
    // Qt emits activated only for user interaction, so the rig emits it itself after selecting the
    // entry with the given data, so that the page's handler runs.
    void Choose(int id, int data)
    {
        QComboBox* combo = Combo(id);
        combo->setCurrentIndex(combo->findData(data));
        emit combo->activated(combo->currentIndex());
    }
    // Types a text as the user would (each change checked) and leaves the field.
    void Type(int id, const std::string& text, void (CKZARN_WizArea7MeasureForm::*update)(),
              void (CKZARN_WizArea7MeasureForm::*leave)())
    {
        // Clears the edit and calls the update handler once, so the page starts from an empty
        // text.
        QLineEdit* edit = Combo(id)->lineEdit();
        edit->clear();
        (page->*update)();
        std::string typed;
        const char decimal = CCustomEdit::ApplicationDecimalChar();
        for (char c : text) {
            // Each key is appended to whatever the edit holds after the previous check, so an
            // undone key is simply lost. Example "12.5.1": the second "." is undone to "12.5",
            // then "1" gives "12.51". A '.' becomes the application's decimal character when one
            // is set.
            typed = edit->text().toStdString() + (c == '.' && decimal != 0 ? decimal : c);
            edit->setText(QString::fromStdString(typed));
            (page->*update)();
        }
        (page->*leave)();
    }
    // From step 0 (mode 0) to the readings.
    void ToReadings()
    {
        // In mode 0 a single Next goes from step 0 straight to step 2, the readings.
        rig.wizard->OnNext();
        ASSERT_EQ(rig.wizard->GetStep(), 2);
    }
    // Maps the application's decimal character back to '.', so the expected texts are the same
    // under any decimal character.
    std::string Shown(int id) const
    {
        std::string text = Combo(id)->currentText().toStdString();
        const char decimal = CCustomEdit::ApplicationDecimalChar();
        for (char& c : text)
            if (c == decimal)
                c = '.';
        return text;
    }

    WizardRig rig;
    CKZARN_WizArea7MeasureForm* page = nullptr;
};

} // namespace

TEST(CKZARN_WizArea7MeasureFormTest, ChoicesGoIntoTheSettingsOnlyWhileThePageIsShown)
{
    MeasureRig r;
    ASSERT_NE(r.page, nullptr);
    WizardData& d = r.rig.wizard->Data();
    ASSERT_EQ(r.rig.wizard->GetStep(), 0);
    // The page is hidden at step 0, so this choice leaves the stored ISO at 100.
    r.Choose(CKZARN_WizArea7MeasureForm::kIsoId, 400);
    EXPECT_EQ(d.isoSpeed, 100) << "hidden at step 0";
    r.rig.wizard->OnNext();
    ASSERT_EQ(r.rig.wizard->GetStep(), 2);
    // For normal readings the cine rows are hidden while the shutter rows stay shown.
    EXPECT_TRUE(r.Combo(CKZARN_WizArea7MeasureForm::kIlFrameRateId)->isHidden());
    EXPECT_FALSE(r.Combo(CKZARN_WizArea7MeasureForm::kIlShutterId)->isHidden());
    EXPECT_EQ(r.Combo(CKZARN_WizArea7MeasureForm::kIsoId)->currentData().toInt(), 100) << "Refresh shows the settings";

    // Each case picks the entry at the given position and checks that the field the member pointer
    // names receives that entry's data.
    struct Case {
        int id;
        int item;
        int WizardData::*field;
    } cases[] = {{CKZARN_WizArea7MeasureForm::kIsoId, 22, &WizardData::isoSpeed},
                 {CKZARN_WizArea7MeasureForm::kIlShutterId, 5, &WizardData::ilShutterIndex},
                 {CKZARN_WizArea7MeasureForm::kRlShutterId, 6, &WizardData::rlShutterIndex},
                 {CKZARN_WizArea7MeasureForm::kIlApertureId, 3, &WizardData::ilApertureIndex},
                 {CKZARN_WizArea7MeasureForm::kRlApertureId, 4, &WizardData::rlApertureIndex},
                 {CKZARN_WizArea7MeasureForm::kIlTenthsId, 3, &WizardData::ilTenths},
                 {CKZARN_WizArea7MeasureForm::kRlTenthsId, 7, &WizardData::rlTenths}};
    for (const Case& c : cases) {
        // Guards itemData, which needs an existing position.
        ASSERT_GT(r.Combo(c.id)->count(), c.item) << c.id;
        const int data = r.Combo(c.id)->itemData(c.item).toInt();
        r.Choose(c.id, data);
        EXPECT_EQ(d.*c.field, data) << c.id;
    }
}

TEST(CKZARN_WizArea7MeasureFormTest, TypedFrameRatesAndAnglesAreCommittedWithinTheirBounds)
{
    MeasureRig r;
    ASSERT_NO_FATAL_FAILURE(r.ToReadings());
    WizardData& d = r.rig.wizard->Data();
    using F = CKZARN_WizArea7MeasureForm;
    r.Type(F::kIlFrameRateId, "23.976", &F::OnEditUpdateIlFrameRate, &F::OnKillFocusIlFrameRate);
    EXPECT_DOUBLE_EQ(d.ilFrameRate, 23.976);
    EXPECT_EQ(r.Shown(F::kIlFrameRateId), "23.976");
    // Committing 0, which is below the bound, keeps both the earlier value and its text.
    r.Type(F::kIlFrameRateId, "0", &F::OnEditUpdateIlFrameRate, &F::OnKillFocusIlFrameRate);
    EXPECT_DOUBLE_EQ(d.ilFrameRate, 23.976) << "0 is below the bound";
    EXPECT_EQ(r.Shown(F::kIlFrameRateId), "23.976");
    // Undone while typing: a second decimal point, a fourth decimal, a leading zero.
    r.Type(F::kRlFrameRateId, "12.5.1", &F::OnEditUpdateRlFrameRate, &F::OnKillFocusRlFrameRate);
    EXPECT_DOUBLE_EQ(d.rlFrameRate, 12.51);
    r.Type(F::kRlFrameRateId, "1.2345", &F::OnEditUpdateRlFrameRate, &F::OnKillFocusRlFrameRate);
    EXPECT_DOUBLE_EQ(d.rlFrameRate, 1.234);

    // 360.5 is above the bound, so the angle keeps the 999.999 it held before.
    r.Type(F::kIlShutterAngleId, "360.5", &F::OnEditUpdateIlShutterAngle, &F::OnKillFocusIlShutterAngle);
    EXPECT_DOUBLE_EQ(d.ilShutterAngle, 999.999) << "360.5 is refused";
    r.Type(F::kIlShutterAngleId, "360", &F::OnEditUpdateIlShutterAngle, &F::OnKillFocusIlShutterAngle);
    EXPECT_DOUBLE_EQ(d.ilShutterAngle, 360.0);
    EXPECT_EQ(r.Shown(F::kIlShutterAngleId), "360.000");

    // Choosing from the list takes the code and drops the typed value.
    r.Choose(F::kIlFrameRateId, 24);
    EXPECT_EQ(d.ilFrameRateCode, 24);
    EXPECT_EQ(d.ilFrameRate, 0.0);
    r.Choose(F::kIlShutterAngleId, 180);
    EXPECT_EQ(d.ilShutterAngleCode, 180);
    EXPECT_EQ(d.ilShutterAngle, 999.999);
}

TEST(CKZARN_WizArea7MeasureFormTest, TheIsoListMarksStoredResultsOfTheLightSource)
{
    // The edited profile holds a table for ISO 200 under flash light only.
    WizardRig rig;
    ZarnLib_Profile stored;
    stored.SetVersion(2);
    stored.SetSubVersion(1);
    // A version 2.1 profile with one entry, saved under the name that the wizard then opens in
    // mode 1.
    ASSERT_EQ(0, stored.AddEntry(Condition(200, 1), ZarnLib_EntryKey(), ZarnLib_CnvPolyLine()));
    const std::string path = CKZARN_Common::GetProfilePath("Camera");
    const ZarnLibString file(path.c_str());
    ASSERT_EQ(0, SaveProfile(&file, &stored));
    CKZARN_WizardDlg& w = rig.Open(1, "Camera");
    auto* page = dynamic_cast<CKZARN_WizArea7MeasureForm*>(w.Page(WizardPageFactory::kReadings));
    ASSERT_NE(page, nullptr);
    QComboBox* iso = page->Combo(CKZARN_WizArea7MeasureForm::kIsoId);
    const int at200 = iso->findData(200), at100 = iso->findData(100);
    ASSERT_GE(at200, 0);
    // Refresh has to run after lightSource changes. ISO 200 carries an icon only under light
    // source 1, and ISO 100 never does.
    for (int light : {1, 0}) {
        SCOPED_TRACE(light);
        w.Data().lightSource = light;
        page->Refresh();
        EXPECT_EQ(!iso->itemIcon(at200).isNull(), light == 1);
        EXPECT_TRUE(iso->itemIcon(at100).isNull());
    }
}

TEST(CKZARN_WizArea7MeasureFormTest, UnderACommaLocaleTypedValuesKeepTheirFraction)
{
    CommaLocale locale;
    ZARN_REQUIRE_COMMA_LOCALE(locale);
    MeasureRig r;
    ASSERT_NO_FATAL_FAILURE(r.ToReadings());
    WizardData& d = r.rig.wizard->Data();
    using F = CKZARN_WizArea7MeasureForm;
    // Type writes the application's decimal character for '.', which here is the comma, as the
    // "47,952" shown below confirms.
    r.Type(F::kRlShutterAngleId, "172.8", &F::OnEditUpdateRlShutterAngle, &F::OnKillFocusRlShutterAngle);
    EXPECT_DOUBLE_EQ(d.rlShutterAngle, 172.8);
    r.Type(F::kIlFrameRateId, "47.952", &F::OnEditUpdateIlFrameRate, &F::OnKillFocusIlFrameRate);
    EXPECT_DOUBLE_EQ(d.ilFrameRate, 47.952);
    EXPECT_EQ(r.Combo(F::kIlFrameRateId)->currentText().toStdString(), "47,952");

    // Text after the number (a list entry's point, say) is no number: the committed value stays.
    r.Combo(F::kIlFrameRateId)->setEditText("29.97");
    r.page->OnKillFocusIlFrameRate();
    EXPECT_DOUBLE_EQ(d.ilFrameRate, 47.952);
    EXPECT_EQ(r.Combo(F::kIlFrameRateId)->currentText().toStdString(), "47,952");
}

// A "." or "," typed key by key into a frame rate or a shutter angle is the decimal mark, whichever
// the application's decimal character is; a second mark is undone as typed.
TEST(CKZARN_WizArea7MeasureFormTest, EitherDecimalMarkTypedIsTheDecimalCharacter)
{
    using F = CKZARN_WizArea7MeasureForm;
    for (const char decimal : {'.', ','}) {
        SCOPED_TRACE(std::string("decimal ") + decimal);
        std::unique_ptr<CommaLocale> comma;
        // The ',' pass takes its decimal character from the comma locale. The '.' pass sets both
        // decimal settings directly.
        if (decimal == ',') {
            comma = std::make_unique<CommaLocale>();
            ZARN_REQUIRE_COMMA_LOCALE(*comma);
        } else {
            CCustomEdit::SetApplicationDecimalChar('.');
            WizardAppLink::SetDecimalChar('.');
        }
        MeasureRig r;
        ASSERT_NO_FATAL_FAILURE(r.ToReadings());
        WizardData& d = r.rig.wizard->Data();
        // Selects everything first so the keys replace the field's text, then types real key
        // events.
        const auto type = [&r](int id, const char* text) {
            QLineEdit* edit = r.Combo(id)->lineEdit();
            edit->selectAll();
            QTest::keyClicks(edit, QString::fromLatin1(text));
            return edit->text().toStdString();
        };
        const std::string mark(1, decimal);
        EXPECT_EQ(type(F::kIlFrameRateId, "23,976"), "23" + mark + "976");
        r.page->OnKillFocusIlFrameRate();
        EXPECT_DOUBLE_EQ(d.ilFrameRate, 23.976);
        EXPECT_EQ(type(F::kRlFrameRateId, "47.952"), "47" + mark + "952");
        r.page->OnKillFocusRlFrameRate();
        EXPECT_DOUBLE_EQ(d.rlFrameRate, 47.952);
        // The trailing "," is a second mark and is undone, leaving 172.8.
        EXPECT_EQ(type(F::kIlShutterAngleId, "172.8,"), "172" + mark + "8");
        r.page->OnKillFocusIlShutterAngle();
        EXPECT_DOUBLE_EQ(d.ilShutterAngle, 172.8);
        // "1,5.5": the first mark stays, the second is undone, and the last "5" is appended,
        // giving 1.55.
        EXPECT_EQ(type(F::kRlShutterAngleId, "1,5.5"), "1" + mark + "55");
        r.page->OnKillFocusRlShutterAngle();
        EXPECT_DOUBLE_EQ(d.rlShutterAngle, 1.55);
        // Drops the locale and clears both decimal settings, so the next pass and later tests
        // start without them.
        comma.reset();
        CCustomEdit::SetApplicationDecimalChar(0);
        WizardAppLink::SetDecimalChar(0);
    }
}
