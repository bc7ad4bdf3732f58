// A move or copy that replaces an entry never gives the user's file or folder a temporary name while
// it is the only copy, and the source's name never holds anything but the source, so no sweep of
// leftover temporary files can take the user's entry and no repeated move can take the replaced
// entry for it: not while the move is in flight, and not after a process killed at any step of a
// move. The sweeps' clock is moved forward and file times are set a day back, instead of waiting.
#include "platform/ShellFileOperations.h"
#include "platform/TemporaryFiles.h"

#include "tests/support/ScratchFolder.h"
#include "tests/support/FileText.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr std::time_t kDay = 24 * 3600;

// The content that tells an entry apart: a file's text, or a folder's "photo.jpg".
std::string ContentOf(const std::string& path)
{
    return fs::is_directory(path) ? "folder:" + ReadFile(path + "/photo.jpg") : ReadFile(path);
}

void Make(const std::string& path, bool folder, const std::string& content)
{
    if (folder) {
        fs::create_directories(path);
        WriteFile(path + "/photo.jpg", content);
    } else {
        WriteFile(path, content);
    }
}

// Sets the modification time of every entry below the folder a day back: "a moved file of an old
// date", as a rename keeps it.
void AgeEverything(const std::string& folder)
{
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        fs::last_write_time(entry.path(), fs::file_time_type::clock::now() - std::chrono::hours(24));
    }
}

std::time_t ADayAhead()
{
    return std::time(nullptr) + kDay;
}

struct ReplaceCase {
    const char* name;
    bool sourceFolder;
    bool targetFolder;
};

const ReplaceCase kCases[] = {
    {"file over file", false, false},
    {"folder over folder", true, true},
    {"file over folder", false, true},
    {"folder over file", true, false},
};

// What the observer saw at each step of the replace under way.
struct Watch {
    std::string folder;        // the target's folder
    std::string source;        // the moved entry's path
    std::vector<std::string> steps;
    std::vector<std::string> temporaryContents; // what entries of the pattern held at any step
    std::vector<std::string> sourceContents;    // what the source's name held at any step
};
Watch* g_watch = nullptr;

void Look(const char* step)
{
    g_watch->steps.push_back(step);
    if (fs::exists(fs::symlink_status(g_watch->source))) g_watch->sourceContents.push_back(ContentOf(g_watch->source));
    for (const std::string& folder : {g_watch->folder, fs::path(g_watch->source).parent_path().string()}) {
        for (const auto& entry : fs::directory_iterator(folder)) {
            if (TemporaryFiles::IsTemporaryName(entry.path().filename().string())) {
                g_watch->temporaryContents.push_back(ContentOf(entry.path().string()));
            }
        }
        // A sweep in another process at this moment, at the real time and a day later.
        TemporaryFiles::RemoveStale(folder);
        TemporaryFiles::RemoveStale(folder, ADayAhead());
    }
}

// Only the replaced entry ever has a temporary name (a file over a file is one rename: none), and a
// sweep at any step, however late its clock, leaves the user's entry.
TEST(ShellReplace, AMoveGivesOnlyTheReplacedEntryATemporaryNameAndASweepInFlightKeepsTheUsersEntry)
{
    for (const ReplaceCase& c : kCases) {
        SCOPED_TRACE(c.name);
        ScratchFolder dir;
        fs::create_directories(dir.File("to"));
        const std::string source = dir.File("mine.kpf");
        const std::string target = dir.File("to/mine.kpf");
        Make(source, c.sourceFolder, "user's only copy");
        Make(target, c.targetFolder, "old");
        AgeEverything(dir.Path());

        Watch watch{dir.File("to"), source, {}, {}, {}};
        g_watch = &watch;
        ShellFileOperations::SetStepObserver(&Look);
        const bool moved = ShellFileOperations::Current().CopyOrMove(source, target, false, false, nullptr);
        ShellFileOperations::SetStepObserver(nullptr);
        g_watch = nullptr;

        ASSERT_TRUE(moved);
        EXPECT_FALSE(watch.steps.empty());
        const std::string old = c.targetFolder ? "folder:old" : "old";
        const std::string mine = c.sourceFolder ? "folder:user's only copy" : "user's only copy";
        for (const std::string& content : watch.temporaryContents) EXPECT_EQ(content, old);
        for (const std::string& content : watch.sourceContents) EXPECT_EQ(content, mine);
        if (!c.sourceFolder && !c.targetFolder) {
            EXPECT_TRUE(watch.temporaryContents.empty());
        }
        EXPECT_EQ(ContentOf(target), mine);
        EXPECT_FALSE(fs::exists(fs::symlink_status(source)));
        EXPECT_EQ(fs::directory_iterator(dir.File("to"))->path().filename(), "mine.kpf");
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.File("to")), fs::directory_iterator()), 1);
    }
}

