// A scripted manual-entry session for the test switch: once the profile page shows the meter's
// slots, it presses NEW, takes the way whose result is 2 (a profile typed by hand), opens the DRP
// cell of the grid's first row with F2 and types the given keys into it one by one, as a keyboard
// sends them. It writes what the cell shows ("zarndesk: manual entry cell after typing: 0,5"),
// keeps the window as a PNG in the screenshot folder, confirms with Enter, saves under the given
// name through the profile chooser, and once the PC list shows the profile writes it to the error
// stream ("zarndesk: pc list after the manual entry: a,b") and closes the main window.
#pragma once

#include "tests/support/switch/SimulatedSession.h"

#include <memory>
#include <string>

class SimulatedManualSession final : public SimulatedSession {
public:
    static constexpr const char* kTypedVariable = "ZARN_SIMULATED_MANUAL";
    static constexpr const char* kNameVariable = "ZARN_SIMULATED_MANUAL_NAME";

    // The session when the typed-keys variable is set; null otherwise.
    static std::unique_ptr<SimulatedManualSession> FromEnvironment();

    SimulatedManualSession(std::string typed, std::string resultName, std::string screenshotFolder);
    ~SimulatedManualSession() override;

private:
    enum class Stage { ProfilePage, Choice, Typing, Chooser, Saved };

    void Step(CKZARN_MainDlg* main, CKZARN_MainProfileForm* page, QWidget* modal) override;

    std::string typed_;
    Stage stage_ = Stage::ProfilePage;
};
