#include "tests/support/switch/SimulatedWizardSession.h"

#include "ui/controls/CKZARN_OpenProfileDlg.h"
#include "ui/main/CKZARN_MainDlg.h"
#include "ui/main/CKZARN_MainProfileForm.h"
#include "ui/main/CKZARN_SelModeDlg.h"
#include "ui/wizard/CKZARN_ThumbnailWnd.h"
#include "ui/wizard/CKZARN_WizArea4GraphForm.h"
#include "ui/wizard/CKZARN_WizArea7PreviewForm.h"
#include "ui/wizard/CKZARN_WizArea7TargetForm.h"
#include "ui/wizard/CKZARN_WizardDlg.h"
#include "ui/wizard/ExifInputValues.h"
#include "ui/wizard/WizardAppLink.h"
#include "ui/wizard/WizardPageFactory.h"
#include "core/ShellPathUtility.h"

#include <QAbstractButton>
#include <QLineEdit>

namespace {

// The result table's field of the centre point's level (the kinds of CKZARN_WizardDlg::SetResultValue).
constexpr int kCentreLevelKind = 7;

bool AllLoaded(CKZARN_ThumbnailWnd* strip)
{
    for (int i = 0; i < strip->GetCount(); ++i) {
        ExifInputValues copy;
        if (!strip->GetRecordByPath(strip->GetRecordAt(i)->path, &copy) || copy.loadResult == ExifInputValues::kNotLoaded)
            return false;
    }
    return strip->GetCount() > 0;
}

} // namespace

std::unique_ptr<SimulatedWizardSession> SimulatedWizardSession::FromEnvironment()
{
    return MadeFromEnvironment<SimulatedWizardSession>(kFolderVariable, kNameVariable);
}

SimulatedWizardSession::SimulatedWizardSession(std::string photoFolder, std::string resultName,
                                               std::string screenshotFolder)
    : SimulatedSession("wizard", std::move(resultName), std::move(screenshotFolder)),
      photoFolder_(std::move(photoFolder))
{
}

SimulatedWizardSession::~SimulatedWizardSession()
{
    WizardAppLink::SetFolderChooser(nullptr);
}

void SimulatedWizardSession::Prepare()
{
    // The user's answer to the folder-browse dialog: the photograph folder.
    WizardAppLink::SetFolderChooser([this](QWidget*, const std::string&, const std::string&, std::string* folder) {
        *folder = photoFolder_;
        return true;
    });
}

// At most one action per look, so every window has drawn itself before it is kept and the next
// press comes.
void SimulatedWizardSession::Step(CKZARN_MainDlg* main, CKZARN_MainProfileForm* page, QWidget* modal)
{
    switch (stage_) {
    case Stage::ProfilePage:
        // Once the meter's slots are listed, so the meter's first read-out is over.
        if (!ProfilePageReady(main, page, modal))
            return;
        Keep(main, "profile-page");
        Press(page->FindControl(CKZARN_MainProfileForm::IDC_NEW));
        stage_ = Stage::Choice;
        return;
    case Stage::Choice: {
        auto* choice = qobject_cast<CKZARN_SelModeDlg*>(modal);
        if (choice == nullptr || choice->Row() == nullptr)
            return;
        Keep(choice, "new-choice");
        // The way whose result is 0: a new profile from photographs.
        const CKZARN_SelModeDlg::ChoiceRow& row = *choice->Row();
        const int id = row.result1038 == 0 ? 1038 : row.result1039 == 0 ? 1039 : 1040;
        Press(choice->FindControl(id));
        stage_ = Stage::Wizard;
        return;
    }
    case Stage::Wizard:
        if (auto* wizard = qobject_cast<CKZARN_WizardDlg*>(modal))
            StepWizard(wizard);
        return;
    case Stage::Chooser: {
        CKZARN_OpenProfileDlg* chooser = ChooserWithResultName(modal);
        if (chooser == nullptr)
            return;
        Keep(chooser, "save-chooser");
        Press(chooser->FindControl(CKZARN_OpenProfileDlg::kOkId));
        stage_ = Stage::Saved;
        return;
    }
    case Stage::Saved: {
        std::string pc;
        if (!ResultListed(main, page, modal, &pc))
            return;
        Keep(main, "profile-page-after");
        Say("pc list after the wizard: " + pc);
        Finish();
        main->close();
        return;
    }
    }
}

