/*
 * Runs one instance of the program. InitInstance shows or hides the splash, sets the locale, loads
 * the theme, settings and texts, and takes a single-instance lock; a second instance shows a
 * message and asks the first, over the activation channel, to raise its window. The owning
 * instance makes the main window from parts_ and runs it modally, and Run then calls ExitInstance,
 * which saves the user settings only under the owned lock. External programs start through
 * launcher_, and its end notice comes back as WM_ZARN_LAUNCH_DONE to WindowProc, which hands it to
 * the main window.
 */
#include "core/CKestrinZarnApp.h"

#include "core/CKZARN_Common.h"
#include "core/CSplashWnd.h"
#include "core/LaunchTrackingStarter.h"
#include "core/StartupTrace.h"
#include "core/ZarnAppParts.h"
#include "core/ZarnSettingsFiles.h"
#include "core/util/CIniFile.h"
#include "core/util/CLangTable.h"
#include "core/util/CThemeApi.h"
#include "platform/AtomicFileWriter.h"
#include "platform/PromptService.h"
#include "platform/qt/InstanceActivationChannel.h"
#include "platform/qt/QtMessageSink.h"

#include <QObject>
#include <QWidget>

#include <cerrno>
#include <clocale>
#include <cstdio>

namespace {
// Set by each constructor and cleared by a destructor only while it still points at that object;
// GetApp returns it, null before any construction.
CKestrinZarnApp* g_app = nullptr;
// How long a second instance waits for the first one to take its activation request.
constexpr int kActivationTimeoutMs = 3000;

// Letters compare without case, other bytes exactly, and both strings must end together: "embed"
// against "Embedding" is false because b[5] is not '\0'.
bool EqualsNoCase(const std::string& a, const char* b)
{
    std::size_t i = 0;
    for (; i < a.size() && b[i] != '\0'; ++i) {
        char ca = a[i];
        char cb = b[i];
        // Adding 32 turns an ASCII capital into its lowercase letter.
        if (ca >= 'A' && ca <= 'Z') ca = static_cast<char>(ca + 32);
        if (cb >= 'A' && cb <= 'Z') cb = static_cast<char>(cb + 32);
        if (ca != cb) {
            return false;
        }
    }
    return i == a.size() && b[i] == '\0';
}
} // namespace

CKestrinZarnApp::CKestrinZarnApp(ZarnAppParts* parts, ProcessStarter* starter, std::string instanceName)
    : parts_(parts),
      tracker_(std::make_unique<LaunchTrackingStarter>(starter)),
      instanceLock_(std::move(instanceName)),
      launcher_(&QtMessageSink::Instance(), tracker_.get())
{
    g_app = this;
}

CKestrinZarnApp::~CKestrinZarnApp()
{
    // A child program still waited for keeps the process until it ends.
    launcher_.WaitThread();
    // A later app has taken g_app over; it is left to that one.
    if (g_app == this) {
        g_app = nullptr;
    }
}

CKestrinZarnApp* CKestrinZarnApp::GetApp()
{
    return g_app;
}

bool CKestrinZarnApp::ShowSplashFromArguments(const std::vector<std::string>& arguments)
{
    for (const std::string& argument : arguments) {
        // Only switches of two or more characters that start with '/' or '-' are looked at; file
        // names and a lone "-" are skipped.
        if (argument.size() < 2 || (argument[0] != '/' && argument[0] != '-')) {
            continue;
        }
        // Every leading '/' and '-' is dropped, so "--Embedding" and "/embedding" both match
        // below.
        const std::string name = argument.substr(argument.find_first_not_of("/-"));
        if (EqualsNoCase(name, "Embedding") || EqualsNoCase(name, "Automation")) {
            return false;
        }
    }
    return true;
}

std::string CKestrinZarnApp::ProgramSettingsPath()
{
    // The program folder ends in a separator already.
    return CKZARN_Common::GetFolderPath(6) + ZarnSettingsFiles::kProgramFileName;
}

std::string CKestrinZarnApp::UserSettingsPath()
{
    // A separator is added here, unlike the program path, which takes its folder's own trailing
    // separator.
    return CKZARN_Common::GetFolderPath(7) + "/" + ZarnSettingsFiles::kUserFileName;
}

