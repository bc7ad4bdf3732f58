// The simulator's headers come before any Qt header: one of their members is named like a Qt keyword.
#include "tests/support/switch/SimulatedMeterSwitch.h"

#include "tests/support/FakeUsbSysfs.h"
#include "tests/support/ManualClock.h"
#include "tests/support/MeterSimulator.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/SimHidDeviceSystem.h"
#include "tests/support/SimMeterLinkFactory.h"
#include "tests/support/SimRegisterMeter.h"
#include "tests/support/SimT310Mode.h"
#include "tests/support/SimT310SerialLink.h"
#include "tests/support/SimulatedLineWaiter.h"
#include "tests/support/switch/SimulatedBackupSession.h"
#include "tests/support/switch/SimulatedCloseOnInput.h"
#include "tests/support/switch/SimulatedWizardSession.h"
#include "tests/support/switch/SimulatedManualSession.h"

#include "meter/CKZARN_LMCtrl.h"
#include "platform/PosixSerialDeviceSystem.h"
#include "platform/qt/QtMessageSink.h"
#include "ui/controls/CKZARN_ProfileListCtrl.h"
#include "ui/main/CKZARN_MainDlg.h"
#include "ui/main/CKZARN_MainProfileForm.h"
#include "ui/meter/CKZARN_ProgressDlg.h"
#include "ui/meter/CZarnManager.h"

#include <QAbstractButton>

#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {

// Names joined with commas and no trailing one: items "a" and "b" give "a,b"; an empty list gives
// an empty string.
std::string Joined(const CKZARN_ProfileListCtrl* list)
{
    std::string text;
    for (int i = 0; i < list->GetItemCount(); ++i) {
        if (i > 0) text += ",";
        text += list->GetItemText(i);
    }
    return text;
}

void Say(const std::string& line)
{
    // Flushed at once, so each line is on the error stream before the next step runs.
    std::fprintf(stderr, "zarndesk: %s\n", line.c_str());
    std::fflush(stderr);
}

CKZARN_MainProfileForm* FindProfilePage()
{
    // The first main window not yet destroyed; null while none is up, and also when that window
    // has no profile form yet.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<CKZARN_MainDlg*>(widget); window != nullptr && !window->IsDestroyed()) {
            return window->ProfileForm();
        }
    }
    return nullptr;
}

// Owns the simulated devices for one meter family, the facade built on them, and the timers and
// sessions that drive the program through its windows.
class Switch final : public SimulatedMeterSwitch {
public:
    explicit Switch(std::string family) : family_(std::move(family)) {}
    ~Switch() override
    {
        // The facade's worker uses the links below: it is ended first.
        CZarnManager::DestroyInstance();
        // Released here, right after the facade, and not in member order after the sessions and
        // timers.
        t310Link_.reset();
    }

    bool Install() override
    {
        // The fake sysfs tree lives under "sys" and the device nodes under "dev" of the scratch
        // folder; both must exist before anything is built on them.
        std::filesystem::create_directories(scratch_.File("sys"));
        std::filesystem::create_directories(scratch_.File("dev"));
        sysfs_ = std::make_unique<FakeUsbSysfs>(scratch_.File("sys"));
        if (family_ == "T-310") {
            t310_ = std::make_unique<MeterSimulator>(std::make_unique<SimT310Mode>());
            t310Link_ = std::make_unique<SimT310SerialLink>(*t310_, waiter_, *sysfs_, scratch_.File("dev"));
            // A serial link that did not come up makes Install fail before any facade is created.
            if (!t310Link_->IsReady()) return false;
        } else if (family_ == "T-140") {
            hid_.AddMeter("/sim/t140", 0x1F3C, 0x7002, SimRegisterMeter::T140(0x11));
        } else {
            hid_.AddMeter("/sim/t520", 0x1F3C, 0x7004, SimRegisterMeter::T520());
        }
        // The factory sees both device systems, so the facade finds the meter however it is
        // attached; the facade gets workerClock_ for its sleeps.
        auto links = std::make_unique<SimMeterLinkFactory>(hid_, serial_, sysfs_->Root(), scratch_.File("dev"));
        return CZarnManager::CreateInstance(
                   std::make_unique<CKZARN_LMCtrl>(QtMessageSink::Instance(), std::move(links), &workerClock_)) != nullptr;
    }

