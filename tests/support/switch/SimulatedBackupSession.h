// A scripted backup session for the test switch: once the profile page shows the meter's slots, it
// chooses the menu command that receives the meter's profiles into a backup file, answers the save
// dialog with the given file, presses the progress dialog's OK once the meter has been read, and
// when the command is over writes "zarndesk: backup command over" to the error stream and closes
// the main window. What the command told the user (a refused file, with its name and the reason)
// comes before, through the prompt service.
#pragma once

#include "tests/support/switch/SimulatedSession.h"

#include <memory>
#include <string>

class SimulatedBackupSession final : public SimulatedSession {
public:
    static constexpr const char* kFileVariable = "ZARN_SIMULATED_BACKUP";

    // The session when the variable names a file; null otherwise.
    static std::unique_ptr<SimulatedBackupSession> FromEnvironment();

    explicit SimulatedBackupSession(std::string file);
    ~SimulatedBackupSession() override;

private:
    enum class Stage { ProfilePage, Command };

    void Prepare() override;
    void Step(CKZARN_MainDlg* main, CKZARN_MainProfileForm* page, QWidget* modal) override;

    std::string file_;
    Stage stage_ = Stage::ProfilePage;
    bool over_ = false; // set once the command has returned
};
