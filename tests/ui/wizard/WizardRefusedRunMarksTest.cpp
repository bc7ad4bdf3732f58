// After a refused run the wizard goes back to the photographs and reloads their folder; the marks of
// the run (the refused photograph unchecked and selected, the others checked with the exposures they
// were measured with) are set while the strip's loader is still decoding. Here the loader holds every
// decode until the marks are set and then lets the photographs finish one by one, in every order:
// the marks hold after each of them. It runs in the plain test program: the calculation's modal
// progress dialog starts Qt's own threads, which ThreadSanitizer cannot follow (the loader's threads
// are checked under it by ThumbnailLoaderThreadsTest and CKZARN_ThumbnailWndThreadsTest).
#include "tests/ui/wizard/ThumbnailWait.h"
#include "tests/ui/wizard/WizardPhotoSeries.h"
#include "tests/ui/wizard/WizardRig.h"
#include "ui/wizard/CKZARN_ThumbnailWnd.h"
#include "ui/wizard/CKZARN_WizArea7PreviewForm.h"
#include "ui/wizard/ThumbnailLoader.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>

using namespace wizardtest;

namespace {

// Decodes as the strip's own loader does; once holding is on, each decode first waits until the
// test lets its photograph through.
class HeldLoader final : public ThumbnailLoader {
public:
    ~HeldLoader() override
    {
        LetAll();
        Stop();
    }

    void Hold()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        holding_ = true;
    }
    void Let(const std::string& path)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        let_.insert(path);
        cv_.notify_all();
    }
    void LetAll()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        holding_ = false;
        cv_.notify_all();
    }
    // Until `count` decodes are held (a real-time limit only guards against one that never comes).
    bool WaitUntilHeld(int count)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        return cv_.wait_for(lock, std::chrono::seconds(30), [&] { return held_ >= count; });
    }

protected:
    int Decode(ZarnLib_Image* image, const std::string& path, int width, int height, double* scale) override
    {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            if (holding_) {
                ++held_;
                cv_.notify_all();
                // Stop gives no signal of its own, so its request is looked at every millisecond.
                while (!cv_.wait_for(lock, std::chrono::milliseconds(1),
                                     [&] { return !holding_ || let_.count(path) != 0; })) {
                    if (AbortRequested())
                        break;
                }
            }
        }
        return ThumbnailLoader::Decode(image, path, width, height, scale);
    }

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    bool holding_ = false;
    int held_ = 0;
    std::set<std::string> let_;
};

// Runs the event loop until the strip's record of the path holds its decoded thumbnail (a real-time
// limit only guards against a loader that never gets there).
bool WaitForThumbnail(CKZARN_ThumbnailWnd* strip, const std::string& path)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < until) {
        QCoreApplication::processEvents();
        ExifInputValues* record = strip->FindRecordByPath(path, nullptr);
        if (record == nullptr)
            return false;
        record->Lock();
        const bool loaded = record->loadResult != ExifInputValues::kNotLoaded && record->GetImage() != nullptr;
        record->Unlock();
        if (loaded)
            return true;
    }
    return false;
}

// The wizard (mode 1, Gradus II) with its real photograph pages over p0..p2 at -2, -1 and 0 EV,
// walked as a user would to the result: every photograph checked, every one's corners confirmed.
// The middle photograph is then replaced by a uniform grey, which the run refuses.
struct RefusedRunRig {
    RefusedRunRig()
    {
        WizardPageFactory::SetMaker([this](int templateId, QWidget* parent) -> CKZARN_WizAreaBaseForm* {
            switch (templateId) {
            case WizardPageFactory::kResultTable: return rig.table = new FakeResultPages(templateId, parent);
            case WizardPageFactory::kResultGraph: return rig.graph = new FakeResultPages(templateId, parent);
            default: return nullptr;
            }
        });
        rig.Open(1);
        auto* page = dynamic_cast<CKZARN_WizArea7PreviewForm*>(rig.wizard->Page(WizardPageFactory::kPhotos));
        strip = page->Strip();
        auto owned = std::make_unique<HeldLoader>();
        // One decoder per photograph, so that any of them can be let through first.
        owned->SetDecoderCount(3);
        loader = owned.get();
        strip->SetLoader(std::move(owned));
    }

