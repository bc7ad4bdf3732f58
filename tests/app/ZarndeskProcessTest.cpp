// Starts the built program itself, offscreen, in private folders. Its questions are written to its
// error stream (ZARN_PROMPT_ECHO), which is how these tests see what it showed. Each test keeps what
// it and the program write (the wizard sessions' screenshots too) in a temporary folder of its own,
// so that any number of copies can run at once; a failed test leaves its folder behind and names it.
#include "profilelib/ZarnLibString.h"
#include "profilelib/ZarnLib_KestrinPatchElement.h"
#include "profilelib/ZarnLib_Profile.h"
#include "profilelib/ZarnLib_ProfileFile.h"
#include "profilelib/ZarnLib_Vector2.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/OrdinaryUser.h"
#include "tests/support/TestProfileFiles.h"
#include "core/util/CLangTable.h"
#include "tests/support/ZarnTest_ChartSeries.h"
#include "tests/support/qt/VirtualDisplay.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <gtest/gtest.h>
#include <iostream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kProgram = QStringLiteral(ZARN_BINARY_DIR "/bin/Zarndesk");

class ZarndeskProcessTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder_.isValid());
        for (const char* sub : {"run", "data", "config", "tmp"}) {
            ASSERT_TRUE(QDir(folder_.path()).mkpath(sub));
        }
        QFile::setPermissions(Path("run"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        env_ = QProcessEnvironment::systemEnvironment();
        env_.insert("QT_QPA_PLATFORM", "offscreen");
        env_.insert("XDG_RUNTIME_DIR", Path("run"));
        // What the program keeps in the temporary folder (its simulated meter's device folders) stays
        // in the test's own folder, also when the test ends the program with a kill.
        env_.insert("TMPDIR", Path("tmp"));
        env_.insert("XDG_DATA_HOME", Path("data"));
        env_.insert("XDG_CONFIG_HOME", Path("config"));
        env_.insert("ZARN_REGISTRY_FILE", Path("config/registry.reg"));
        env_.insert("ZARN_PROMPT_ECHO", "1");
        // Screenshots go where a test asks for them, never to a folder named outside.
        env_.remove("ZARN_SCREENSHOT_DIR");
    }

    void TearDown() override
    {
        if (HasFailure()) {
            folder_.setAutoRemove(false);
            std::cerr << "the test's folder (photographs, settings, screenshots) is kept: "
                      << folder_.path().toStdString() << "\n";
        }
    }

    QString Path(const QString& sub) const { return folder_.path() + "/" + sub; }

    // Reads the process's error stream until it holds the line, or the process ends, or 30 s pass.
    static bool WaitForLine(QProcess& process, QByteArray* seen, const QByteArray& line)
    {
        while (!seen->contains(line)) {
            if (!process.waitForReadyRead(30000)) {
                *seen += process.readAllStandardError();
                return seen->contains(line);
            }
            *seen += process.readAllStandardError();
        }
        return true;
    }

    // Writes a Gradus II photograph of the test series at exposure e (the Exif values of e), drawn
    // as `drawing` makes it, or a picture of grey `uniform` all over when that is 0 or more.
    static bool WriteShot(const std::string& path, double exposure, int width, int height, int uniform = -1,
                          const std::function<void(ZarnTest_ChartSpec&)>& drawing = {})
    {
        ZarnTest_ChartSpec chart = chartseries::Drawing(2, exposure, width, height);
        if (drawing)
            drawing(chart);
        ZarnTest_ChartPoint truth[4];
        auto bitmap = ZarnTest_ChartPhoto::Render(chart, truth);
        if (!bitmap)
            return false;
        if (uniform >= 0) {
            const auto c = static_cast<std::uint32_t>(uniform);
            for (std::uint32_t y = 0; y < bitmap->GetHeight(); ++y)
                std::fill(bitmap->Row(y), bitmap->Row(y) + bitmap->GetWidth(), 0xFF000000u | (c << 16) | (c << 8) | c);
        }
        ZarnTest_ExifWriter writer(false);
        writer.AddExposure(100, 100000, static_cast<std::uint32_t>(std::lround(100000 / std::pow(2.0, exposure - 4))), 56, 10);
        return writer.WriteJpeg(*bitmap, path, 92);
    }

    // Makes the folder `photos` with Gradus II photographs of the test series at EV -2, -1 and 0
    // (p0.jpg, p1.jpg, p2.jpg), from which the wizard makes a sound profile.
    static bool WriteChartSeries(const QString& photos)
    {
        if (!QDir().mkpath(photos))
            return false;
        const double exposures[3] = {-2, -1, 0};
        for (int i = 0; i < 3; ++i) {
            ZarnTest_ChartPoint truth[4];
            if (!chartseries::WritePhoto((photos + "/p" + QString::number(i) + ".jpg").toStdString(), 2, exposures[i],
                                         true, truth))
                return false;
        }
        return true;
    }

    // Runs the program's simulated wizard session on the photographs in `photos` until it says
    // `line` (a refusal or the saved profile's listing) and the text after it up to the line's end.
    // launcher: a program (and its arguments) that starts the program, as setpriv does for
    // another user; empty to start it directly. Its screenshots go to shots/<name of the photograph
    // folder> in the test's folder.
    QByteArray RunWizard(const QString& photos, const QString& name, const QByteArray& line,
                         const QStringList& launcher = {})
    {
        const QString shots = Path("shots/" + QFileInfo(photos).fileName());
        if (!QDir().mkpath(shots))
            return "(no screenshot folder)";
        QProcessEnvironment env = env_;
        env.insert("ZARN_SIMULATED_METER", "T-520D");
        env.insert("ZARN_SIMULATED_WIZARD", photos);
        env.insert("ZARN_SIMULATED_WIZARD_NAME", name);
        env.insert("ZARN_SCREENSHOT_DIR", shots);
        QProcess process;
        process.setProcessEnvironment(env);
        process.setReadChannel(QProcess::StandardError);
        if (launcher.isEmpty())
            process.start(kProgram, {});
        else
            process.start(launcher.front(), launcher.mid(1) + QStringList{kProgram});
        if (!process.waitForStarted(30000))
            return "(not started)";
        QByteArray said;
        const bool seen = WaitForLine(process, &said, line);
        while (seen && said.indexOf('\n', said.indexOf(line)) < 0 && process.waitForReadyRead(30000))
            said += process.readAllStandardError();
        process.kill();
        process.waitForFinished(30000);
        return said;
    }

    // What a run of the program that ends by itself showed: what it wrote to its error stream,
    // whether the awaited line came, and whether (and how) the program ended after it.
    struct EndedRun {
        QByteArray said;
        bool seen = false;
        bool ended = false;
        QProcess::ExitStatus exitStatus = QProcess::CrashExit;
        int exitCode = -1;
    };

    // Starts the program with `env` and reads its error stream until it says `line`, then waits for
    // it to end, as it does once a simulated session has closed its main window; a program that
    // does not end is killed.
    static EndedRun RunUntilEnded(const QProcessEnvironment& env, const QByteArray& line)
    {
        EndedRun run;
        QProcess process;
        process.setProcessEnvironment(env);
        process.setReadChannel(QProcess::StandardError);
        process.start(kProgram, {});
        if (!process.waitForStarted(30000)) {
            run.said = "(not started)";
            return run;
        }
        run.seen = WaitForLine(process, &run.said, line);
        run.ended = run.seen && process.waitForFinished(30000);
        run.said += process.readAllStandardError();
        if (!run.ended) {
            process.kill();
            process.waitForFinished(30000);
        }
        run.exitStatus = process.exitStatus();
        run.exitCode = process.exitCode();
        return run;
    }

    // The text of the session's line starting `start`, up to its end; empty when it never came.
    static QByteArray LineAfter(const QByteArray& said, const QByteArray& start)
    {
        const int at = said.indexOf(start);
        if (at < 0)
            return {};
        const int from = at + static_cast<int>(start.size());
        return said.mid(from, said.indexOf('\n', from) - from);
    }

    // The five points of the saved profile `name`, in pass order CPM, DRM, DRP, CPP, CNT.
    bool SavedPoints(const QString& name, _ZARNLIB_VECTOR2 five[5])
    {
        ZarnLib_Profile saved;
        const ZarnLibString file(Path("data/Kestrin/Zarndesk/Profile/" + name + ".kpf").toStdString().c_str());
        if (LoadProfile(&file, &saved) != 0 || saved.TableCount() != 1)
            return false;
        double extra = 0;
        return saved.GetTablePoints(saved.GetTableAt(0)->Key(), 0, five, &extra) == 0;
    }

    static std::string Text(int id)
    {
        static const bool loaded = CLangTable::GetInstance()->Load(ZARN_SOURCE_DIR "/data/String.txt") == 1;
        return loaded ? GetLangString(id) : std::string("(no texts)");
    }

    QTemporaryDir folder_;
    QProcessEnvironment env_;
};

