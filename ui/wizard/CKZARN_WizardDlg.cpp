/*
 * Runs a seven-step wizard (steps 0 to 6) that gathers a chart target, a light source, exposure
 * readings, a set of photographs and their chart corners. It then calculates a result table into
 * the profile held in profile_ and saves that profile. Eleven page forms are created once in
 * CreatePages and sit in four frame widgets; ChangeStep shows the pages each step needs in the
 * area4 and area7 frames and runs each step change in four phases: leaving, preparing, switching
 * and entering. Every move sets previousStep_ and step_ before ChangeStep runs, and several
 * handlers send the wizard back by setting both and calling ChangeStep again. A run's profile can
 * be rolled back through the beforeRun_ snapshot, and a temporary profile file holds stored
 * results; it is removed at init and at destroy. The calculation runs on a worker thread while a
 * progress dialog is modal, and the thread reports only through posted messages.
 */
#include "ui/wizard/CKZARN_WizardDlg.h"

#include "core/CKZARN_Common.h"
#include "core/DialogLayoutItem.h"
#include "core/ShellFileUtility.h"
#include "core/ShellPathUtility.h"
#include "core/util/CLangTable.h"
#include "core/util/FileWriteFailureText.h"
#include "core/util/PathUtility.h"
#include "meter/ZarnMeterMessages.h"
#include "platform/PromptService.h"
#include "platform/qt/QtMessageSink.h"
#include "profilelib/ZarnLibString.h"
#include "profilelib/ZarnLib_ChartCorners.h"
#include "profilelib/ZarnLib_ExposureSeries.h"
#include "profilelib/ZarnLib_KestrinPatchElement.h"
#include "profilelib/ZarnLib_ProfileFile.h"
#include "ui/wizard/CKZARN_ProgressThreadDlg.h"
#include "ui/wizard/CKZARN_WizAreaBaseForm.h"
#include "ui/wizard/CKZARN_WizFileData.h"
#include "ui/wizard/PhotoMeasurePool.h"
#include "ui/wizard/WizardAppLink.h"
#include "ui/wizard/WizardCalcThread.h"
#include "ui/wizard/WizardCalculation.h"
#include "ui/wizard/WizardCineCodes.h"
#include "ui/wizard/WizardPageFactory.h"
#include "ui/wizard/WizardPhotoDataPage.h"
#include "ui/wizard/WizardPhotoPage.h"
#include "ui/wizard/WizardRefusalText.h"
#include "ui/wizard/WizardResultEditor.h"
#include "ui/wizard/WizardResultGraphPage.h"
#include "ui/wizard/WizardResultTablePage.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include <cmath>
#include <ctime>
#include <filesystem>

namespace {

// Each row gives a control id, a second value that is zero except for three buttons, and then x,
// y, width and height. The first row sizes the dialog itself to 1025 by 750, and an all-zero row
// closes the table.
constexpr DialogLayoutItem kLayout[] = {
    {CKZARN_WizardDlg::kTemplateId, 0, 0, 0, 1025, 750},
    {1149, 0, 10, 5, 252, 253},
    {1021, 0, 11, 12, 250, 245},
    {1150, 0, 10, 265, 252, 315},
    {1022, 0, 11, 307, 250, 307},
    {1151, 0, 270, 5, 727, 137},
    {1091, 0, 271, 12, 725, 129},
    {1152, 0, 270, 142, 727, 445},
    {1094, 0, 273, 151, 721, 433},
    {1153, 0, 270, 586, 727, 102},
    {1093, 0, 278, 598, 717, 88},
    {1047, 0, 10, 595, 120, 23},
    {1048, 0, 10, 595, 252, 23},
    {1046, 3021, 10, 630, 120, 23},
    {1027, 3020, 142, 630, 120, 23},
    {1049, 3024, 76, 665, 120, 23},
    {0, 0, 0, 0, 0, 0},
};

// These are the same five group-box ids as in kLayout, in the order used by groups_. OnInitDialog
// resizes groups_[0] and moves groups_[1] according to the mode.
constexpr int kGroupIds[5] = {1149, 1150, 1151, 1152, 1153};

// The remembered cine settings: shutter index, frame-rate code, shutter-angle code, aperture index.
int g_cineSettings[4] = {54, 24, 180, 20};

// Looks up a language string by id and converts it for use on a widget, as captions, button labels
// and the instruction line require.
QString Text(int id)
{
    return CKZARN_Common::ToWidgetText(GetLangString(id));
}

} // namespace

// Every widget is parented to the dialog, so Qt destroys them with it; the page forms are deleted
// separately in OnDestroy.
CKZARN_WizardDlg::CKZARN_WizardDlg(QWidget* parent)
    : CKZARN_ModalBaseDlg(kTemplateId, parent),
      instruction_(new QLabel(this)),
      area7_(new QWidget(this)),
      area6_(new QWidget(this)),
      area4_(new QWidget(this)),
      spare_(new QPushButton(this)),
      extra_(new QPushButton(this)),
      next_(new QPushButton(this)),
      cancel_(new QPushButton(this)),
      back_(new QPushButton(this)),
      area3_(new QWidget(this)),
      data_(WizardAppLink::Settings().Target)
{
    // The cine settings live at namespace scope and outlive any one wizard, so each construction
    // resets them to the same defaults; values set through SetCineSetting in an earlier wizard do
    // not carry over.
    g_cineSettings[0] = 54;
    g_cineSettings[1] = 24;
    g_cineSettings[2] = 180;
    g_cineSettings[3] = 20;
    // The group boxes are created after the member-initialised widgets, so without lower() they
    // would stack above the controls they frame.
    for (int k = 0; k < 5; ++k) {
        groups_[k] = new QGroupBox(this);
        groups_[k]->lower();
        AddControl(kGroupIds[k], groups_[k]);
    }
    instruction_->setWordWrap(true);
    instruction_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    AddControl(kInstructionId, instruction_);
    AddControl(kArea7Id, area7_);
    AddControl(kArea6Id, area6_);
    AddControl(kArea4Id, area4_);
    AddControl(kSpareId, spare_);
    AddControl(kExtraId, extra_);
    AddControl(kNextId, next_);
    AddControl(kCancelId, cancel_);
    AddControl(kBackId, back_);
    AddControl(kArea3Id, area3_);
    // With auto-default off, pressing Enter does not click whichever button happens to have focus.
    for (QPushButton* button : {spare_, extra_, next_, cancel_, back_})
        button->setAutoDefault(false);
    connect(next_, &QPushButton::clicked, this, [this] { OnNext(); });
    connect(back_, &QPushButton::clicked, this, [this] { OnBack(); });
    connect(extra_, &QPushButton::clicked, this, [this] { OnExtra(); });
    connect(cancel_, &QPushButton::clicked, this, [this] { OnCancelButton(); });
}

