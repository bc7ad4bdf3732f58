/*
 * Runs one scripted session. Start calls the subclass's Prepare, then a 100 ms timer calls Look
 * until Finish sets finished_ and stops it. Look finds the live main window and hands it, its
 * profile page and the active modal widget to the subclass's Step. The other members are the tools
 * a Step uses: queued presses, checks on the page and the PC list, the chooser's name field filled
 * with the result name, numbered screenshots and the lines on the error stream.
 */
#include "tests/support/switch/SimulatedSession.h"

#include "ui/controls/CKZARN_OpenProfileDlg.h"
#include "ui/controls/CKZARN_ProfileListCtrl.h"
#include "ui/main/CKZARN_MainDlg.h"
#include "ui/main/CKZARN_MainProfileForm.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMetaObject>
#include <QTimer>

#include <cstdio>

namespace {

// The list's names, joined with commas.
std::string Joined(const CKZARN_ProfileListCtrl* list)
{
    // Items are joined with commas and no trailing one: "a" and "b" give "a,b"; an empty list
    // gives an empty string.
    std::string text;
    for (int i = 0; i < list->GetItemCount(); ++i) {
        if (i > 0)
            text += ",";
        text += list->GetItemText(i);
    }
    return text;
}

} // namespace

SimulatedSession::SimulatedSession(std::string session, std::string resultName, std::string screenshotFolder)
    : session_(std::move(session)), resultName_(std::move(resultName)), screenshotFolder_(std::move(screenshotFolder))
{
}

SimulatedSession::~SimulatedSession() = default;

void SimulatedSession::Start()
{
    // Prepare runs before the timer exists, so the first look already sees its setup; Start must
    // also come before any Finish, which stops timer_.
    Prepare();
    timer_ = std::make_unique<QTimer>();
    QObject::connect(timer_.get(), &QTimer::timeout, [this] {
        // Checked as well as the stopped timer, so no step follows Finish.
        if (!finished_)
            Look();
    });
    timer_->start(100);
}

void SimulatedSession::Say(const std::string& line)
{
    std::fprintf(stderr, "zarndesk: %s\n", line.c_str());
    std::fflush(stderr);
}

void SimulatedSession::Look()
{
    CKZARN_MainDlg* main = nullptr;
    // The first main window not yet destroyed; while there is none, this tick takes no step and
    // the session simply waits.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<CKZARN_MainDlg*>(widget); window != nullptr && !window->IsDestroyed()) {
            main = window;
            break;
        }
    }
    if (main == nullptr)
        return;
    CKZARN_MainProfileForm* page = main->ProfileForm();
    Step(main, page, QApplication::activeModalWidget());
}

void SimulatedSession::Press(QWidget* button)
{
    // A widget that is not a button, or null, casts to null and the press is dropped without a
    // word; the sessions still move to their next stage.
    auto* pressable = qobject_cast<QAbstractButton*>(button);
    if (pressable != nullptr)
        QMetaObject::invokeMethod(pressable, &QAbstractButton::click, Qt::QueuedConnection);
}

bool SimulatedSession::ProfilePageReady(const CKZARN_MainDlg* main, const CKZARN_MainProfileForm* page,
                                        const QWidget* modal)
{
    // A modal that is the main window itself counts as nothing in front.
    return page != nullptr && page->isVisible() && page->MeterList()->GetItemCount() != 0 &&
           (modal == nullptr || modal == main);
}

CKZARN_OpenProfileDlg* SimulatedSession::ChooserWithResultName(QWidget* modal)
{
    auto* chooser = qobject_cast<CKZARN_OpenProfileDlg*>(modal);
    if (chooser == nullptr)
        return nullptr;
    auto* name = qobject_cast<QLineEdit*>(chooser->FindControl(CKZARN_OpenProfileDlg::kNameEditId));
    if (name == nullptr) {
        Fail("the profile chooser has no name field");
        return nullptr;
    }
    // Filled before the chooser is returned, so the OK the session presses next saves under
    // resultName_.
    name->setText(QString::fromStdString(resultName_));
    return chooser;
}

bool SimulatedSession::ResultListed(const CKZARN_MainDlg* main, const CKZARN_MainProfileForm* page,
                                    const QWidget* modal, std::string* pc) const
{
    if (modal != nullptr && modal != main)
        return false;
    // The page refreshes its list when it hears of the saved profile.
    *pc = Joined(page->PcList());
    // Both sides are wrapped in commas so only whole names match: ",a,Simulated,b," holds
    // ",Simulated," but not ",Sim,".
    return ("," + *pc + ",").find("," + resultName_ + ",") != std::string::npos;
}

void SimulatedSession::Keep(QWidget* window, const std::string& name)
{
    if (screenshotFolder_.empty())
        return;
    char number[16];
    // The counter goes up before it is formatted: the first shot is "01-", the tenth "10-", the
    // hundredth takes three digits; e.g. "<folder>/01-manual-entry-typed.png".
    std::snprintf(number, sizeof number, "%02d-", ++shots_);
    const std::string path = screenshotFolder_ + "/" + number + name + ".png";
    // The file format follows the ".png" suffix; a failed write is reported, not treated as a
    // session failure.
    if (window->grab().save(QString::fromStdString(path)))
        Say("screenshot: " + path);
    else
        Say("screenshot not written: " + path);
}

void SimulatedSession::Fail(const std::string& why)
{
    // E.g. "manual entry session failed: F2 opened no cell" after the "zarndesk: " prefix.
    Say(session_ + " session failed: " + why);
    Finish();
}

void SimulatedSession::Finish()
{
    finished_ = true;
    timer_->stop();
}