TEST_F(ZarndeskProcessTest, SecondStartShowsTheMessageEndsAndBringsTheFirstWindowForward)
{
    QProcess first;
    first.setProcessEnvironment(env_);
    first.setProcessChannelMode(QProcess::SeparateChannels);
    first.setReadChannel(QProcess::StandardError);
    first.start(kProgram, {});
    ASSERT_TRUE(first.waitForStarted(30000));
    QByteArray firstSaid;
    ASSERT_TRUE(WaitForLine(first, &firstSaid, "zarndesk: main window running\n")) << firstSaid.constData();

    QProcess second;
    second.setProcessEnvironment(env_);
    second.start(kProgram, {});
    ASSERT_TRUE(second.waitForFinished(30000));
    const QByteArray secondSaid = second.readAllStandardError();
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(secondSaid.count("zarndesk: prompt: Zarndesk is already running.\n"), 1) << secondSaid.constData();
    EXPECT_FALSE(secondSaid.contains("main window running"));
    EXPECT_FALSE(std::filesystem::exists(Path("data/Kestrin/Zarndesk/KZARN_User.ini").toStdString()))
        << "the instance that gave up wrote the user settings";

    EXPECT_TRUE(WaitForLine(first, &firstSaid, "zarndesk: main window brought to the front\n"))
        << firstSaid.constData();
    first.kill();
    first.waitForFinished(30000);
}