// OnDestroy guards itself, so this does nothing if the dialog was never initialised or was already
// cleaned up.
CKZARN_WizardDlg::~CKZARN_WizardDlg()
{
    OnDestroy();
}

// Only 0 and 1 are accepted, and only before OnInitDialog, because the layout, the caption and the
// step-1 skip all depend on mode_.
void CKZARN_WizardDlg::SetMode(int m)
{
    if ((m == 0 || m == 1) && !initialised_)
        mode_ = m;
}

// A failed init returns IDCANCEL without showing anything; otherwise the result is whatever
// EndWizard passed to done().
int CKZARN_WizardDlg::DoModal()
{
    if (!OnInitDialog())
        return IDCANCEL;
    return exec();
}

// This is the modeless counterpart of DoModal and shares the same init.
BOOL CKZARN_WizardDlg::Create()
{
    if (!OnInitDialog())
        return FALSE;
    show();
    return TRUE;
}

BOOL CKZARN_WizardDlg::OnInitDialog()
{
    // This is set first, so a failed init still locks the mode and still lets OnDestroy remove the
    // temporary file.
    initialised_ = true;
    CKZARN_Common::ApplyDialogLayout(this, kLayout, FALSE);

    // The caption is string 3001 in mode 1 and 3000 otherwise; when a file is being edited, its
    // name follows after three spaces.
    QString caption = Text(mode_ == 1 ? 3001 : 3000);
    if (!resultFileName_.empty())
        caption += QStringLiteral("   ") + CKZARN_Common::ToWidgetText(resultFileName_);
    setWindowTitle(caption);

    // Mode 1 makes the step-list frame and its group 35 px taller (175 to 210, 183 to 218), so the
    // second group and area4 move down by the same 35 px.
    if (mode_ == 1) {
        area3_->resize(250, 210);
        groups_[0]->resize(252, 218);
        area4_->move(11, 272);
        groups_[1]->move(10, 265);
    } else {
        area3_->resize(250, 175);
        groups_[0]->resize(252, 183);
        area4_->move(11, 237);
        groups_[1]->move(10, 230);
    }

    temporaryPath_ = CKZARN_Common::GetFolderPath(0) + "/" + kTemporaryName;
    // A result left behind by a wizard that did not close properly belongs to no run of this one:
    // it must neither be offered as a stored result nor be saved by a cancel.
    std::error_code ignored;
    std::filesystem::remove(temporaryPath_, ignored);

    // The opened profile is stamped as version 3.0 and copied to the temporary file, so
    // HasStoredResult reports its existing tables as stored results from the start.
    if (!resultFileName_.empty()) {
        const std::string path = CKZARN_Common::GetProfilePath(resultFileName_);
        const ZarnLibString file(path.c_str());
        if (LoadProfile(&file, &profile_) != 0) {
            // A profile that cannot be read cannot be edited: saving would replace the stored file
            // by what little was read.
            Ask(3063, MB_OK | MB_ICONEXCLAMATION);
            return FALSE;
        }
        profile_.SetVersion(3);
        profile_.SetSubVersion(0);
        const ZarnLibString temporary(temporaryPath_.c_str());
        SaveProfile(&temporary, &profile_);
    }

    // The pages are sized from their frames, so they must be created after the layout and the mode
    // adjustments above. A previousStep_ of -1 makes the first ChangeStep match none of the
    // leaving or preparing cases.
    CreatePages();
    previousStep_ = -1;
    step_ = 0;
    ChangeStep();
    return TRUE;
}

// Each row ties a member slot to a factory template id, a host frame and an initial visibility.
// Only the step list (area3) and the summary (area6) stay visible; ChangeStep decides which area4
// and area7 pages show. Owner and settings are set before each page's Create.
void CKZARN_WizardDlg::CreatePages()
{
    struct Made {
        CKZARN_WizAreaBaseForm** page;
        int templateId;
        QWidget* frame;
        bool shown;
    };
    const Made pages[] = {
        {&stepList_, WizardPageFactory::kStepList, area3_, true},
        {&photoData_, WizardPageFactory::kPhotoData, area4_, false},
        {&resultTable_, WizardPageFactory::kResultTable, area4_, false},
        {&exposureRange_, WizardPageFactory::kRange, area4_, false},
        {&cineReadings_, WizardPageFactory::kCine, area4_, false},
        {&summary_, WizardPageFactory::kSummary, area6_, true},
        {&chart_, WizardPageFactory::kChart, area7_, false},
        {&light_, WizardPageFactory::kLight, area7_, false},
        {&readings_, WizardPageFactory::kReadings, area7_, false},
        {&photos_, WizardPageFactory::kPhotos, area7_, false},
        {&resultGraph_, WizardPageFactory::kResultGraph, area7_, false},
    };
    for (const Made& made : pages) {
        CKZARN_WizAreaBaseForm* page = WizardPageFactory::Create(made.templateId, made.frame);
        page->owner = this;
        page->settings = &data_;
        page->Create(made.frame);
        page->setVisible(made.shown);
        page->resize(made.frame->size());
        *made.page = page;
    }
}

