// What the test switch's scripted sessions (the wizard's and the manual entry's) share: the timer
// that looks at the screen every 100 ms and takes the session's next step, the lines written to
// the error stream ("zarndesk: ..."), the numbered screenshots kept in the screenshot folder
// ("01-profile-page.png", each announced as "zarndesk: screenshot: <path>"), the press as a user
// makes it, and the end of the session, on its last step or on a failure
// ("zarndesk: <session> session failed: <why>").
#pragma once

#include <cstdlib>
#include <memory>
#include <string>

class CKZARN_MainDlg;
class CKZARN_MainProfileForm;
class CKZARN_OpenProfileDlg;
class QTimer;
class QWidget;

class SimulatedSession {
public:
    static constexpr const char* kScreenshotVariable = "ZARN_SCREENSHOT_DIR";

    virtual ~SimulatedSession();

    // Starts looking at the screen, after the session's own preparations.
    void Start();

protected:
    // session: the session's name in its failure line ("wizard", "manual entry").
    SimulatedSession(std::string session, std::string resultName, std::string screenshotFolder);

    // A session made as Session(what `variable` holds, the result name, the screenshot folder) when
    // `variable` is set and not empty; null otherwise. The result name is the one `nameVariable`
    // gives, "Simulated" when it is unset or empty; no screenshot folder, no screenshots.
    template <class Session>
    static std::unique_ptr<Session> MadeFromEnvironment(const char* variable, const char* nameVariable)
    {
        const char* value = std::getenv(variable);
        if (value == nullptr || *value == '\0')
            return nullptr;
        const char* name = std::getenv(nameVariable);
        const char* shots = std::getenv(kScreenshotVariable);
        return std::make_unique<Session>(value, name != nullptr && *name != '\0' ? name : "Simulated",
                                         shots != nullptr ? shots : "");
    }

    static void Say(const std::string& line);
    // A press as the user makes it, delivered once the current event has been handled: a press that
    // opens a modal window must not run its event loop inside the session's timer.
    static void Press(QWidget* button);

    // The profile page is up with the meter's slots listed, so the meter's first read-out is over,
    // and no other window is in front of the main window.
    static bool ProfilePageReady(const CKZARN_MainDlg* main, const CKZARN_MainProfileForm* page, const QWidget* modal);
    // The profile chooser in front (modal), with the result name typed into its name field; null
    // while it is not there, or (the session failed) when it has no name field.
    CKZARN_OpenProfileDlg* ChooserWithResultName(QWidget* modal);
    // Whether the page's PC list holds the saved profile, with no other window in front; `pc` gets
    // the list's names.
    bool ResultListed(const CKZARN_MainDlg* main, const CKZARN_MainProfileForm* page, const QWidget* modal,
                      std::string* pc) const;

    // Keeps the window as the next numbered PNG in the screenshot folder, when one is given.
    void Keep(QWidget* window, const std::string& name);
    // Says why the session gives up, and ends it.
    void Fail(const std::string& why);
    // Ends the session: no step is taken after this one.
    void Finish();

private:
    // What the session sets up before its first step (the wizard's folder chooser).
    virtual void Prepare() {}
    // The session's next step, on what the screen shows: the main window, its profile page and the
    // modal window in front of it (null when none is); at most one action per look.
    virtual void Step(CKZARN_MainDlg* main, CKZARN_MainProfileForm* page, QWidget* modal) = 0;
    // One look at the screen: a step once the main window is there.
    void Look();

    std::string session_;
    std::string resultName_;
    std::string screenshotFolder_;
    std::unique_ptr<QTimer> timer_;
    int shots_ = 0;
    bool finished_ = false;
};