TEST_F(ZarndeskProcessTest, WithoutADisplayItSaysSoAndEnds)
{
    env_.remove("QT_QPA_PLATFORM");
    env_.remove("DISPLAY");
    env_.remove("WAYLAND_DISPLAY");
    QProcess process;
    process.setProcessEnvironment(env_);
    process.start(kProgram, {});
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitCode(), 1);
    EXPECT_TRUE(process.readAllStandardError().contains("needs a graphical display"));
}

// The program on a simulated T-520D (the test switch): it lists the PC profiles, sends one into
// slot 1 after asking, and reads the meter's names back.
TEST_F(ZarndeskProcessTest, OnASimulatedMeterItListsSendsAndReadsTheNamesBack)
{
    const QString profiles = Path("data/Kestrin/Zarndesk/Profile");
    ASSERT_TRUE(QDir().mkpath(profiles));
    ASSERT_TRUE(TestProfileFiles::Write((profiles + "/alpha.kpf").toStdString(), 3, 0, {100, 400}));
    ASSERT_TRUE(TestProfileFiles::Write((profiles + "/beta.kpf").toStdString(), 3, 0, {100}));
    ASSERT_TRUE(TestProfileFiles::Write((profiles + "/old.kpf").toStdString(), 2, 0, {100}));
    env_.insert("ZARN_SIMULATED_METER", "T-520D");
    env_.insert("ZARN_SIMULATED_SEND", "alpha");

    QProcess process;
    process.setProcessEnvironment(env_);
    process.setReadChannel(QProcess::StandardError);
    process.start(kProgram, {});
    ASSERT_TRUE(process.waitForStarted(30000));
    QByteArray said;
    const bool sent = WaitForLine(process, &said, "zarndesk: meter list after sending: ");
    const QByteArray afterSending = "zarndesk: meter list after sending: ";
    while (sent && said.indexOf('\n', said.indexOf(afterSending)) < 0 && process.waitForReadyRead(30000)) {
        said += process.readAllStandardError();
    }
    process.kill();
    process.waitForFinished(30000);
    ASSERT_TRUE(sent) << said.constData();

    const QList<QByteArray> lines = said.split('\n');
    auto lineStarting = [&](const QByteArray& start) {
        for (const QByteArray& line : lines) {
            if (line.startsWith(start)) return line.mid(start.size());
        }
        return QByteArray("(missing)");
    };
    // The version-3 profiles, sorted as the folder lists them; the version-2 file is not offered.
    QList<QByteArray> pc = lineStarting("zarndesk: pc list: ").split(',');
    std::sort(pc.begin(), pc.end());
    EXPECT_EQ(pc, (QList<QByteArray>{"alpha", "beta"}));
    EXPECT_EQ(lineStarting("zarndesk: meter list: ").count(','), 9);
    EXPECT_TRUE(said.contains("zarndesk: prompt: Send the chosen profiles to the meter?")) << said.constData();
    const QByteArray after = lineStarting("zarndesk: meter list after sending: ");
    EXPECT_TRUE(after.startsWith("alpha,")) << after.constData();
    EXPECT_EQ(after.count(','), 9);
}