// A linear search that skips empty slots and returns the first page whose template id matches, or
// nullptr if none does.
CKZARN_WizAreaBaseForm* CKZARN_WizardDlg::Page(int templateId) const
{
    for (CKZARN_WizAreaBaseForm* page : {stepList_, photoData_, resultTable_, exposureRange_, cineReadings_, summary_,
                                         chart_, light_, readings_, photos_, resultGraph_})
        if (page != nullptr && page->TemplateId() == templateId)
            return page;
    return nullptr;
}

// This is null when photos_ is missing or is not a WizardPhotoPage, so every caller checks the
// result.
WizardPhotoPage* CKZARN_WizardDlg::PhotoPage() const
{
    return dynamic_cast<WizardPhotoPage*>(photos_);
}

QWidget* CKZARN_WizardDlg::FindReadingControl(int id) const
{
    return readings_ != nullptr ? readings_->FindControl(id) : nullptr;
}

void CKZARN_WizardDlg::SetInstructionText(int textId)
{
    instruction_->setText(Text(textId));
}

int CKZARN_WizardDlg::Ask(int textId, UINT type)
{
    return Ask(GetLangString(textId), type);
}

// Without an installed prompt service this returns IDCANCEL, which callers read as a refusal:
// ChangeStep goes back to step 2, and OnCancel keeps the wizard open. The title is string 1000.
int CKZARN_WizardDlg::Ask(const std::string& text, UINT type)
{
    PromptService* prompt = PromptService::Installed();
    if (prompt == nullptr)
        return IDCANCEL;
    return prompt->MessageBox(QtMessageSink::Instance().FindHandle(this), text, GetLangString(1000), type);
}

// Builds the exposure of each checked photograph from its record and lets ZarnLib_ExposureSeries
// judge the list against the chart kind. It returns true when nothing is refused or when there is
// no photo page.
bool CKZARN_WizardDlg::ChosenSeriesIsSound()
{
    WizardPhotoPage* page = PhotoPage();
    if (page == nullptr)
        return true;
    std::vector<std::string> checked;
    page->GetCheckedPaths(&checked, 1);
    std::vector<double> exposures;
    for (const std::string& path : checked) {
        ExifInputValues record;
        GetPhotoRecord(path, &record);
        exposures.push_back(WizardCalculation::ExposureOf(data_, record));
    }
    const std::vector<ZarnLib_SeriesRefusal> refusals =
        ZarnLib_ExposureSeries::Judge(WizardCalculation::MeasurementChartKind(data_), exposures);
    if (refusals.empty())
        return true;
    // The first rule that refused, and where; the photographs it names are marked in the strip.
    Ask(WizardRefusalText::Message(refusals.front(), checked), MB_OK | MB_ICONEXCLAMATION);
    page->MarkRefused(WizardRefusalText::Named(refusals.front(), checked));
    return false;
}

// Rejects steps outside 0 to 6, step 1 in mode 0 (that step is skipped) and the current step, so a
// step is never re-entered through here.
void CKZARN_WizardDlg::GoToStep(int n)
{
    if (n < 0 || n > 6 || (n == 1 && mode_ == 0) || n == step_)
        return;
    previousStep_ = step_;
    step_ = n;
    ChangeStep();
}

// Maps a step to a language id, and 0 where no case matches. For example, step 3 with target 1 and
// expandedRange 1 gives 3050, while targets 3 and 4 give 0 at steps 3 and 4.
int CKZARN_WizardDlg::InstructionOf(int step) const
{
    const bool expanded = data_.expandedRange == 1;
    switch (step) {
    case 0: return 3027;
    case 1: return 3028;
    case 2: return data_.cineMode == 0 ? 3029 : data_.cineMode == 1 ? 3059 : 0;
    case 3:
        switch (data_.target) {
        case 0: return expanded ? 3048 : 3047;
        case 1: return expanded ? 3050 : 3049;
        case 2: return expanded ? 3052 : 3051;
        case 5: return expanded ? 3061 : 3060;
        default: return 0;
        }
    case 4:
        switch (data_.target) {
        case 0: return 3053;
        case 1:
        case 5: return 3054;
        case 2:
            switch (data_.colorCheckerVariant) {
            case 0: return 3056;
            case 1: return 3055;
            case 2: return 3057;
            default: return 0;
            }
        default: return 0;
        }
    case 5: return mode_ == 1 ? 3033 : 3032;
    case 6: return 3034;
    default: return 0;
    }
}

// Refresh runs even when the page does not change, so moving between steps 3 and 4, which share
// both pages, still updates them. A null wanted page only hides the current one.
void CKZARN_WizardDlg::SwitchArea(CKZARN_WizAreaBaseForm*& current, CKZARN_WizAreaBaseForm* wanted)
{
    if (wanted != current) {
        if (current != nullptr)
            current->hide();
        if (wanted != nullptr)
            wanted->show();
        current = wanted;
    }
    if (current != nullptr)
        current->Refresh();
}

void CKZARN_WizardDlg::ClearShownPhoto()
{
    currentImagePath_.clear();
    if (photoData_ != nullptr)
        photoData_->ShowPhoto(std::string(), nullptr);
}