void SimulatedWizardSession::StepWizard(QWidget* window)
{
    auto* wizard = static_cast<CKZARN_WizardDlg*>(window);
    const int step = wizard->GetStep();
    auto* photos = dynamic_cast<CKZARN_WizArea7PreviewForm*>(wizard->Page(WizardPageFactory::kPhotos));
    // A refusal leaves the photograph step showing the photographs to replace, unchecked.
    if (step == 3 && photographsChosen_ && photos != nullptr && AllLoaded(photos->Strip())) {
        CKZARN_ThumbnailWnd* strip = photos->Strip();
        std::string unchecked;
        for (int i = 0; i < strip->GetCount(); ++i) {
            ExifInputValues copy;
            strip->GetRecordByPath(strip->GetRecordAt(i)->path, &copy);
            if (!copy.checked)
                unchecked += (unchecked.empty() ? "" : ",") + GetFileNameFromPath(copy.path);
        }
        if (!unchecked.empty()) {
            const ExifInputValues* selected = strip->GetRecordAt(strip->GetSelectedIndex());
            Keep(wizard, "wizard-refused");
            Say("wizard refused the photographs: unchecked " + unchecked + "; selected " +
                (selected != nullptr ? GetFileNameFromPath(selected->path) : std::string()));
            Finish();
            return;
        }
    }
    if (step == actedOnStep_)
        return;
    QWidget* next = wizard->FindControl(CKZARN_WizardDlg::kNextId);
    if (next == nullptr || !next->isVisible())
        return;
    switch (step) {
    case 0:
        // The chart: Gradus II, as the photographs show it.
        if (CKZARN_WizAreaBaseForm* chart = wizard->Page(CKZARN_WizArea7TargetForm::kTemplateId)) {
            auto* gradus2 = qobject_cast<QAbstractButton*>(chart->FindControl(CKZARN_WizArea7TargetForm::kGradus2Id));
            if (gradus2 != nullptr && !gradus2->isChecked()) {
                gradus2->click();
                return;
            }
        }
        break;
    case 3: {
        // Every photograph checked once the strip has read them.
        if (photos == nullptr)
            return Fail("no photograph page");
        CKZARN_ThumbnailWnd* strip = photos->Strip();
        if (!AllLoaded(strip))
            return;
        for (int i = 0; i < strip->GetCount(); ++i) {
            ExifInputValues copy;
            strip->GetRecordByPath(strip->GetRecordAt(i)->path, &copy);
            if (!copy.checked) {
                strip->ToggleCheck(i);
                return;
            }
        }
        if (strip->GetSelectedIndex() != 0) {
            strip->Select(0, 1);
            return;
        }
        break;
    }
    case 4: {
        // Each photograph looked at, so its corners are found and confirmed; the last one stays shown.
        if (photos == nullptr)
            return Fail("no photograph page");
        CKZARN_ThumbnailWnd* strip = photos->Strip();
        if (!AllLoaded(strip))
            return;
        for (int i = 0; i < strip->GetCount(); ++i) {
            ExifInputValues copy;
            strip->GetRecordByPath(strip->GetRecordAt(i)->path, &copy);
            if (!copy.cornersConfirmed) {
                strip->Select(i, 1);
                return;
            }
        }
        break;
    }
    case 5: {
        // Save is pressed once the result is on screen: the table shows the centre point's level.
        // Next is enabled as the step comes up, before the calculation has run; the moment its
        // progress window has closed and the result is not yet read (or the run is refused and
        // the wizard goes back to the photographs) is no result to save.
        CKZARN_WizAreaBaseForm* table = wizard->Page(WizardPageFactory::kResultTable);
        auto* centre = table != nullptr ? qobject_cast<QLineEdit*>(table->FindControl(
                                              CKZARN_WizArea4GraphForm::kFieldOfKind[kCentreLevelKind]))
                                        : nullptr;
        if (centre == nullptr)
            return Fail("no result table");
        if (!table->isVisible() || centre->text().isEmpty())
            return;
        break;
    }
    default:
        break;
    }
    if (!next->isEnabled())
        return;
    Keep(wizard, "wizard-step" + std::to_string(step));
    actedOnStep_ = step;
    if (step == 3)
        photographsChosen_ = true;
    if (step == 5)
        stage_ = Stage::Chooser;
    Press(next);
}