// The program on a simulated meter makes a profile from a folder of chart photographs: NEW, the
// wizard's pages, the save through the profile chooser; the saved profile lies on the tone curve
// the photographs were drawn from and the page's PC list holds it, and a screenshot was kept of
// every window on the way.
TEST_F(ZarndeskProcessTest, MakesAProfileFromChartPhotographsAndListsIt)
{
    const QString photos = Path("photos");
    ASSERT_TRUE(WriteChartSeries(photos));
    const QString shots = Path("shots");
    ASSERT_TRUE(QDir().mkpath(shots));
    ASSERT_TRUE(QDir().mkpath(Path("data/Kestrin/Zarndesk/Profile")));
    env_.insert("ZARN_SIMULATED_METER", "T-520D");
    env_.insert("ZARN_SIMULATED_WIZARD", photos);
    env_.insert("ZARN_SIMULATED_WIZARD_NAME", "Gradus");
    env_.insert("ZARN_SCREENSHOT_DIR", shots);

    const QByteArray listed = "zarndesk: pc list after the wizard: ";
    const EndedRun run = RunUntilEnded(env_, listed);
    const QByteArray& said = run.said;
    ASSERT_TRUE(run.seen) << said.constData();
    EXPECT_TRUE(run.ended) << "the program did not end after its main window was closed";
    EXPECT_EQ(run.exitStatus, QProcess::NormalExit);
    EXPECT_EQ(run.exitCode, 0) << said.constData();
    EXPECT_FALSE(said.contains("wizard session failed")) << said.constData();

    const QList<QByteArray> pc = LineAfter(said, listed).split(',');
    EXPECT_TRUE(pc.contains("Gradus")) << said.constData();

    ZarnLib_Profile saved;
    const ZarnLibString file(Path("data/Kestrin/Zarndesk/Profile/Gradus.kpf").toStdString().c_str());
    ASSERT_EQ(LoadProfile(&file, &saved), 0);
    ASSERT_EQ(saved.TableCount(), 1);
    const ZarnLib_PatchKey key = saved.GetTableAt(0)->Key();
    EXPECT_EQ(key.GetIso(), 100);
    _ZARNLIB_VECTOR2 five[5];
    double extra = 0;
    ASSERT_EQ(saved.GetTablePoints(key, 0, five, &extra), 0);
    // The table's fifth point is the centre (EV 0); the others lie on the curve around it.
    EXPECT_EQ(five[4].x, 0.0);
    for (int i = 0; i < 5; ++i)
        EXPECT_LT(chartseries::OffToneCurve(five[i].x, five[i].y, five[4].y), 0.15) << "point " << i;

    for (const char* shot : {"profile-page", "new-choice", "wizard-step0", "wizard-step2", "wizard-step3", "wizard-step4",
                             "wizard-step5", "save-chooser", "profile-page-after"}) {
        const QStringList found = QDir(shots).entryList({QStringLiteral("*-%1.png").arg(shot)}, QDir::Files);
        EXPECT_EQ(found.size(), 1) << shot;
        if (!found.isEmpty()) {
            EXPECT_GT(QFileInfo(shots + "/" + found[0]).size(), 1000) << shot;
        }
    }
}

// The wizard refuses photographs that cannot make a sound profile, says which rule refused and
// which photographs, and marks them in the strip (unchecked and selected, the others still
// checked): a uniform grey in the middle of a series the
// chart covers (EV steps of 4 on Gradus II), at greys the camera does not clip.
TEST_F(ZarndeskProcessTest, TheWizardRefusesAUniformPictureInTheSeriesNamingItAndTheRule)
{
    const QByteArray refused = "zarndesk: wizard refused the photographs: ";
    for (const int grey : {40, 128, 200}) {
        SCOPED_TRACE(grey);
        const QString photos = Path("uniform" + QString::number(grey));
        ASSERT_TRUE(QDir().mkpath(photos));
        const double exposures[3] = {-4, 0, 4};
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(WriteShot((photos + "/p" + QString::number(i) + ".jpg").toStdString(), exposures[i], 840, 560,
                                  i == 1 ? grey : -1));
        const QByteArray said = RunWizard(photos, "Uniform", refused);
        EXPECT_EQ("unchecked p1.jpg; selected p1.jpg", LineAfter(said, refused)) << said.constData();
        EXPECT_TRUE(said.contains(QByteArray::fromStdString("zarndesk: prompt: p1.jpg\n" + Text(3068) + "\n")))
            << said.constData();
        EXPECT_FALSE(said.contains("pc list after the wizard")) << "no profile was made";
    }
}

// Gradus II at EV steps of 8: the photographs' neighbours lie further apart than the chart's four
// stops, so no photograph measures between them; the first such pair is named with its rule.
TEST_F(ZarndeskProcessTest, TheWizardRefusesASeriesWiderThanTheChartNamingThePair)
{
    const QString photos = Path("wide");
    ASSERT_TRUE(QDir().mkpath(photos));
    const double exposures[3] = {-8, 0, 8};
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(WriteShot((photos + "/p" + QString::number(i) + ".jpg").toStdString(), exposures[i], 840, 560));
    const QByteArray refused = "zarndesk: wizard refused the photographs: ";
    const QByteArray said = RunWizard(photos, "Wide", refused);
    EXPECT_EQ("unchecked p0.jpg,p1.jpg; selected p0.jpg", LineAfter(said, refused)) << said.constData();
    EXPECT_TRUE(said.contains(QByteArray::fromStdString("zarndesk: prompt: p0.jpg, p1.jpg\n" + Text(3072) + "\n")))
        << said.constData();
}