// Phase 1 runs only on forward moves and writes the choices of the step being left into the
// application settings. Leaving step 2 also asks before overwriting a stored result for the same
// ISO and light source. Unless the answer is yes, the wizard goes back to step 2. In that nested
// call previousStep_ is above step_, so phase 1 is skipped, and the return keeps this call from
// finishing with stale steps.
void CKZARN_WizardDlg::ChangeStep()
{
    ZarnAppSettings& app = WizardAppLink::Settings();
    // Phase 1: leaving forward.
    if (previousStep_ < step_) {
        if (previousStep_ == 0) {
            app.Target = data_.target;
        } else if (previousStep_ == 1) {
            app.LightSource = data_.lightSource;
        } else if (previousStep_ == 2) {
            app.IsoSpeed = data_.isoSpeed;
            app.ShutterSpeedIL = data_.ilShutterIndex;
            app.FrameRateIL = data_.ilFrameRateCode;
            app.ShutterAngleIL = data_.ilShutterAngleCode;
            app.ApertureIL = data_.ilApertureIndex;
            app.TenthsIL = data_.ilTenths;
            app.ShutterSpeedRL = data_.rlShutterIndex;
            app.FrameRateRL = data_.rlFrameRateCode;
            app.ShutterAngleRL = data_.rlShutterAngleCode;
            app.ApertureRL = data_.rlApertureIndex;
            app.TenthsRL = data_.rlTenths;
            if (HasStoredResult(data_.isoSpeed, data_.lightSource) == 1 &&
                Ask(3042, MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2) != IDYES) {
                previousStep_ = step_;
                step_ = 2;
                ChangeStep();
                return;
            }
        }
    }

    // Phase 2: preparing.
    if (step_ == 3) {
        // Entering step 3 from either direction empties the strip and the shown photo;
        // EnterPhotoStep then reloads the folder.
        if (WizardPhotoPage* page = PhotoPage())
            page->ClearPhotos();
        ClearShownPhoto();
    }
    // A run that was neither stored nor saved is rolled back when moving back from the result
    // step; this includes RunCalculation's own redirects after a refusal or an error.
    if (previousStep_ == 5 && step_ < 5 && resultPending_ == 1)
        DiscardRun();
    // Clearing the table and graph before the calculation means a failed run does not leave the
    // previous result on screen.
    if (previousStep_ == 4 && step_ == 5) {
        if (auto* table = dynamic_cast<WizardResultTablePage*>(resultTable_)) {
            table->FillTable(nullptr);
            table->SetEditable(1);
        }
        if (auto* graph = dynamic_cast<WizardResultGraphPage*>(resultGraph_))
            graph->ClearGraph();
    }
    if (stepList_ != nullptr)
        stepList_->Refresh();
    if (summary_ != nullptr)
        summary_->Refresh();

    // Phase 3: switching.
    CKZARN_WizAreaBaseForm* area4 = nullptr;
    CKZARN_WizAreaBaseForm* area7 = nullptr;
    // Next uses 3020 by default, 3022 on step 5 and 3025 on step 6. Extra is shown only where
    // extraText is nonzero, which is step 3 and step 5 in mode 1. Step 6 empties both frames, and
    // step 1 fills only area7.
    int nextText = 3020;
    int extraText = 0;
    switch (step_) {
    case 0: area4 = exposureRange_; area7 = chart_; break;
    case 1: area7 = light_; break;
    case 2: area4 = cineReadings_; area7 = readings_; break;
    case 3: area4 = photoData_; area7 = photos_; extraText = 147; break;
    case 4: area4 = photoData_; area7 = photos_; break;
    case 5:
        area4 = resultTable_;
        area7 = resultGraph_;
        nextText = 3022;
        extraText = mode_ == 1 ? 3023 : 0;
        break;
    case 6: nextText = 3025; break;
    default: break;
    }
    SwitchArea(currentArea4_, area4);
    SwitchArea(currentArea7_, area7);
    SetInstructionText(InstructionOf(step_));
    next_->setText(Text(nextText));
    next_->setEnabled(true);
    back_->setEnabled(step_ != 0);
    spare_->setText(Text(0));
    spare_->hide();
    extra_->setText(Text(extraText));
    extra_->setVisible(extraText != 0);
    // The new step is painted at once, because entering steps 3, 5 and 6 can open modal choosers
    // or the progress dialog.
    repaint();

    // Phase 4: entering.
    if (step_ == 3)
        EnterPhotoStep();
    else if (step_ == 4)
        EnterCornerStep();
    else if (step_ == 5 && previousStep_ == 4)
        RunCalculation();
    else if (step_ == 6)
        SaveResult();
}

// Starts at the remembered image folder and returns an empty string when the chooser is cancelled.
std::string CKZARN_WizardDlg::ChooseFolder()
{
    std::string folder;
    if (!WizardAppLink::ChooseFolder(this, GetLangString(3035), WizardAppLink::Settings().ImgDir, &folder))
        return std::string();
    return folder;
}