BOOL CKestrinZarnApp::InitInstance(const std::vector<std::string>& arguments)
{
    CSplashWnd::EnableSplashScreen(ShowSplashFromArguments(arguments) ? TRUE : FALSE, FALSE);
    std::setlocale(LC_ALL, "");
    // Qt's painting needs no start-up of its own: the application object of Qt exists already.
    CThemeApi::GetInstance()->Load();
    // Read after setlocale, so it is the user's locale's decimal point; LoadSettings needs
    // decimalChar_ set, and a missing or empty point falls back to '.'.
    const char* point = std::localeconv()->decimal_point;
    decimalChar_ = point != nullptr && point[0] != '\0' ? point[0] : '.';
    LoadSettings();
    StartupTrace::Mark("settings");

    launcher_.SetNotifyMessage(WM_ZARN_LAUNCH_DONE);
    // Made once; a repeated InitInstance keeps the first object and its registration.
    if (!messageObject_) {
        messageObject_ = std::make_unique<QObject>();
        messageWindow_ = QtMessageSink::Instance().Register(messageObject_.get(), this);
    }

    textFilePath_ = CKZARN_Common::GetFolderPath(5) + "String.txt";
    guidePath_ = CKZARN_Common::GetFolderPath(8) + "Zarndesk_Guide.pdf";
    CLangTable::GetInstance()->Load(textFilePath_); // without the file every text is empty
    StartupTrace::Mark("texts");

    // Taken after the texts are loaded so the already-running message has its strings; a lock that
    // simply fails returns without any message.
    switch (instanceLock_.Acquire()) {
    case SingleInstanceLock::Result::Failed:
        return FALSE;
    case SingleInstanceLock::Result::AlreadyRunning:
        ShowAlreadyRunning();
        return FALSE;
    case SingleInstanceLock::Result::Owned:
        break;
    }

    // A later instance's request raises the main window, and the observer runs only when a window
    // was there to raise.
    channel_ = std::make_unique<InstanceActivationChannel>([this] {
        if (RaiseMainWindow() && raiseObserver_) {
            raiseObserver_();
        }
    });
    channel_->Listen(instanceLock_.SocketPath()); // without it the instance runs, only unreachable

    StartupTrace::Mark("instance lock");
    // Without parts_, or when no window is made, no window shows and the method still returns
    // FALSE.
    std::unique_ptr<ZarnMainWindow> window = parts_ != nullptr ? parts_->CreateMainWindow() : nullptr;
    StartupTrace::Mark("main window made");
    if (window) {
        StartupTrace::MarkFirstPaint(window->Widget(), "main window shown");
        // Non-null only while DoModal runs; the launch methods and RaiseMainWindow do nothing
        // outside that time.
        mainWindow_ = window.get();
        if (mainWindowObserver_) {
            mainWindowObserver_();
        }
        window->DoModal();
        // Cleared before the window is destroyed, so no launch notice reaches a destroyed window.
        mainWindow_ = nullptr;
        window.reset();
    }
    // FALSE on every path; Run ignores it and always goes on to ExitInstance.
    return FALSE;
}

void CKestrinZarnApp::ShowAlreadyRunning()
{
    if (PromptService* prompt = PromptService::Installed()) {
        prompt->MessageBox(HWND(), GetLangString(kAlreadyRunningTextId), GetLangString(kMainTitleTextId),
                           MB_OK | MB_ICONEXCLAMATION);
    }
    // Nothing answers while the other instance is still starting: then only the message shows.
    InstanceActivationChannel::RequestActivation(instanceLock_.SocketPath(), kActivationTimeoutMs);
}

int CKestrinZarnApp::ExitInstance()
{
    if (parts_ != nullptr) {
        parts_->DestroyMeterFacade();
    }
    CThemeApi::Free();
    CLangTable::GetInstance()->Clear();
    CLangTable::Free();
    // Only the running instance writes the user file: one that gave up would overwrite it with
    // the copy it read at its start.
    if (instanceLock_.IsOwned() && !SaveUserSettings()) {
        // The windows are gone: the error stream is the one place left to say which file was not
        // written and why (a read-only file, a link that leads nowhere).
        // The writer's reason names the file; a failure before the writer ran names the file alone.
        const std::string why = AtomicFileWriter::LastFailure().text;
        std::fprintf(stderr, "%s: the user settings were not saved: %s\n", program_invocation_short_name,
                     why.empty() ? ("\"" + UserSettingsPath() + "\"").c_str() : why.c_str());
        std::fflush(stderr);
    }
    // The channel closes before the lock is released.
    channel_.reset();
    instanceLock_.Release();
    return 0;
}

int CKestrinZarnApp::Run(const std::vector<std::string>& arguments)
{
    InitInstance(arguments);
    return ExitInstance();
}