// A light streak 8 pixels high across the centre patch of one photograph, inside the patch's
// middle but outside its measured square, neither refuses the photograph nor moves the profile.
TEST_F(ZarndeskProcessTest, TheWizardMakesTheSameProfileWithAStreakOutsideTheMeasuredSquare)
{
    const QByteArray listed = "zarndesk: pc list after the wizard: ";
    ASSERT_TRUE(QDir().mkpath(Path("data/Kestrin/Zarndesk/Profile")));
    _ZARNLIB_VECTOR2 points[2][5];
    for (int streaked = 0; streaked < 2; ++streaked) {
        const QString photos = Path(streaked ? "streaked" : "plain");
        const QString name = streaked ? "Streaked" : "Plain";
        ASSERT_TRUE(QDir().mkpath(photos));
        const double exposures[3] = {-2, -1, 0};
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(WriteShot((photos + "/p" + QString::number(i) + ".jpg").toStdString(), exposures[i],
                                  chartseries::kPhotoW, chartseries::kPhotoH, -1, [&](ZarnTest_ChartSpec& chart) {
                                      if (streaked && i == 1) {
                                          // Slot 12 is the centre patch; it is 178 pixels high here.
                                          chart.streakSlot = 12;
                                          chart.streakOffset = 26;
                                      }
                                  }));
        }
        const QByteArray said = RunWizard(photos, name, listed);
        ASSERT_TRUE(LineAfter(said, listed).split(',').contains(name.toUtf8())) << said.constData();
        ASSERT_TRUE(SavedPoints(name, points[streaked]));
    }
    for (int i = 0; i < 5; ++i) {
        EXPECT_NEAR(points[0][i].x, points[1][i].x, 0.1) << "point " << i;
        EXPECT_NEAR(points[0][i].y, points[1][i].y, 1.0) << "point " << i;
    }
}

// Settings kept as links into another folder (a synced or versioned one): the program reads and
// writes them through the links. After a start and a close the links are links still, pointing
// where they did, and the files they point at hold the program's writes; the registry file is
// named relative to the working folder, as a user may set it.
TEST_F(ZarndeskProcessTest, SettingsFilesKeptAsLinksStayLinksAndTheirTargetsGetTheWrites)
{
    namespace fs = std::filesystem;
    const std::string root = folder_.path().toStdString();
    for (const char* sub : {"cfg", "dotfiles", "data/Kestrin/Zarndesk"}) fs::create_directories(root + "/" + sub);
    {
        QFile reg(Path("dotfiles/zarn.reg"));
        ASSERT_TRUE(reg.open(QIODevice::WriteOnly));
        reg.write("ZARN REGISTRY 1\n");
    }
    ASSERT_EQ(::symlink("../dotfiles/zarn.reg", (root + "/cfg/reg.reg").c_str()), 0);
    // The user settings' link points at a file not yet made: the program's write makes it there.
    ASSERT_EQ(::symlink("../../../dotfiles/user.ini", (root + "/data/Kestrin/Zarndesk/KZARN_User.ini").c_str()), 0);
    env_.insert("ZARN_REGISTRY_FILE", "cfg/reg.reg");
    env_.insert("ZARN_SIMULATED_METER", "T-520D");
    env_.insert("ZARN_SIMULATED_CLOSE_ON_INPUT", "1");

    QProcess process;
    process.setProcessEnvironment(env_);
    process.setWorkingDirectory(folder_.path());
    process.setReadChannel(QProcess::StandardError);
    process.start(kProgram, {});
    ASSERT_TRUE(process.waitForStarted(30000));
    QByteArray said;
    const bool running = WaitForLine(process, &said, "zarndesk: main window running\n");
    process.write("close\n");
    const bool ended = running && process.waitForFinished(30000);
    said += process.readAllStandardError();
    if (!ended) {
        process.kill();
        process.waitForFinished(30000);
    }
    ASSERT_TRUE(running) << said.constData();
    ASSERT_TRUE(ended) << said.constData();
    EXPECT_EQ(process.exitCode(), 0) << said.constData();

    ASSERT_TRUE(fs::is_symlink(root + "/cfg/reg.reg"));
    EXPECT_EQ(fs::read_symlink(root + "/cfg/reg.reg").string(), "../dotfiles/zarn.reg");
    QFile reg(Path("dotfiles/zarn.reg"));
    ASSERT_TRUE(reg.open(QIODevice::ReadOnly));
    const QByteArray stored = reg.readAll();
    EXPECT_TRUE(stored.startsWith("ZARN REGISTRY 1\n")) << stored.constData();
    EXPECT_TRUE(stored.contains("[HKEY_")) << "the program's settings did not reach the link's target: "
                                           << stored.constData();
    const std::string userLink = root + "/data/Kestrin/Zarndesk/KZARN_User.ini";
    ASSERT_TRUE(fs::is_symlink(userLink));
    EXPECT_EQ(fs::read_symlink(userLink).string(), "../../../dotfiles/user.ini");
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(root + "/dotfiles/user.ini")));
    EXPECT_GT(fs::file_size(root + "/dotfiles/user.ini"), 0u);
    // Nothing is left beside the links or their targets.
    for (const char* sub : {"cfg", "dotfiles", "data/Kestrin/Zarndesk"}) {
        for (const auto& entry : fs::directory_iterator(root + "/" + sub)) {
            EXPECT_EQ(entry.path().filename().string().find(".zarn-tmp"), std::string::npos) << entry.path();
        }
    }
}