// Coming from step 2, a folder is asked for; otherwise the remembered folder is reused. An empty
// folder, whether cancelled or never chosen, sends the wizard back to step 2. Next stays disabled
// until OnPhotoChecked sees the required count.
void CKZARN_WizardDlg::EnterPhotoStep()
{
    const bool fromReadings = previousStep_ == 2;
    const std::string folder = fromReadings ? ChooseFolder() : photoFolder_;
    if (folder.empty()) {
        previousStep_ = step_;
        step_ = 2;
        ChangeStep();
        return;
    }
    WizardPhotoPage* page = PhotoPage();
    if (page != nullptr)
        page->LoadFolder(folder);
    photoFolder_ = folder;
    WizardAppLink::Settings().ImgDir = folder;
    // Records are re-read from the freshly loaded folder, and each brightness adjustment is
    // restored from the value saved with the photograph.
    if (!fromReadings && page != nullptr) {
        // Back from a refused run, the photographs chosen for it stay checked with the exposures
        // they were measured with, and those to replace are marked: unchecked, the first selected.
        const bool refusedRun = !refusedPaths_.empty();
        for (CKZARN_WizFileData* photo : data_.allPhotos) {
            GetPhotoRecord(photo->path, &photo->values);
            photo->values.brightnessAdjust = photo->savedBrightnessAdjust;
            for (const CKZARN_WizFileData* chosen : data_.chosenPhotos) {
                if (refusedRun && chosen->path == photo->path) {
                    photo->values.AssignExposure(chosen->values);
                    photo->values.checked = 1;
                }
            }
            page->UpdateRecord(photo->path, &photo->values, 0);
        }
        if (refusedRun)
            page->MarkRefused(refusedPaths_);
    }
    // Cleared so that the refusal marks apply only on the return right after the refused run.
    refusedPaths_.clear();
    next_->setEnabled(false);
}

// Returning from step 5 leaves the strip as it is, and Next keeps the enabled state that phase 3
// gave it. Coming from step 3, both photo lists are rebuilt from the page; in other cases the
// current chosen list is shown.
void CKZARN_WizardDlg::EnterCornerStep()
{
    if (previousStep_ == 5)
        return;
    WizardPhotoPage* page = PhotoPage();
    std::vector<std::string> shown;
    if (previousStep_ == 3) {
        std::vector<std::string> checked, all;
        if (page != nullptr) {
            page->GetCheckedPaths(&checked, 1);
            page->GetAllPaths(&all, 0);
        }
        const auto rebuild = [this](std::vector<CKZARN_WizFileData*>& list, const std::vector<std::string>& paths) {
            WizardData::ClearList(list);
            for (const std::string& path : paths) {
                ExifInputValues record;
                GetPhotoRecord(path, &record);
                list.push_back(new CKZARN_WizFileData(path, record));
            }
        };
        rebuild(data_.allPhotos, all);
        rebuild(data_.chosenPhotos, checked);
        shown = checked;
    } else {
        for (const CKZARN_WizFileData* photo : data_.chosenPhotos)
            shown.push_back(photo->path);
    }
    // Only the checked photographs are shown, with their records. Next waits for OnPhotoSelected
    // to find the corners marked on all of them.
    if (page != nullptr)
        page->ClearPhotos();
    ClearShownPhoto();
    if (page != nullptr) {
        page->SetPhotoList(shown);
        for (CKZARN_WizFileData* photo : data_.chosenPhotos)
            page->UpdateRecord(photo->path, &photo->values, 0);
    }
    next_->setEnabled(false);
}

// Records are refreshed and the profile is snapshotted. The worker then runs while the progress
// dialog is modal.
void CKZARN_WizardDlg::RunCalculation()
{
    for (CKZARN_WizFileData* photo : data_.chosenPhotos)
        GetPhotoRecord(photo->path, &photo->values);

    // The run replaces the condition's table; the profile as it was comes back if the run is
    // discarded.
    beforeRun_.Take(profile_);

    const ZarnAppSettings& app = WizardAppLink::Settings();
    const WizardUserLevels levels{app.userCPM, app.userDRM, app.userDRP, app.userCPP, app.userCNT};
    // A positive calculationThreads_ overrides the pool's default, which is derived from the
    // number of chosen photographs.
    const int threads = calculationThreads_ > 0 ? calculationThreads_
                                                : PhotoMeasurePool::DefaultThreadCount(data_.chosenPhotos.size());
    CKZARN_ProgressThreadDlg progress(this);
    CalcThreadParam param{&progress, &data_, &profile_, levels, threads, {}};
    WizardCalcThread thread([&param] { return CalcThreadProc(&param); });
    progress.SetThread(&thread);
    progress.DoModal();
    // The refusals are written into param by the worker, so the thread must have finished before
    // they are read below.
    thread.Wait();
    const int result = progress.Result();

    int error = 0;
    // A failed run skips reading the result. Otherwise the result is read, logged if enabled, and
    // then checked with CheckReflectedBlock.
    if (result == WizardCalculation::kResultFailed) {
        error = WizardCalculation::kRunFailedError;
    } else {
        error = WizardCalculation::ReadResult(data_, &profile_, &curves_, &evaluationCurves_, &resultPoints_);
        if (app.calculationLog == 1)
            AppendTextToFile(CKZARN_Common::GetFolderPath(7) + "/" + kLogName,
                             WizardCalculation::FormatLog(std::time(nullptr), data_.chosenPhotos, curves_));
        if (error == 0)
            error = WizardCalculation::CheckReflectedBlock(data_, &profile_);
    }
    // This is set before the redirects below, so leaving step 5 backward through them runs
    // DiscardRun.
    resultPending_ = 1;
    // A series refusal takes precedence over any error code and sends the wizard back to step 3,
    // where refusedPaths_ marks the photographs.
    if (!param.refusals.empty()) {
        // The series check refused: the choice of photographs is to be mended, so the wizard goes
        // back to it (the run's table is discarded on the way), naming the first rule that refused
        // and the photographs it refused.
        std::vector<std::string> paths;
        for (const CKZARN_WizFileData* photo : data_.chosenPhotos)
            paths.push_back(photo->path);
        Ask(WizardRefusalText::Message(param.refusals.front(), paths), MB_OK | MB_ICONEXCLAMATION);
        refusedPaths_ = WizardRefusalText::Named(param.refusals.front(), paths);
        previousStep_ = step_;
        step_ = 3;
        ChangeStep();
        return;
    }
    // Any other error sends the wizard back to the readings at step 2.
    if (error != 0) {
        Ask(3040, MB_OK | MB_ICONEXCLAMATION);
        previousStep_ = step_;
        step_ = 2;
        ChangeStep();
        return;
    }
    // A limited result is still drawn, after the notice.
    if (result == WizardCalculation::kResultLimited)
        Ask(3044, MB_OK | MB_ICONINFORMATION);
    if (auto* graph = dynamic_cast<WizardResultGraphPage*>(resultGraph_))
        graph->DrawResult(&profile_, &resultPoints_);
    if (auto* table = dynamic_cast<WizardResultTablePage*>(resultTable_)) {
        table->FillTable(&resultPoints_);
        // The result table can be edited only in mode 0.
        table->SetEditable(mode_ == 0 ? 1 : 0);
    }
}