    void RunToTheRefusal()
    {
        const double exposures[3] = {-2, -1, 0};
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(WritePhoto(Photo(i), 2, exposures[i], true));
        CKZARN_WizardDlg& w = *rig.wizard;
        w.Data().target = 1;
        rig.chosenFolder = rig.photoFolder.Path();
        w.OnNext();
        w.OnNext();
        w.OnNext();
        ASSERT_EQ(3, w.GetStep());
        ASSERT_TRUE(WaitForThumbnails(strip));
        for (int i = 0; i < 3; ++i)
            strip->ToggleCheck(i);
        w.OnNext();
        ASSERT_EQ(4, w.GetStep());
        ASSERT_TRUE(WaitForThumbnails(strip));
        for (int i = 0; i < 3; ++i)
            ASSERT_EQ(1, strip->Select(i, 1)) << i;
        ASSERT_TRUE(rig.NextEnabled()) << "every photograph's corners are confirmed";
        ASSERT_TRUE(WriteUniform(Photo(1), 80, -1, true));
        // The photograph step's reload decodes nothing until the test lets it.
        loader->Hold();
        w.OnNext();
        ASSERT_EQ(3, w.GetStep()) << "the run was refused";
        ASSERT_EQ(std::vector<std::string>{"p1.jpg\n" + T(3068)}, rig.Texts());
        ASSERT_TRUE(loader->WaitUntilHeld(3));
    }

    std::string Photo(int i) const { return rig.photoFolder.File("p" + std::to_string(i) + ".jpg"); }

    // The marks as the strip shows them: p1 unchecked and selected, p0 and p2 checked with the
    // exposures the run measured them with.
    void ExpectTheMarks()
    {
        ASSERT_EQ(3, strip->GetCount());
        const ExifInputValues* selected = strip->GetRecordAt(strip->GetSelectedIndex());
        ASSERT_NE(nullptr, selected) << "a photograph is selected";
        EXPECT_EQ(Photo(1), selected->path);
        for (int i = 0; i < 3; ++i) {
            ExifInputValues shown;
            ASSERT_TRUE(strip->GetRecordByPath(Photo(i), &shown)) << i;
            EXPECT_EQ(i == 1 ? 0 : 1, shown.checked) << "p" << i;
            if (i == 1)
                continue;
            const CKZARN_WizFileData* measured = rig.wizard->Data().chosenPhotos[static_cast<std::size_t>(i)];
            ASSERT_EQ(Photo(i), measured->path);
            EXPECT_EQ(measured->values.iso, shown.iso) << "p" << i;
            EXPECT_EQ(measured->values.shutterIndex, shown.shutterIndex) << "p" << i;
            EXPECT_EQ(measured->values.apertureIndex, shown.apertureIndex) << "p" << i;
        }
    }

    WizardRig rig;
    CKZARN_ThumbnailWnd* strip = nullptr;
    HeldLoader* loader = nullptr;
};

} // namespace

TEST(WizardRefusedRun, TheMarksHoldWhicheverOrderTheReloadFinishesIn)
{
    const std::vector<int> orders[] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
    for (const std::vector<int>& order : orders) {
        SCOPED_TRACE(::testing::PrintToString(order));
        RefusedRunRig r;
        ASSERT_NO_FATAL_FAILURE(r.RunToTheRefusal());
        for (int i = 0; i < 3; ++i)
            ASSERT_EQ(nullptr, r.strip->GetRecordAt(i)->GetImage()) << "p" << i << " was decoded before the marks";
        ASSERT_NO_FATAL_FAILURE(r.ExpectTheMarks());
        for (const int i : order) {
            SCOPED_TRACE("p" + std::to_string(i) + " decoded");
            r.loader->Let(r.Photo(i));
            ASSERT_TRUE(WaitForThumbnail(r.strip, r.Photo(i)));
            ASSERT_NO_FATAL_FAILURE(r.ExpectTheMarks());
        }
        EXPECT_FALSE(r.rig.NextEnabled()) << "two photographs are checked of three";
    }
}