// A profile kept as a link into a synced folder is saved over from the wizard: the user is asked
// whether to replace it, the link stays as it was, and the file it points at holds the new profile.
TEST_F(ZarndeskProcessTest, AProfileKeptAsALinkIsSavedThroughTheLink)
{
    namespace fs = std::filesystem;
    const std::string root = folder_.path().toStdString();
    const QString photos = Path("photos");
    ASSERT_TRUE(WriteChartSeries(photos));
    fs::create_directories(root + "/synced");
    fs::create_directories(root + "/data/Kestrin/Zarndesk/Profile");
    const std::string synced = root + "/synced/Portrait.kpf";
    ASSERT_TRUE(TestProfileFiles::Write(synced, 3, 0, {100, 400}));
    const std::string link = root + "/data/Kestrin/Zarndesk/Profile/Portrait.kpf";
    ASSERT_EQ(::symlink("../../../../synced/Portrait.kpf", link.c_str()), 0);

    const QByteArray listed = "zarndesk: pc list after the wizard: ";
    const QByteArray said = RunWizard(photos, "Portrait", listed);
    ASSERT_TRUE(LineAfter(said, listed).split(',').contains("Portrait")) << said.constData();
    EXPECT_TRUE(said.contains(QByteArray::fromStdString("zarndesk: prompt: Portrait" + Text(10001) + "\n")))
        << said.constData();

    ASSERT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::read_symlink(link).string(), "../../../../synced/Portrait.kpf");
    ZarnLib_Profile saved;
    const ZarnLibString file(synced.c_str());
    ASSERT_EQ(LoadProfile(&file, &saved), 0);
    EXPECT_EQ(saved.TableCount(), 1) << "the synced file still holds the old profile";
    for (const char* sub : {"synced", "data/Kestrin/Zarndesk/Profile"}) {
        for (const auto& entry : fs::directory_iterator(root + "/" + sub)) {
            EXPECT_EQ(entry.path().filename().string().find(".zarn-tmp"), std::string::npos) << entry.path();
        }
    }
}

// Run as an ordinary user, whose folder would let a rename replace any file in it: a profile the
// user made read-only is not replaced from the wizard. The save is refused with a message naming
// the file and why, and the file keeps its bytes, its mode and its identity. As root the program
// is started as nobody (setpriv), over folders nobody owns.
TEST_F(ZarndeskProcessTest, AsAnOrdinaryUserAReadOnlyProfileIsNotReplacedAndTheRefusalNamesIt)
{
    namespace fs = std::filesystem;
    const QString photos = Path("photos");
    ASSERT_TRUE(WriteChartSeries(photos));
    ASSERT_TRUE(QDir().mkpath(Path("data/Kestrin/Zarndesk/Profile")));
    const std::string profile = Path("data/Kestrin/Zarndesk/Profile/Portrait.kpf").toStdString();
    ASSERT_TRUE(TestProfileFiles::Write(profile, 3, 0, {100, 400}));
    ASSERT_EQ(::chmod(profile.c_str(), 0444), 0);
    QStringList launcher;
    if (::geteuid() == 0) {
        const QString setpriv = QStandardPaths::findExecutable("setpriv");
        if (setpriv.isEmpty()) GTEST_SKIP() << "running as root without setpriv to become an ordinary user";
        // Nobody must reach the built program: every folder on its way lets others pass.
        for (fs::path on = fs::path(kProgram.toStdString()).parent_path(); on != on.root_path(); on = on.parent_path()) {
            struct stat st {};
            if (::stat(on.c_str(), &st) != 0 || (st.st_mode & S_IXOTH) == 0)
                GTEST_SKIP() << "an ordinary user cannot reach the built program through " << on;
        }
        ASSERT_EQ(::chmod(folder_.path().toUtf8().constData(), 0711), 0);
        // The wizard run's screenshot folder too, made here so that nobody owns it.
        ASSERT_TRUE(QDir().mkpath(Path("shots/" + QFileInfo(photos).fileName())));
        ASSERT_TRUE(OrdinaryUser::Own(folder_.path().toStdString()));
        env_.insert("HOME", Path("data"));
        launcher = {setpriv, "--reuid=" + QString::number(OrdinaryUser::kUid),
                    "--regid=" + QString::number(OrdinaryUser::kGid), "--clear-groups"};
    }
    struct stat before {};
    ASSERT_EQ(::stat(profile.c_str(), &before), 0);
    QFile kept(QString::fromStdString(profile));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    const QByteArray bytes = kept.readAll();
    kept.close();

    const QByteArray refusal = QByteArray::fromStdString("\"" + profile + "\": it is read-only for this user, so it was left as it is");
    const QByteArray said = RunWizard(photos, "Portrait", refusal, launcher);
    EXPECT_TRUE(said.contains("zarndesk: prompt: " + QByteArray::fromStdString(Text(3062)) + "\n" + refusal + "\n"))
        << said.constData();
    EXPECT_FALSE(said.contains("pc list after the wizard")) << "the profile was saved";
    struct stat after {};
    ASSERT_EQ(::stat(profile.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode, before.st_mode);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), bytes);
}