// Runs on the worker thread and touches no widgets: progress and completion reach the dialog only
// as posted messages. resultCode stays kResultFailed unless Run sets it.
int CKZARN_WizardDlg::CalcThreadProc(CalcThreadParam* param)
{
    // The dialog registers its handle before it starts the thread, so the thread always sees it.
    const HWND dialog = param->dialog->Handle();
    int resultCode = WizardCalculation::kResultFailed;
    WizardCalculation calculation(param->data, param->profile, param->levels, param->threads);
    const int error = calculation.Run(
        [dialog](int done, int total) {
            QtMessageSink::Instance().PostMessage(dialog, WM_ZARN_PROGRESS, static_cast<WPARAM>(done),
                                                  static_cast<LPARAM>(total));
        },
        &resultCode);
    param->refusals = calculation.Refusals();
    QtMessageSink::Instance().PostMessage(dialog, WM_ZARN_COMMAND_DONE, 0, static_cast<LPARAM>(resultCode));
    return error;
}

// When the snapshot cannot be restored, the table for the current ISO and light source is removed
// instead. The points are reset and hidden.
void CKZARN_WizardDlg::DiscardRun()
{
    // The condition's earlier table (if any) comes back with the profile as it was before the run.
    if (!beforeRun_.RestoreInto(&profile_)) {
        ZarnLib_PatchKey key;
        key.SetIso(data_.isoSpeed);
        key.SetLightSource(data_.lightSource);
        profile_.RemoveTable(key);
    }
    resultPoints_ = CharacteristicPoints{};
    resultPoints_.hidden = 1;
    resultPending_ = 0;
}

