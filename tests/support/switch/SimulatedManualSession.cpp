#include "tests/support/switch/SimulatedManualSession.h"

#include "core/CSplashWnd.h"
#include "ui/controls/CCustomEdit.h"
#include "ui/controls/CKZARN_OpenProfileDlg.h"
#include "ui/controls/CKZARN_ProfileListCtrl.h"
#include "ui/main/CKZARN_MainDlg.h"
#include "ui/main/CKZARN_MainProfileForm.h"
#include "ui/main/CKZARN_SelModeDlg.h"
#include "ui/views/CKZARN_DataListCtrl.h"
#include "ui/views/CKZARN_ManualDataForm.h"
#include "ui/views/CKZARN_ManualDlg.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMetaObject>
#include <QPushButton>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

namespace {

// The DRP column of the manual-entry grid.
constexpr int kDrpColumn = 4;

void Say(const std::string& line)
{
    std::fprintf(stderr, "zarndesk: %s\n", line.c_str());
    std::fflush(stderr);
}

CKZARN_MainDlg* FindMainWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<CKZARN_MainDlg*>(widget); window != nullptr && !window->IsDestroyed())
            return window;
    }
    return nullptr;
}

std::string Joined(const CKZARN_ProfileListCtrl* list)
{
    std::string text;
    for (int i = 0; i < list->GetItemCount(); ++i) {
        if (i > 0)
            text += ",";
        text += list->GetItemText(i);
    }
    return text;
}

// A press as the user makes it, delivered once the current event has been handled: a press that
// opens a modal window must not run its event loop inside the session's timer.
void Press(QWidget* button)
{
    auto* pressable = qobject_cast<QAbstractButton*>(button);
    if (pressable != nullptr)
        QMetaObject::invokeMethod(pressable, &QAbstractButton::click, Qt::QueuedConnection);
}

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
    const char* typed = std::getenv(kTypedVariable);
    if (typed == nullptr || *typed == '\0')
        return nullptr;
    const char* name = std::getenv(kNameVariable);
    const char* shots = std::getenv(kScreenshotVariable);
    return std::make_unique<SimulatedManualSession>(typed, name != nullptr && *name != '\0' ? name : "Simulated",
                                                    shots != nullptr ? shots : "");
}

SimulatedManualSession::SimulatedManualSession(std::string typed, std::string resultName, std::string screenshotFolder)
    : typed_(std::move(typed)), resultName_(std::move(resultName)), screenshotFolder_(std::move(screenshotFolder))
{
}

SimulatedManualSession::~SimulatedManualSession() = default;

void SimulatedManualSession::Start()
{
    timer_ = std::make_unique<QTimer>();
    QObject::connect(timer_.get(), &QTimer::timeout, [this] { Step(); });
    timer_->start(100);
}

void SimulatedManualSession::Keep(QWidget* window, const std::string& name)
{
    if (screenshotFolder_.empty())
        return;
    char number[16];
    std::snprintf(number, sizeof number, "%02d-", ++shots_);
    const std::string path = screenshotFolder_ + "/" + number + name + ".png";
    if (window->grab().save(QString::fromStdString(path)))
        Say("screenshot: " + path);
    else
        Say("screenshot not written: " + path);
}

void SimulatedManualSession::Fail(const std::string& why)
{
    Say("manual entry session failed: " + why);
    timer_->stop();
    stage_ = Stage::Done;
}

// One look at the screen; at most one action per look, so every window has drawn itself before
// it is kept and the next press comes.
void SimulatedManualSession::Step()
{
    CKZARN_MainDlg* main = FindMainWindow();
    if (main == nullptr)
        return;
    CKZARN_MainProfileForm* page = main->ProfileForm();
    QWidget* modal = QApplication::activeModalWidget();
    switch (stage_) {
    case Stage::ProfilePage:
        // Once the meter's slots are listed, so the meter's first read-out is over, and the splash
        // window is gone: while it shows, the first key press only removes it.
        if (page == nullptr || !page->isVisible() || page->MeterList()->GetItemCount() == 0 ||
            (modal != nullptr && modal != main) || CSplashWnd::IsSplashShown())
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
        auto* chooser = qobject_cast<CKZARN_OpenProfileDlg*>(modal);
        if (chooser == nullptr)
            return;
        auto* name = qobject_cast<QLineEdit*>(chooser->FindControl(CKZARN_OpenProfileDlg::kNameEditId));
        if (name == nullptr)
            return Fail("the profile chooser has no name field");
        name->setText(QString::fromStdString(resultName_));
        Press(chooser->FindControl(CKZARN_OpenProfileDlg::kOkId));
        stage_ = Stage::Saved;
        return;
    }
    case Stage::Saved: {
        if (modal != nullptr && modal != main)
            return;
        // The page refreshes its list when it hears of the saved profile.
        const std::string pc = Joined(page->PcList());
        if (("," + pc + ",").find("," + resultName_ + ",") == std::string::npos)
            return;
        Say("pc list after the manual entry: " + pc);
        stage_ = Stage::Done;
        timer_->stop();
        main->close();
        return;
    }
    case Stage::Done:
        return;
    }
}