// A backup received from the meter into a sticky folder that every user may write (as /tmp): onto a
// link that another user (uid 65534) made there, the command is refused with a message naming the
// file and why, and neither the link nor the file it points at changes; onto the user's own link
// there, the backup is written through it. Only the superuser can make a link of another user.
TEST_F(ZarndeskProcessTest, ABackupOntoALinkAnotherUserPlantedInASharedFolderIsRefusedNamingIt)
{
    namespace fs = std::filesystem;
    if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can make a link that another user owns";
    const std::string shared = Path("shared").toStdString();
    const std::string victim = Path("victim/notes.txt").toStdString();
    fs::create_directories(shared);
    fs::create_directories(Path("victim").toStdString());
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    struct Row {
        const char* file; // in the shared folder, a link to the victim
        uid_t owner;
        bool refused;
    };
    for (const Row& row : {Row{"planted.csv", OrdinaryUser::kUid, true}, Row{"mine.csv", ::geteuid(), false}}) {
        SCOPED_TRACE(row.file);
        {
            QFile kept(QString::fromStdString(victim));
            ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
            kept.write("the user's own notes\n");
        }
        const std::string link = shared + "/" + row.file;
        ASSERT_EQ(::symlink("../victim/notes.txt", link.c_str()), 0);
        ASSERT_EQ(::lchown(link.c_str(), row.owner, row.owner), 0);

        QProcessEnvironment env = env_;
        env.insert("ZARN_SIMULATED_METER", "T-520D");
        env.insert("ZARN_SIMULATED_BACKUP", QString::fromStdString(link));
        const EndedRun run = RunUntilEnded(env, "zarndesk: backup command over\n");
        ASSERT_TRUE(run.seen) << run.said.constData();
        EXPECT_TRUE(run.ended) << run.said.constData();

        const QByteArray refusal = QByteArray::fromStdString(
            "\"" + link + "\": it is a link that another user made in the shared folder \"" + shared +
            "\", so it is not followed");
        ASSERT_TRUE(fs::is_symlink(link));
        EXPECT_EQ(fs::read_symlink(link).string(), "../victim/notes.txt");
        QFile kept(QString::fromStdString(victim));
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        const QByteArray content = kept.readAll();
        if (row.refused) {
            EXPECT_TRUE(run.said.contains("zarndesk: prompt: " + QByteArray::fromStdString(Text(6041)) + "\n" + refusal +
                                          "\n"))
                << run.said.constData();
            EXPECT_EQ(content, "the user's own notes\n");
        } else {
            EXPECT_FALSE(run.said.contains("zarndesk: prompt:")) << run.said.constData();
            EXPECT_NE(content, "the user's own notes\n") << "the backup did not reach the link's target";
            // The backup's first line names the meter's kind.
            EXPECT_TRUE(content.startsWith(QByteArray::fromStdString(Text(7199)))) << content.constData();
        }
        // Nothing is left beside the links or the file they point at.
        for (const std::string& folder : {shared, Path("victim").toStdString()}) {
            for (const auto& entry : fs::directory_iterator(folder)) {
                EXPECT_EQ(entry.path().filename().string().find(".zarn-tmp"), std::string::npos) << entry.path();
            }
        }
    }
}