    void StartSession() override
    {
        wizard_ = SimulatedWizardSession::FromEnvironment();
        // Each session runs on its own when its variable is set; they are started before the send
        // check, so they run without ZARN_SIMULATED_SEND too.
        if (wizard_ != nullptr) wizard_->Start();
        manual_ = SimulatedManualSession::FromEnvironment();
        if (manual_ != nullptr) manual_->Start();
        backup_ = SimulatedBackupSession::FromEnvironment();
        if (backup_ != nullptr) backup_->Start();
        closer_ = SimulatedCloseOnInput::FromEnvironment();
        const char* name = std::getenv(kSendVariable);
        if (name == nullptr || *name == '\0') return;
        send_ = name;
        timer_ = std::make_unique<QTimer>();
        QObject::connect(timer_.get(), &QTimer::timeout, [this] { Step(); });
        // Polls every 100 ms until the page is ready; Step stops it after its single run.
        timer_->start(100);
        // The user's part in the session: the progress dialog's OK once a meter command has ended.
        okPresser_ = std::make_unique<QTimer>();
        QObject::connect(okPresser_.get(), &QTimer::timeout, [] {
            auto* progress = qobject_cast<CKZARN_ProgressDlg*>(QApplication::activeModalWidget());
            if (progress == nullptr) return;
            auto* ok = qobject_cast<QAbstractButton*>(progress->FindControl(CKZARN_ProgressDlg::kOkButtonId));
            // Clicked directly here, not queued; only when the progress dialog is the active modal
            // and its OK is visible and enabled. This timer runs for as long as the switch exists.
            if (ok != nullptr && ok->isVisible() && ok->isEnabled()) ok->click();
        });
        okPresser_->start(100);
    }

private:
    // One look at the page: the session goes on once the meter's slots are listed.
    void Step()
    {
        CKZARN_MainProfileForm* page = FindProfilePage();
        QWidget* modal = QApplication::activeModalWidget();
        // Waits until both lists are filled and no window other than the page's own window is
        // modal in front.
        if (page == nullptr || page->SendList()->GetItemCount() == 0 || page->MeterList()->GetItemCount() == 0 ||
            (modal != nullptr && modal != page->window())) {
            return;
        }
        // Stopped before anything else: the handlers below may run nested event loops, in which a
        // running timer would call Step again.
        timer_->stop();
        Say("pc list: " + Joined(page->PcList()));
        Say("meter list: " + Joined(page->MeterList()));
        CKZARN_ProfileListCtrl* pc = page->PcList();
        for (int i = 0; i < pc->GetItemCount(); ++i) {
            // Each PC item gets whether its name equals send_ for both flags, so only matching
            // items end up chosen; with no match, none is.
            pc->SelectItem(i, pc->GetItemText(i) == send_, pc->GetItemText(i) == send_);
        }
        page->SendList()->DeselectAll();
        // Slot 1 is item 0; the earlier selection is cleared first so only that slot takes the
        // profile.
        page->SendList()->SelectItem(0, true, true);
        page->OnBnClickedAssign();
        // Assigning comes before sending, so the transmission carries the profile just put into
        // slot 1.
        page->OnBnClickedTx();
        Say("meter list after sending: " + Joined(page->MeterList()));
    }

    std::string family_;
    std::string send_;
    ScratchFolder scratch_;
    // The worker's sleeps (settling, busy waits) cost no real time; its idle waits between polls do.
    ManualClock workerClock_;
    // Shared by the line waiter and the serial device system; declared before them because members
    // are built in declaration order and both are constructed from it.
    ManualClock serialClock_;
    SimulatedLineWaiter waiter_{serialClock_};
    PosixSerialDeviceSystem serial_{serialClock_, waiter_};
    SimHidDeviceSystem hid_;
    // Made in Install, since its root is a path inside scratch_.
    std::unique_ptr<FakeUsbSysfs> sysfs_;
    std::unique_ptr<MeterSimulator> t310_;
    std::unique_ptr<SimT310SerialLink> t310Link_;
    std::unique_ptr<QTimer> timer_;
    std::unique_ptr<QTimer> okPresser_;
    std::unique_ptr<SimulatedWizardSession> wizard_;
    std::unique_ptr<SimulatedManualSession> manual_;
    std::unique_ptr<SimulatedBackupSession> backup_;
    std::unique_ptr<SimulatedCloseOnInput> closer_;
};

} // namespace

std::unique_ptr<SimulatedMeterSwitch> SimulatedMeterSwitch::FromEnvironment()
{
    const char* value = std::getenv(kVariable);
    // Unset or empty gives null without a message; a name such as "T-520" (no "D") is reported and
    // also gives null.
    if (value == nullptr || *value == '\0') return nullptr;
    const std::string family = value;
    if (family != "T-310" && family != "T-140" && family != "T-520D") {
        std::fprintf(stderr, "Zarndesk: %s names no meter family (T-310, T-140 or T-520D): %s\n", kVariable, value);
        return nullptr;
    }
    return std::make_unique<Switch>(family);
}
