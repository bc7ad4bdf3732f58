#include "tests/support/switch/SimulatedManualSession.h"

#include "core/CSplashWnd.h"
#include "ui/controls/CCustomEdit.h"
#include "ui/controls/CKZARN_OpenProfileDlg.h"
#include "ui/main/CKZARN_MainDlg.h"
#include "ui/main/CKZARN_MainProfileForm.h"
#include "ui/main/CKZARN_SelModeDlg.h"
#include "ui/views/CKZARN_DataListCtrl.h"
#include "ui/views/CKZARN_ManualDataForm.h"
#include "ui/views/CKZARN_ManualDlg.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>

namespace {

// The DRP column of the manual-entry grid.
constexpr int kDrpColumn = 4;

// One key as a keyboard sends it: the press with the character it types, then the release.
void Key(QWidget* target, int key, const QString& text)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &release);
}

int KeyOf(char c)
{
    if (c >= '0' && c <= '9')
        return Qt::Key_0 + (c - '0');
    switch (c) {
    case '.': return Qt::Key_Period;
    case ',': return Qt::Key_Comma;
    case '-': return Qt::Key_Minus;
    case '+': return Qt::Key_Plus;
    default: return Qt::Key_unknown;
    }
}

} // namespace

std::unique_ptr<SimulatedManualSession> SimulatedManualSession::FromEnvironment()
{
    return MadeFromEnvironment<SimulatedManualSession>(kTypedVariable, kNameVariable);
}

SimulatedManualSession::SimulatedManualSession(std::string typed, std::string resultName, std::string screenshotFolder)
    : SimulatedSession("manual entry", std::move(resultName), std::move(screenshotFolder)), typed_(std::move(typed))
{
}

SimulatedManualSession::~SimulatedManualSession() = default;

// At most one action per look, so every window has drawn itself before it is kept and the next
// press comes.
void SimulatedManualSession::Step(CKZARN_MainDlg* main, CKZARN_MainProfileForm* page, QWidget* modal)
{
    switch (stage_) {
    case Stage::ProfilePage:
        // Once the meter's slots are listed, so the meter's first read-out is over, and the splash
        // window is gone: while it shows, the first key press only removes it.
        if (!ProfilePageReady(main, page, modal) || CSplashWnd::IsSplashShown())
            return;
        Press(page->FindControl(CKZARN_MainProfileForm::IDC_NEW));
        stage_ = Stage::Choice;
        return;
    case Stage::Choice: {
        auto* choice = qobject_cast<CKZARN_SelModeDlg*>(modal);
        if (choice == nullptr || choice->Row() == nullptr)
            return;
        // The way whose result is 2: a profile typed by hand.
        const CKZARN_SelModeDlg::ChoiceRow& row = *choice->Row();
        const int id = row.result1038 == 2 ? 1038 : row.result1039 == 2 ? 1039 : row.result1040 == 2 ? 1040 : 0;
        if (id == 0)
            return Fail("the choice offers no manual entry");
        Press(choice->FindControl(id));
        stage_ = Stage::Typing;
        return;
    }
    case Stage::Typing: {
        auto* manual = qobject_cast<CKZARN_ManualDlg*>(modal);
        if (manual == nullptr || !manual->isVisible())
            return;
        CKZARN_DataListCtrl* grid = manual->DataForm()->Grid();
        grid->selectRow(0);
        grid->m_nCurColumn = kDrpColumn;
        grid->setFocus();
        Key(grid, Qt::Key_F2, QString());
        if (!grid->IsEditing())
            return Fail("F2 opened no cell");
        CCustomEdit& cell = grid->Editor();
        cell.selectAll();
        for (const char c : typed_)
            Key(&cell, KeyOf(c), QString(QLatin1Char(c)));
        Say("manual entry cell after typing: " + cell.text().toStdString());
        Keep(manual, "manual-entry-typed");
        Key(&cell, Qt::Key_Return, QStringLiteral("\r"));
        Say("manual entry cell after Enter: " + grid->GetItemText(0, kDrpColumn));
        Keep(manual, "manual-entry-entered");
        Press(manual->SaveButton());
        stage_ = Stage::Chooser;
        return;
    }
    case Stage::Chooser: {
        CKZARN_OpenProfileDlg* chooser = ChooserWithResultName(modal);
        if (chooser == nullptr)
            return;
        Press(chooser->FindControl(CKZARN_OpenProfileDlg::kOkId));
        stage_ = Stage::Saved;
        return;
    }
    case Stage::Saved: {
        std::string pc;
        if (!ResultListed(main, page, modal, &pc))
            return;
        Say("pc list after the manual entry: " + pc);
        Finish();
        main->close();
        return;
    }
    }
}