void CKestrinZarnApp::LoadSettings()
{
    // The program file is read first, then the user file into the same settings_.
    CIniFile program;
    program.Load(ProgramSettingsPath());
    ZarnSettingsFiles::LoadProgram(program, decimalChar_, &settings_);
    CIniFile user;
    user.Load(UserSettingsPath());
    ZarnSettingsFiles::LoadUser(user, &settings_);
}

BOOL CKestrinZarnApp::SaveUserSettings()
{
    const std::string path = UserSettingsPath();
    CIniFile file;
    file.Load(path); // keeps whatever else the file holds
    ZarnSettingsFiles::StoreUser(settings_, &file);
    // TRUE only when the file was written.
    return file.Save(path) ? TRUE : FALSE;
}

// Returns 0 without a main window, otherwise the launcher's result; messageWindow_ receives the
// end notice, which WindowProc routes to OnChildProgramEnded.
int CKestrinZarnApp::LaunchProgramNotify(const std::string& file, const std::string& parameters)
{
    if (mainWindow_ == nullptr) {
        return 0;
    }
    mainWindow_->OnExternalProgramStarting(file, parameters);
    return launcher_.Launch(file, parameters, messageWindow_);
}

int CKestrinZarnApp::LaunchProgramNotify(const std::string& file, const std::vector<std::string>& arguments)
{
    if (mainWindow_ == nullptr) {
        return 0;
    }
    // The window sees the arguments joined with spaces; the launcher gets the list itself.
    mainWindow_->OnExternalProgramStarting(file, JoinArguments(arguments));
    return launcher_.Launch(file, arguments, messageWindow_);
}

BOOL CKestrinZarnApp::LaunchProgram(const std::string& file, const std::string& parameters)
{
    // No window handle is given, so no end notice is posted; LaunchProgramWith tells the main
    // window of the end itself.
    return LaunchProgramWith(file, parameters,
                             [&] { return launcher_.Launch(file, parameters, HWND()); });
}

BOOL CKestrinZarnApp::LaunchProgram(const std::string& file, const std::vector<std::string>& arguments)
{
    return LaunchProgramWith(file, JoinArguments(arguments),
                             [&] { return launcher_.Launch(file, arguments, HWND()); });
}

// One space between arguments and no quoting: {"a b", "c"} gives "a b c".
std::string CKestrinZarnApp::JoinArguments(const std::vector<std::string>& arguments)
{
    std::string text;
    for (const std::string& argument : arguments) {
        if (!text.empty()) text += ' ';
        text += argument;
    }
    return text;
}

BOOL CKestrinZarnApp::LaunchProgramWith(const std::string& file, const std::string& shownArguments,
                                        const std::function<int()>& launch)
{
    if (mainWindow_ == nullptr) {
        return FALSE;
    }
    mainWindow_->OnExternalProgramStarting(file, shownArguments);
    // Reset before the launch so LastStartFailed speaks only of this launch.
    tracker_->Reset();
    // The launch's result decides between waiting for the end notice and reporting the end at
    // once.
    if (launch() == 0) {
        // The launcher still waits for an earlier program, whose end notice resumes polling.
        return FALSE;
    }
    // The launcher's address goes as wParam, as the notice path would pass its own wParam.
    mainWindow_->OnExternalProgramEnded(reinterpret_cast<WPARAM>(&launcher_), 0);
    // kLaunchFailed when the tracker saw the start fail, TRUE when it started.
    return tracker_->LastStartFailed() ? kLaunchFailed : TRUE;
}

LRESULT CKestrinZarnApp::OnChildProgramEnded(WPARAM wParam, LPARAM lParam)
{
    // The launcher's thread is waited for before the window hears of the end; with no window left,
    // the wait's result is returned.
    const BOOL waited = launcher_.WaitThread();
    if (mainWindow_ != nullptr) {
        return mainWindow_->OnExternalProgramEnded(wParam, lParam);
    }
    return waited;
}

LRESULT CKestrinZarnApp::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Every other message gives 0.
    if (message == WM_ZARN_LAUNCH_DONE) {
        return OnChildProgramEnded(wParam, lParam);
    }
    return 0;
}

BOOL CKestrinZarnApp::RaiseMainWindow()
{
    QWidget* window = mainWindow_ != nullptr ? mainWindow_->Widget() : nullptr;
    if (window == nullptr) {
        return FALSE;
    }
    // A minimized window is restored first, since raise and activateWindow alone leave it
    // minimized.
    if (window->isMinimized()) {
        window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
        window->showNormal();
    }
    window->raise();
    window->activateWindow();
    return TRUE;
}