// A copy stages its new content beside the target under the temporary pattern; a sweep at the
// real time, in flight, keeps it, and the copy completes.
TEST(ShellReplace, ACopyInFlightKeepsItsStagedContentFromASweep)
{
    for (const ReplaceCase& c : kCases) {
        SCOPED_TRACE(c.name);
        ScratchFolder dir;
        fs::create_directories(dir.File("to"));
        const std::string source = dir.File("mine.kpf");
        const std::string target = dir.File("to/mine.kpf");
        Make(source, c.sourceFolder, "new");
        Make(target, c.targetFolder, "old");
        AgeEverything(dir.Path());

        const auto sweepNow = [](const char*) { TemporaryFiles::RemoveStale(g_watch->folder); };
        Watch watch{dir.File("to"), source, {}, {}, {}};
        g_watch = &watch;
        ShellFileOperations::SetStepObserver(+sweepNow);
        const bool copied = ShellFileOperations::Current().CopyOrMove(source, target, true, false, nullptr);
        ShellFileOperations::SetStepObserver(nullptr);
        g_watch = nullptr;

        ASSERT_TRUE(copied);
        const std::string expected = c.sourceFolder ? "folder:new" : "new";
        EXPECT_EQ(ContentOf(target), expected);
        EXPECT_EQ(ContentOf(source), expected);
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.File("to")), fs::directory_iterator()), 1);
    }
}

