#include "tests/support/switch/SimulatedBackupSession.h"

#include "core/CSplashWnd.h"
#include "ui/main/CKZARN_MainDlg.h"
#include "ui/main/CKZARN_ProfileWindows.h"
#include "ui/meter/CKZARN_ProgressDlg.h"

#include <QAbstractButton>
#include <QAction>
#include <QMenu>
#include <QMetaObject>

#include <cstdlib>

std::unique_ptr<SimulatedBackupSession> SimulatedBackupSession::FromEnvironment()
{
    const char* file = std::getenv(kFileVariable);
    if (file == nullptr || *file == '\0')
        return nullptr;
    return std::make_unique<SimulatedBackupSession>(file);
}

SimulatedBackupSession::SimulatedBackupSession(std::string file)
    : SimulatedSession("backup", std::string(), std::string()), file_(std::move(file))
{
}

SimulatedBackupSession::~SimulatedBackupSession() = default;

// The save dialog answers with the file once; a second question (the command asks again after a
// name it does not take) is cancelled.
void SimulatedBackupSession::Prepare()
{
    CKZARN_ProfileWindows::Current().saveFile = [this, asked = false](const std::string&,
                                                                      const CKZARN_ProfileWindows::Filters&,
                                                                      const std::string&, const std::string&) mutable {
        if (asked)
            return std::string();
        asked = true;
        return file_;
    };
}

void SimulatedBackupSession::Step(CKZARN_MainDlg* main, CKZARN_MainProfileForm* page, QWidget* modal)
{
    switch (stage_) {
    case Stage::ProfilePage: {
        if (!ProfilePageReady(main, page, modal) || CSplashWnd::IsSplashShown())
            return;
        QAction* receive = main->FindMenuItem(CKZARN_MainDlg::ID_BACKUP_RECEIVE);
        if (receive == nullptr)
            return Fail("the menu has no backup command");
        // The menu is opened as a user opens it, which sets what it offers; the session waits
        // while the command is not offered.
        for (int i = 0; i < 4; ++i) {
            QMenu* popup = main->GetSubMenu(i);
            if (popup != nullptr && popup->actions().contains(receive))
                emit popup->aboutToShow();
        }
        if (!receive->isEnabled())
            return;
        // The main window's own handler runs first; this one learns that the command returned.
        QObject::connect(receive, &QAction::triggered, receive, [this] { over_ = true; });
        // Chosen as from the menu, once the current event is handled: the command's dialogs run
        // their own event loops.
        QMetaObject::invokeMethod(receive, &QAction::trigger, Qt::QueuedConnection);
        stage_ = Stage::Command;
        return;
    }
    case Stage::Command:
        if (auto* progress = qobject_cast<CKZARN_ProgressDlg*>(modal); progress != nullptr) {
            auto* ok = qobject_cast<QAbstractButton*>(progress->FindControl(CKZARN_ProgressDlg::kOkButtonId));
            if (ok != nullptr && ok->isVisible() && ok->isEnabled())
                Press(ok);
            return;
        }
        if (!over_ || (modal != nullptr && modal != main))
            return;
        Say("backup command over");
        Finish();
        main->close();
        return;
    }
}