// Under a virtual display, the start-up update check meets a server that answers and then sends a
// byte every two seconds. The user closes the check's dialog and the main window: the program ends
// once its closing splash (two seconds, as designed) is over, not held by the transfer.
TEST_F(ZarndeskProcessTest, ClosedDuringAStalledUpdateCheckItEndsSoon)
{
    if (!VirtualDisplay::Available()) GTEST_SKIP() << "Xvfb is not installed (scripts/setup.sh installs it)";
    for (const char* v : {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"}) env_.remove(v);
    LoopbackHttpServer server;
    server.SetRoute("/ver/version.txt", LoopbackHttpServer::Drip());
    QFile registry(Path("config/registry.reg"));
    ASSERT_TRUE(registry.open(QIODevice::WriteOnly));
    registry.write("ZARN REGISTRY 1\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\KESTRIN\\Zarndesk\\Download Setting]\n"
                   "\"Base Url\"=\"" + QByteArray::fromStdString(server.BaseUrl()) + "\"\n"
                   "\"Version Confirm Url\"=\"ver/version.txt\"\n");
    registry.close();
    VirtualDisplay display;
    ASSERT_FALSE(display.Name().isEmpty()) << "Xvfb did not start: " << display.Said().constData();
    env_.insert("DISPLAY", display.Name());
    env_.insert("QT_QPA_PLATFORM", "xcb");
    env_.insert("ZARN_SIMULATED_METER", "T-520D");
    env_.insert("ZARN_SIMULATED_CLOSE_ON_INPUT", "1");
    // In sanitizer builds: the X11 platform's D-Bus connection is the system library's to keep.
    const QString lsan = env_.value("LSAN_OPTIONS");
    env_.insert("LSAN_OPTIONS", (lsan.isEmpty() ? "" : lsan + ":") + "suppressions=" ZARN_SOURCE_DIR "/tests/lsan.supp");

    QProcess process;
    process.setProcessEnvironment(env_);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(kProgram, {});
    ASSERT_TRUE(process.waitForStarted(30000));
    const bool checking = server.WaitForRequests(1, 60000);
    QElapsedTimer closing;
    closing.start();
    process.write("close\n");
    const bool ended = checking && process.waitForFinished(30000);
    const qint64 tookMs = closing.elapsed();
    const QByteArray said = process.readAll();
    if (!ended) {
        process.kill();
        process.waitForFinished(30000);
    }
    server.Stop();
    ASSERT_TRUE(checking) << "the update check never reached the server: " << said.constData();
    ASSERT_TRUE(ended) << said.constData();
    EXPECT_TRUE(said.contains("zarndesk: closing")) << said.constData();
    EXPECT_EQ(process.exitCode(), 0) << said.constData();
    EXPECT_LT(tookMs, 2000 + 2000) << "closing splash and end";
}

// A decimal mark typed into a manual-entry cell, as a user types it under either locale: the point
// under a German locale and the comma under the C locale are the decimal mark, the cell shows the
// program's own, and the saved profile holds the number typed.
TEST_F(ZarndeskProcessTest, ADecimalMarkTypedIntoTheManualEntryIsTheNumberSaved)
{
    struct Row {
        const char* locale;
        const char* typed;
        const char* shown;
        const char* name;
    };
    for (const Row& row : {Row{"de_DE.UTF-8", "0.5", "0,5", "Typed_de"}, Row{"C", "0,5", "0.5", "Typed_c"}}) {
        SCOPED_TRACE(std::string(row.locale) + " typing " + row.typed);
        if (std::strcmp(row.locale, "C") != 0) {
            const bool installed = std::setlocale(LC_ALL, row.locale) != nullptr;
            std::setlocale(LC_ALL, "C");
            if (!installed) {
                GTEST_SKIP() << "locale " << row.locale << " is missing (scripts/setup.sh generates it)";
            }
        }
        const QString shots = Path(QStringLiteral("shots-%1").arg(row.name));
        ASSERT_TRUE(QDir().mkpath(shots));
        QProcessEnvironment env = env_;
        env.insert("LC_ALL", row.locale);
        env.insert("ZARN_SIMULATED_METER", "T-520D");
        env.insert("ZARN_SIMULATED_MANUAL", row.typed);
        env.insert("ZARN_SIMULATED_MANUAL_NAME", row.name);
        env.insert("ZARN_SCREENSHOT_DIR", shots);

        const EndedRun run = RunUntilEnded(env, "zarndesk: pc list after the manual entry: ");
        const QByteArray& said = run.said;
        ASSERT_TRUE(run.seen) << said.constData();
        EXPECT_TRUE(run.ended) << "the program did not end after its main window was closed";
        EXPECT_EQ(run.exitCode, 0) << said.constData();
        EXPECT_EQ(LineAfter(said, "zarndesk: manual entry cell after typing: "), QByteArray(row.shown));
        EXPECT_EQ(LineAfter(said, "zarndesk: manual entry cell after Enter: "), "+" + QByteArray(row.shown));

        // The DRP limit of the one table saved, that of the first row's ISO speed.
        ZarnLib_Profile profile;
        const QString path = Path(QStringLiteral("data/Kestrin/Zarndesk/Profile/%1.kpf").arg(row.name));
        const ZarnLibString file(path.toStdString().c_str());
        ASSERT_EQ(LoadProfile(&file, &profile), 0) << said.constData();
        ASSERT_GE(profile.TableCount(), 1);
        // A typed table keeps four limits (CPM, DRM, DRP, CPP) and the adjustment.
        _ZARNLIB_VECTOR2 four[4];
        double extra = 0;
        ASSERT_EQ(profile.GetTableLimits(profile.GetTableAt(0)->Key(), 0, four, &extra), 0);
        EXPECT_EQ(profile.TableCount(), 1);
        EXPECT_DOUBLE_EQ(four[2].x, 0.5);
        EXPECT_EQ(QDir(shots).entryList({QStringLiteral("*-manual-entry-typed.png")}, QDir::Files).size(), 1);
    }
}

} // namespace