// A scratch folder on /dev/shm when that is another file system than the temporary folder's (a move
// from it copies); empty when there is none.
class OtherFileSystemFolder {
public:
    OtherFileSystemFolder()
    {
        struct stat shm {};
        struct stat tmp {};
        std::string pattern = "/dev/shm/zarn-XXXXXX";
        if (::stat("/dev/shm", &shm) == 0 && ::stat(fs::temp_directory_path().c_str(), &tmp) == 0 &&
            shm.st_dev != tmp.st_dev && ::mkdtemp(pattern.data()) != nullptr) {
            path_ = pattern;
        }
    }
    ~OtherFileSystemFolder()
    {
        std::error_code ec;
        if (!path_.empty()) fs::remove_all(path_, ec);
    }
    OtherFileSystemFolder(const OtherFileSystemFolder&) = delete;
    OtherFileSystemFolder& operator=(const OtherFileSystemFolder&) = delete;

    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

int g_killAtStep = 0; // the step whose observer kills the process
int g_stepsTaken = 0;

void KillAtStep(const char*)
{
    if (++g_stepsTaken == g_killAtStep) ::raise(SIGKILL);
}

// What must hold at every moment of a move of "new" over "old": the source's name holds the source
// or nothing; "new" is whole at the source or at the target; under a temporary name is only "old"
// or a copy of "new"; and no other name appears.
void ExpectNothingLost(const std::string& source, const std::string& target, const ReplaceCase& c)
{
    const std::string mine = c.sourceFolder ? "folder:new" : "new";
    const std::string old = c.targetFolder ? "folder:old" : "old";
    const bool atSource = fs::exists(fs::symlink_status(source));
    if (atSource) {
        EXPECT_EQ(ContentOf(source), mine);
    }
    EXPECT_TRUE(atSource || ContentOf(target) == mine) << "\"new\" is neither at the source nor at the target";
    for (const fs::path& folder : {fs::path(source).parent_path(), fs::path(target).parent_path()}) {
        for (const auto& entry : fs::directory_iterator(folder)) {
            const std::string path = entry.path().string();
            if (TemporaryFiles::IsTemporaryName(entry.path().filename().string())) {
                const std::string content = ContentOf(path);
                EXPECT_TRUE(content == old || content == mine) << path << " holds " << content;
            } else {
                EXPECT_TRUE(path == source || path == target || path == folder / "to") << path;
            }
        }
    }
}

// The temporary entries of both folders are a minute old to the sweep; what they held goes.
void SweepAMinuteLater(const std::string& source, const std::string& target)
{
    TemporaryFiles::SetClock([] { return std::time(nullptr) + TemporaryFiles::kStaleSeconds; });
    TemporaryFiles::RemoveStale(fs::path(source).parent_path());
    TemporaryFiles::RemoveStale(fs::path(target).parent_path());
    TemporaryFiles::SetClock(nullptr);
}

// The move runs in a child process that is killed at its first step, then, afresh, at its second,
// and so on, until a run completes. After each kill, after a sweep a minute later, and after the
// user repeats the move, nothing is lost: the repeated move puts "new" at the target, and once the
// sweep has run again, the target's name is all that is left. The move is also made from another
// file system where one is at hand, so that it copies.
TEST(ShellReplace, AMoveKilledAtAnyStepThenSweptAndRepeatedLosesNothing)
{
    OtherFileSystemFolder other;
    for (const bool fromOtherFileSystem : {false, true}) {
        if (fromOtherFileSystem && other.Path().empty()) continue;
        for (const ReplaceCase& c : kCases) {
            SCOPED_TRACE(std::string(c.name) + (fromOtherFileSystem ? ", from another file system" : ""));
            bool finished = false;
            for (int step = 1; step <= 32 && !finished; ++step) {
                SCOPED_TRACE("killed at step " + std::to_string(step));
                ScratchFolder dir;
                fs::create_directories(dir.File("to"));
                const std::string source = fromOtherFileSystem ? other.Path() + "/mine.kpf" : dir.File("mine.kpf");
                const std::string target = dir.File("to/mine.kpf");
                Make(source, c.sourceFolder, "new");
                Make(target, c.targetFolder, "old");
                AgeEverything(dir.Path());

                g_killAtStep = step;
                g_stepsTaken = 0;
                const pid_t child = ::fork();
                ASSERT_GE(child, 0);
                if (child == 0) {
                    ShellFileOperations::SetStepObserver(&KillAtStep);
                    ::_exit(ShellFileOperations::Current().CopyOrMove(source, target, false, false, nullptr) ? 0 : 1);
                }
                int status = 0;
                ASSERT_EQ(::waitpid(child, &status, 0), child);
                if (WIFEXITED(status)) {
                    // The move ran through all its steps: step - 1 of them.
                    EXPECT_EQ(WEXITSTATUS(status), 0);
                    EXPECT_GT(step, 1) << "the move took no step";
                    finished = true;
                } else {
                    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
                }
                ExpectNothingLost(source, target, c);
                SweepAMinuteLater(source, target);
                ExpectNothingLost(source, target, c);

                const bool sourceLeft = fs::exists(fs::symlink_status(source));
                EXPECT_EQ(ShellFileOperations::Current().CopyOrMove(source, target, false, false, nullptr), sourceLeft);
                EXPECT_EQ(ContentOf(target), c.sourceFolder ? "folder:new" : "new");
                ExpectNothingLost(source, target, c);
                SweepAMinuteLater(source, target);
                std::set<std::string> names;
                for (const auto& entry : fs::directory_iterator(dir.Path())) names.insert(entry.path().filename());
                for (const auto& entry : fs::directory_iterator(dir.File("to"))) names.insert(entry.path().filename());
                if (fromOtherFileSystem) {
                    for (const auto& entry : fs::directory_iterator(other.Path())) names.insert(entry.path().filename());
                }
                EXPECT_EQ(names, (std::set<std::string>{"to", "mine.kpf"}));
                EXPECT_FALSE(fs::exists(fs::symlink_status(source)));
            }
            EXPECT_TRUE(finished);
        }
    }
}

// Replacing an entry that holds the source, or one that the source holds, cannot be a trade of
// places: refused, and nothing changes.
TEST(ShellReplace, AFolderIsNotMovedOverItsOwnContentOrItsParent)
{
    ScratchFolder dir;
    Make(dir.File("album"), true, "a");
    Make(dir.File("album/inner"), true, "b");
    EXPECT_FALSE(ShellFileOperations::Current().CopyOrMove(dir.File("album"), dir.File("album/inner"), false, false,
                                                           nullptr));
    EXPECT_FALSE(ShellFileOperations::Current().CopyOrMove(dir.File("album/inner"), dir.File("album"), false, false,
                                                           nullptr));
    EXPECT_FALSE(ShellFileOperations::Current().CopyOrMove(dir.File("album/photo.jpg"), dir.File("album"), false,
                                                           false, nullptr));
    EXPECT_EQ(ContentOf(dir.File("album")), "folder:a");
    EXPECT_EQ(ContentOf(dir.File("album/inner")), "folder:b");
}

} // namespace