// Stamps version 3.0. Each non-null table overwrites the profile-wide offsets and chart kind, so
// the last table's offsets remain; chart kind is target+1, so target 0 gives 1. With no tables,
// those fields are left untouched.
BOOL CKZARN_WizardDlg::FinishAndSave(const std::string& path)
{
    profile_.SetVersion(3);
    profile_.SetSubVersion(0);
    for (int t = 0; t < profile_.TableCount(); ++t) {
        const ZarnLib_KestrinPatchElement* table = profile_.GetTableAt(t);
        if (table == nullptr)
            continue;
        const ZarnLib_PatchKey key = table->Key();
        profile_.SetIlOffset(key.GetIlCineOffset());
        profile_.SetRlOffset(key.GetRlCineOffset());
        profile_.SetChartKind(data_.target + 1);
    }
    const ZarnLibString file(path.c_str());
    if (SaveProfile(&file, &profile_) != 0) {
        // Nothing was saved: the result and the temporary file stay for another try.
        Ask(FileWriteFailureText::With(GetLangString(3062)), MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    return TRUE;
}

// Entered on step 6. A cancelled chooser or a failed save returns to step 5, where phase 4 does
// not recalculate. On success the retained flag is cleared, so OnCancel closes without asking, and
// the dialog ends with IDCANCEL.
void CKZARN_WizardDlg::SaveResult()
{
    std::string path;
    if (!WizardAppLink::ChooseSavePath(this, resultFileName_, &path) || !FinishAndSave(path)) {
        previousStep_ = step_;
        step_ = 5;
        ChangeStep();
        return;
    }
    beforeRun_.Drop();
    resultRetained_ = 0;
    back_->setEnabled(false);
    cancel_->setEnabled(false);
    WizardAppLink::PostProfilesChanged();
    OnCancel();
}

// At step 6 this ends with IDOK. Mode 0 jumps from step 0 to step 2. The current photograph's
// edits are committed before leaving: brightness on step 3, and corners on step 4, which must pass
// CheckChartCorners or the wizard stays put.
void CKZARN_WizardDlg::OnNext()
{
    if (step_ == 6) {
        EndWizard(IDOK);
        return;
    }
    int target = step_ + 1;
    if (mode_ == 0 && step_ == 0)
        target = 2;
    if (target > 6)
        return;
    if (!currentImagePath_.empty()) {
        WizardPhotoPage* page = PhotoPage();
        ExifInputValues record;
        if (step_ == 3 && page != nullptr) {
            GetPhotoRecord(currentImagePath_, &record);
            record.brightnessAdjust = GetBrightnessAdjust();
            page->UpdateRecord(currentImagePath_, &record, 0);
        } else if (step_ == 4 && page != nullptr) {
            GetPhotoRecord(currentImagePath_, &record);
            page->UpdateRecord(currentImagePath_, &record, 1);
            POINT corners[4];
            record.GetCornerPoints(corners);
            if (!CheckChartCorners(corners)) {
                Ask(3043, MB_OK | MB_ICONEXCLAMATION);
                return;
            }
        }
    }
    // The calculation joins the photographs by their exposures: a broken series stays at the
    // photograph step, where the choice can be mended.
    if (step_ == 3 && !ChosenSeriesIsSound())
        return;
    GoToStep(target);
}

// In mode 0, Back from step 2 skips the missing step 1 and goes to step 0.
void CKZARN_WizardDlg::OnBack()
{
    if (step_ == 0)
        return;
    GoToStep(mode_ == 0 && step_ == 2 ? 0 : step_ - 1);
}

// On step 3 this picks another folder, and a cancelled chooser changes nothing. On step 5 in mode
// 1 it stores the result in the temporary file and starts another condition at step 1. Clearing
// resultPending_ first keeps that backward move from discarding the stored table.
void CKZARN_WizardDlg::OnExtra()
{
    if (step_ == 3) {
        const std::string folder = ChooseFolder();
        if (folder.empty())
            return;
        WizardPhotoPage* page = PhotoPage();
        if (page != nullptr)
            page->ClearPhotos();
        ClearShownPhoto();
        if (page != nullptr)
            page->LoadFolder(folder);
        photoFolder_ = folder;
        WizardAppLink::Settings().ImgDir = folder;
        next_->setEnabled(false);
    } else if (step_ == 5 && mode_ == 1) {
        profile_.SetVersion(3);
        profile_.SetSubVersion(0);
        profile_.SetChartKind(data_.target + 1);
        const ZarnLibString file(temporaryPath_.c_str());
        if (SaveProfile(&file, &profile_) != 0) {
            // Not stored: the result stays pending on this step, to be stored or saved again.
            Ask(FileWriteFailureText::With(GetLangString(3062)), MB_OK | MB_ICONEXCLAMATION);
            return;
        }
        resultPending_ = 0;
        resultRetained_ = 1;
        beforeRun_.Drop();
        GoToStep(1);
    }
}

void CKZARN_WizardDlg::OnCancelButton()
{
    OnCancel();
}

// Asks only when a result is retained or while on step 5. Yes saves; off step 5 the temporary
// file's stored results are what get saved, not profile_. Cancel, a cancelled chooser or a failed
// read or save keeps the wizard open, and No ends without saving.
void CKZARN_WizardDlg::OnCancel()
{
    if (resultRetained_ == 1 || step_ == 5) {
        const int answer = Ask(3041, MB_YESNOCANCEL | MB_ICONEXCLAMATION);
        if (answer == IDCANCEL)
            return;
        if (answer == IDYES) {
            std::string path;
            if (!WizardAppLink::ChooseSavePath(this, resultFileName_, &path))
                return;
            if (step_ != 5) {
                // The stored result is what gets saved: it must have been read back whole.
                ZarnLib_Profile stored;
                const ZarnLibString temporary(temporaryPath_.c_str());
                if (LoadProfile(&temporary, &stored) != 0) {
                    Ask(3064, MB_OK | MB_ICONEXCLAMATION);
                    return;
                }
                profile_.Swap(stored);
            }
            if (!FinishAndSave(path))
                return;
            resultRetained_ = 0;
            WizardAppLink::PostProfilesChanged();
        }
    }
    EndWizard(IDCANCEL);
}

// done() sets the modal result, and hide() also covers a wizard opened modeless through Create.
void CKZARN_WizardDlg::EndWizard(int result)
{
    done(result);
    hide();
}

void CKZARN_WizardDlg::reject()
{
    // Esc and the close box end in the wizard's own cancel handling.
    OnCancel();
}

double CKZARN_WizardDlg::GetBrightnessAdjust()
{
    auto* page = dynamic_cast<WizardPhotoDataPage*>(photoData_);
    return page != nullptr ? page->GetBrightnessAdjust() : 0.0;
}

// Returns FALSE when there is no photo page; the record is then left as the caller passed it.
BOOL CKZARN_WizardDlg::GetPhotoRecord(const std::string& path, ExifInputValues* record)
{
    WizardPhotoPage* page = PhotoPage();
    return page != nullptr ? page->GetRecordByPath(path, record) : FALSE;
}

// Writes the level into the current photograph's record, and redraws the page only when asked.
void CKZARN_WizardDlg::ApplyBrightnessAdjust(int level, BOOL redraw)
{
    WizardPhotoPage* page = PhotoPage();
    if (page == nullptr)
        return;
    ExifInputValues record;
    GetPhotoRecord(currentImagePath_, &record);
    record.brightnessLevel = level;
    page->UpdateRecord(currentImagePath_, &record, 0);
    if (redraw)
        page->ApplyBrightness(level, 1);
}

// A missing file sends the wizard back to step 2. Next is enabled only at exactly the required
// count: with 5 required, 4 or 6 checked leaves it disabled. For the shown photograph, the page's
// record is used, or the passed one if the page has none.
void CKZARN_WizardDlg::OnPhotoChecked(const std::string& path, const ExifInputValues& record, int checkedCount)
{
    if (!FileExists(path)) {
        GoToStep(2);
        return;
    }
    if (record.checked) {
        next_->setEnabled(checkedCount == data_.GetRequiredPhotoCount());
        if (path == currentImagePath_) {
            ExifInputValues stored;
            if (!GetPhotoRecord(path, &stored))
                stored.Assign(record);
            stored.brightnessAdjust = GetBrightnessAdjust();
            if (WizardPhotoPage* page = PhotoPage())
                page->UpdateRecord(path, &stored, 0);
            if (photoData_ != nullptr)
                photoData_->ShowPhoto(path, &stored);
        }
    } else {
        next_->setEnabled(false);
        if (path == currentImagePath_ && photoData_ != nullptr)
            photoData_->ShowPhoto(path, &record);
    }
}

// Only steps 3 and 4 react. On step 4, Next needs every other chosen photograph marked; the
// selected one is left out because OnNext checks its corners.
void CKZARN_WizardDlg::OnPhotoSelected(const std::string& path, const ExifInputValues& record)
{
    if (!FileExists(path)) {
        GoToStep(2);
        return;
    }
    if (step_ != 3 && step_ != 4)
        return;
    currentImagePath_ = path;
    if (photoData_ != nullptr)
        photoData_->ShowPhoto(path, &record);
    if (step_ == 4) {
        bool othersMarked = true;
        WizardPhotoPage* page = PhotoPage();
        for (const CKZARN_WizFileData* photo : data_.chosenPhotos)
            if (photo->path != path && (page == nullptr || !page->IsMarked(photo->path)))
                othersMarked = false;
        next_->setEnabled(othersMarked);
    }
}

// Edits made while hidden are ignored, and a nonzero result beeps. A rebase redraws everything.
// Otherwise kinds 0 to 4 and 5 to 9 map to the same point: kind 7 gives point 2, showing ev[2] in
// cell 2 and level[2] in cell 7. Kinds outside 0 to 9 update no cell.
void CKZARN_WizardDlg::SetResultValue(int kind, double value, int source)
{
    if (!isVisible())
        return;
    ZarnLib_PatchKey key;
    key.SetIso(data_.isoSpeed);
    key.SetLightSource(data_.lightSource);
    WizardResultEditor editor(&profile_, key, &resultPoints_, &curves_, &evaluationCurves_, data_.expandedRange);
    const int result = editor.Apply(kind, value, source);
    if (result != 0)
        QApplication::beep();
    auto* graph = dynamic_cast<WizardResultGraphPage*>(resultGraph_);
    auto* table = dynamic_cast<WizardResultTablePage*>(resultTable_);
    if (result == 0 && editor.Rebased()) {
        if (graph != nullptr)
            graph->DrawResult(&profile_, &resultPoints_);
        if (table != nullptr)
            table->FillTable(&resultPoints_);
        return;
    }
    if (graph != nullptr) {
        graph->SetPoints(&resultPoints_);
        graph->RepaintGraph();
    }
    const int point = kind >= 5 ? kind - 5 : kind;
    if (table != nullptr && point >= 0 && point < 5) {
        table->ShowValue(point, resultPoints_.ev[point]);
        table->ShowValue(point + 5, resultPoints_.level[point]);
    }
}

int CKZARN_WizardDlg::RecalculateResult(int level)
{
    ZarnLib_PatchKey key;
    key.SetIso(data_.isoSpeed);
    key.SetLightSource(data_.lightSource);
    WizardResultEditor editor(&profile_, key, &resultPoints_, &curves_, &evaluationCurves_, data_.expandedRange);
    return editor.Recalculate(level, resultPoints_);
}

// A one-entry call to LoadStoredResult.
int CKZARN_WizardDlg::HasStoredResult(int iso, int lightSource)
{
    int flag = 0;
    LoadStoredResult(&iso, lightSource, &flag, 1);
    return flag;
}

// The flags are zeroed first, so a missing or unreadable temporary file reports no stored result.
// The key takes its chart kind from the stored profile, not from data_.target.
void CKZARN_WizardDlg::LoadStoredResult(const int* isoList, int lightSource, int* flags, int count)
{
    for (int i = 0; i < count; ++i)
        flags[i] = 0;
    ZarnLib_Profile stored;
    const ZarnLibString file(temporaryPath_.c_str());
    if (temporaryPath_.empty() || LoadProfile(&file, &stored) != 0)
        return;
    for (int i = 0; i < count; ++i) {
        ZarnLib_PatchKey key;
        key.SetChartKind(stored.GetChartKind());
        key.SetIso(isoList[i]);
        key.SetLightSource(lightSource);
        // The table itself counts: one whose points are not set yet is still a stored result.
        flags[i] = stored.FindTable(key) != nullptr ? 1 : 0;
    }
}

// Uses 1-based indices; any other n is returned unchanged. For example, 2 gives 24 by default,
// while 7 gives 7.
int CKZARN_WizardDlg::GetCineSetting(int n)
{
    return n >= 1 && n <= 4 ? g_cineSettings[n - 1] : n;
}

// Indices outside 1 to 4 are ignored.
void CKZARN_WizardDlg::SetCineSetting(int n, int value)
{
    if (n >= 1 && n <= 4)
        g_cineSettings[n - 1] = value;
}

double CKZARN_WizardDlg::FrameRateFromCode(int code)
{
    return WizardCineCodes::FrameRateFromCode(code);
}

double CKZARN_WizardDlg::ShutterAngleFromCode(int code)
{
    return WizardCineCodes::ShutterAngleFromCode(code);
}

// Runs once. All eleven pages are deleted and their slots, together with the current-area slots,
// are nulled so that nothing dangles. The temporary file is deleted so that stored results do not
// outlive the wizard.
void CKZARN_WizardDlg::OnDestroy()
{
    if (destroyed_ || !initialised_)
        return;
    destroyed_ = true;
    for (CKZARN_WizAreaBaseForm** page : {&stepList_, &photoData_, &resultTable_, &exposureRange_, &summary_,
                                          &resultGraph_, &light_, &readings_, &photos_, &chart_, &cineReadings_}) {
        delete *page;
        *page = nullptr;
    }
    currentArea4_ = currentArea7_ = nullptr;
    data_.ClearPhotos();
    if (!temporaryPath_.empty())
        DeleteFileList({temporaryPath_}, FALSE, FALSE);
}
