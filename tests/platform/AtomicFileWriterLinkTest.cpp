// Files kept where and as the user keeps them: a write through a symbolic link reaches the end of
// its chain and leaves the link as it was, a chain that cannot be written through (a loop, one too
// long, one into a missing folder, another user's link in a shared folder) is refused, and a file
// this process may not write is refused and left as it is.
#include "platform/AtomicFileWriter.h"
#include "platform/TemporaryFiles.h"

#include "tests/support/FileText.h"
#include "tests/support/OrdinaryUser.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The ways a writer replaces a file.
struct Way {
    const char* name;
    std::function<bool(const std::string& target, const std::string& bytes, std::string* error)> write;
};

const Way kWays[] = {
    {"whole", [](const std::string& t, const std::string& b, std::string* e) { return AtomicFileWriter::Replace(t, b, e); }},
    {"piece by piece",
     [](const std::string& t, const std::string& b, std::string* e) {
         AtomicFileWriter writer(t);
         const bool done = writer.Begin() && writer.Write(b.data(), 1) && writer.Write(b.data() + 1, b.size() - 1) &&
                           writer.Commit();
         *e = writer.Error();
         return done;
     }},
    {"through a path",
     [](const std::string& t, const std::string& b, std::string* e) {
         return AtomicFileWriter::ReplaceThrough(t, [&b](const std::string& temporary) {
             WriteFile(temporary, b);
             return true;
         }, std::nullopt, e);
     }},
    {"moved over",
     [](const std::string& t, const std::string& b, std::string* e) {
         const std::string source = fs::path(t).parent_path() / "moved-in";
         WriteFile(source, b);
         const bool done = AtomicFileWriter::MoveOver(source, t, e);
         fs::remove(source);
         return done;
     }},
};

// Every entry below the folder: a link as "-> its content", a file as its bytes.
std::map<std::string, std::string> Tree(const std::string& folder)
{
    std::map<std::string, std::string> tree;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string name = entry.path().lexically_relative(folder).string();
        const fs::file_status status = fs::symlink_status(entry.path());
        if (fs::is_symlink(status)) {
            tree[name] = "-> " + fs::read_symlink(entry.path()).string();
        } else if (fs::is_regular_file(status)) {
            tree[name] = ReadFile(entry.path().string());
        } else {
            tree[name] = "(folder)";
        }
    }
    return tree;
}

struct LinkCase {
    const char* name;
    std::map<std::string, std::string> links; // name -> content, in the scratch folder
    std::string written;                      // the file that gets the bytes ("" when refused)
    const char* reason;                       // in the refusal
};

const LinkCase kLinkCases[] = {
    {"link to a file", {{"cfg/reg.reg", "@/dotfiles/zarn.reg"}}, "dotfiles/zarn.reg", nullptr},
    {"relative link into another folder", {{"cfg/reg.reg", "../dotfiles/zarn.reg"}}, "dotfiles/zarn.reg", nullptr},
    {"chain of links",
     {{"cfg/reg.reg", "../mid/hop.reg"}, {"mid/hop.reg", "@/mid/hop2.reg"}, {"mid/hop2.reg", "../dotfiles/zarn.reg"}},
     "dotfiles/zarn.reg",
     nullptr},
    {"link to a file not yet there", {{"cfg/reg.reg", "../dotfiles/fresh.reg"}}, "dotfiles/fresh.reg", nullptr},
    {"link through a linked folder", {{"cfg/reg.reg", "../linked/zarn.reg"}, {"linked", "dotfiles"}}, "dotfiles/zarn.reg",
     nullptr},
    {"loop", {{"cfg/reg.reg", "loop.reg"}, {"cfg/loop.reg", "../cfg/reg.reg"}}, "", "loops"},
    {"target folder missing", {{"cfg/reg.reg", "../nowhere/zarn.reg"}}, "", "whose folder does not exist"},
};

void MakeLinks(const ScratchFolder& dir, const std::map<std::string, std::string>& links)
{
    for (const auto& [name, content] : links) {
        // "@" stands for the scratch folder, for absolute links.
        const std::string to = content[0] == '@' ? dir.Path() + content.substr(1) : content;
        ASSERT_EQ(::symlink(to.c_str(), dir.File(name).c_str()), 0) << name;
    }
}

TEST(AtomicFileWriterLinks, AWriteThroughALinkReachesItsFinalTargetAndKeepsTheLink)
{
    for (const LinkCase& c : kLinkCases) {
        for (const Way& way : kWays) {
            SCOPED_TRACE(std::string(c.name) + ", " + way.name);
            ScratchFolder dir;
            for (const char* folder : {"cfg", "mid", "dotfiles"}) fs::create_directories(dir.File(folder));
            WriteFile(dir.File("dotfiles/zarn.reg"), "old");
            ASSERT_EQ(::chmod(dir.File("dotfiles/zarn.reg").c_str(), 0640), 0);
            MakeLinks(dir, c.links);
            std::map<std::string, std::string> expected = Tree(dir.Path());
            const std::string link = dir.File("cfg/reg.reg");

            std::string error;
            const bool written = way.write(link, "new", &error);
            if (c.written.empty()) {
                EXPECT_FALSE(written);
                EXPECT_NE(error.find(link), std::string::npos) << error;
                EXPECT_NE(error.find(c.reason), std::string::npos) << error;
                EXPECT_FALSE(AtomicFileWriter::LastFailure().readOnly);
            } else {
                ASSERT_TRUE(written) << error;
                EXPECT_EQ(error, "");
                expected[c.written] = "new";
                struct stat st {};
                ASSERT_EQ(::stat(dir.File(c.written).c_str(), &st), 0);
                if (c.written == "dotfiles/zarn.reg" && std::string(way.name) != "moved over") {
                    EXPECT_EQ(st.st_mode & 07777, 0640u) << "the target's mode is kept";
                }
            }
            // The links are as they were, nothing is left beside any of them, and only the final
            // target changed.
            EXPECT_EQ(Tree(dir.Path()), expected);
        }
    }
}

// More links than the system follows: refused as the system refuses them.
TEST(AtomicFileWriterLinks, AChainLongerThanTheSystemFollowsIsRefused)
{
    ScratchFolder dir;
    WriteFile(dir.File("end"), "old");
    std::string previous = "end";
    for (int i = 0; i <= AtomicFileWriter::kMaxLinks; ++i) {
        const std::string name = "l" + std::to_string(i);
        ASSERT_EQ(::symlink(previous.c_str(), dir.File(name).c_str()), 0);
        previous = name;
    }
    const std::map<std::string, std::string> before = Tree(dir.Path());
    std::string error;
    EXPECT_FALSE(AtomicFileWriter::Replace(dir.File(previous), "new", &error));
    EXPECT_NE(error.find(dir.File(previous)), std::string::npos) << error;
    EXPECT_NE(error.find("more than 40 links"), std::string::npos) << error;
    EXPECT_EQ(Tree(dir.Path()), before);
    // One link fewer is followed.
    EXPECT_TRUE(AtomicFileWriter::Replace(dir.File("l39"), "new", &error)) << error;
    EXPECT_EQ(ReadFile(dir.File("end")), "new");
}

// The temporary file lies beside the final target under the one pattern, and the sweep of stale
// temporary files runs in that folder, by the same rules as beside a plain target.
TEST(AtomicFileWriterLinks, TheTemporaryFileAndTheSweepAreBesideTheFinalTarget)
{
    ScratchFolder dir;
    for (const char* folder : {"cfg", "dotfiles"}) fs::create_directories(dir.File(folder));
    WriteFile(dir.File("dotfiles/zarn.reg"), "old");
    ASSERT_EQ(::symlink("../dotfiles/zarn.reg", dir.File("cfg/reg.reg").c_str()), 0);
    const std::string stale = dir.File("dotfiles/.zarn.reg.1.7.zarn-tmp");
    const std::string lookAlike = dir.File("dotfiles/.zarn.reg.1.x.zarn-tmp");
    WriteFile(stale, "left by a killed write");
    WriteFile(lookAlike, "a user's file");

    static std::time_t later = 0;
    later = TemporaryFiles::Now() + TemporaryFiles::kStaleSeconds;
    TemporaryFiles::SetClock([] { return later; });
    AtomicFileWriter writer(dir.File("cfg/reg.reg"));
    const bool begun = writer.Begin();
    TemporaryFiles::SetClock(nullptr);
    ASSERT_TRUE(begun) << writer.Error();
    EXPECT_EQ(writer.Destination(), dir.File("cfg/../dotfiles/zarn.reg"));
    const fs::path temporary(writer.TemporaryPath());
    EXPECT_TRUE(fs::equivalent(temporary.parent_path(), dir.File("dotfiles")));
    EXPECT_EQ(temporary.filename().string().rfind(".zarn.reg.", 0), 0u) << temporary;
    EXPECT_TRUE(TemporaryFiles::IsTemporaryName(temporary.filename().string()));
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_EQ(ReadFile(lookAlike), "a user's file");
    ASSERT_TRUE(writer.Write("new", 3));
    ASSERT_TRUE(writer.Commit()) << writer.Error();
    EXPECT_EQ(ReadFile(dir.File("dotfiles/zarn.reg")), "new");
    EXPECT_TRUE(fs::is_symlink(dir.File("cfg/reg.reg")));
}

// A link that another user made in a sticky folder that every user may write (as /tmp) is not
// followed unless that user owns the folder, by every way of writing: neither an existing file it
// points at is replaced, nor a missing one made, and the link stays. The user's own link there, a
// link of the folder's owner, and another user's link in a folder without the sticky bit are
// followed as before. The other user is uid 65534; this process must be the superuser to make a
// link of theirs.
TEST(AtomicFileWriterLinks, ALinkAnotherUserPlantedInASharedFolderIsNotFollowed)
{
    if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can make a link that another user owns";
    constexpr uid_t kOther = OrdinaryUser::kUid;
    struct Planted {
        const char* name;  // in the scratch folder
        const char* content;
        uid_t owner;       // 0: this process's user
    };
    struct Case {
        const char* name;
        std::vector<Planted> links; // the first is the one written to
        std::string written;        // the file that gets the bytes ("" when refused)
        const char* reason;         // in the refusal, after the file's name
        const char* folder;         // the shared folder the refusal names, as the chain reaches it
    };
    const std::string planted = "that another user made in the shared folder";
    const Case cases[] = {
        {"planted link to an existing file", {{"tmp/export.csv", "../victim/bashrc", kOther}}, "", "it is a link ", "tmp"},
        {"planted dangling link", {{"tmp/backup.zb", "../victim/autostart.desktop", kOther}}, "", "it is a link ",
         "tmp"},
        {"planted link second in a chain",
         {{"home/export.csv", "../tmp/hop", 0}, {"tmp/hop", "../victim/bashrc", kOther}},
         "",
         "it leads through the link ",
         "home/../tmp"},
        {"the user's own link in the shared folder", {{"tmp/mine.csv", "../victim/bashrc", 0}}, "victim/bashrc", nullptr,
         nullptr},
        {"a link of the shared folder's owner", {{"theirs/export.csv", "../victim/bashrc", kOther}}, "victim/bashrc",
         nullptr, nullptr},
        {"another user's link in a folder without the sticky bit", {{"open/export.csv", "../victim/bashrc", kOther}},
         "victim/bashrc", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        for (const Way& way : kWays) {
            SCOPED_TRACE(std::string(c.name) + ", " + way.name);
            ScratchFolder dir;
            for (const char* folder : {"home", "victim", "tmp", "theirs", "open"}) fs::create_directories(dir.File(folder));
            // tmp: the superuser's, as /tmp; theirs: the other user's, shared as well; open: every
            // user may write it, but it is not sticky.
            ASSERT_EQ(::chmod(dir.File("tmp").c_str(), 01777), 0);
            ASSERT_EQ(::chmod(dir.File("theirs").c_str(), 01777), 0);
            ASSERT_EQ(::lchown(dir.File("theirs").c_str(), kOther, kOther), 0);
            ASSERT_EQ(::chmod(dir.File("open").c_str(), 0777), 0);
            WriteFile(dir.File("victim/bashrc"), "old");
            for (const Planted& link : c.links) {
                ASSERT_EQ(::symlink(link.content, dir.File(link.name).c_str()), 0) << link.name;
                if (link.owner != 0) {
                    ASSERT_EQ(::lchown(dir.File(link.name).c_str(), link.owner, link.owner), 0);
                }
            }
            std::map<std::string, std::string> expected = Tree(dir.Path());
            const std::string target = dir.File(c.links.front().name);

            std::string error;
            const bool written = way.write(target, "new", &error);
            if (c.written.empty()) {
                EXPECT_FALSE(written);
                EXPECT_NE(error.find("\"" + target + "\": " + c.reason), std::string::npos) << error;
                EXPECT_NE(error.find(planted), std::string::npos) << error;
                EXPECT_NE(error.find("\"" + dir.File(c.folder) + "\""), std::string::npos) << "the folder is named: " << error;
                EXPECT_EQ(AtomicFileWriter::LastFailure().text, error);
                EXPECT_FALSE(AtomicFileWriter::LastFailure().readOnly);
            } else {
                ASSERT_TRUE(written) << error;
                expected[c.written] = "new";
            }
            // The links are as they were, and nothing but the file written changed or was made.
            EXPECT_EQ(Tree(dir.Path()), expected);
            for (const Planted& link : c.links) {
                struct stat st {};
                ASSERT_EQ(::lstat(dir.File(link.name).c_str(), &st), 0);
                EXPECT_EQ(st.st_uid, link.owner) << link.name;
            }
        }
    }
}

// The identity of a file and its bytes: unchanged means not replaced, not rewritten.
std::string Identity(const std::string& path)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return "(missing)";
    return std::to_string(st.st_ino) + " " + std::to_string(st.st_mode) + " " + ReadFile(path);
}

// A file the user made read-only, and one that another user owns in the user's own folder, are not
// replaced though the folder would allow the rename; a file the user may write still is.
TEST(AtomicFileWriterLinks, AFileThisUserMayNotWriteIsRefusedAndLeftAsItIs)
{
    ScratchFolder scratch;
    ASSERT_EQ(::chmod(scratch.Path().c_str(), 0711), 0); // the child may pass through
    const std::string dir = scratch.File("home");
    fs::create_directories(dir);
    const bool root = ::geteuid() == 0;
    // A file of another user: made here as root; an ordinary user running the tests has none.
    if (root) {
        WriteFile(dir + "/others.kpf", "theirs");
        ASSERT_EQ(::chmod((dir + "/others.kpf").c_str(), 0644), 0);
    }

    bool ran = false;
    const std::string said = OrdinaryUser::RunChecks(dir, [&]() -> std::string {
        WriteFile(dir + "/Portrait.kpf", "kept");
        WriteFile(dir + "/Open.kpf", "old");
        if (::chmod((dir + "/Portrait.kpf").c_str(), 0444) != 0 ||
            ::symlink("Portrait.kpf", (dir + "/Linked.kpf").c_str()) != 0) {
            return "set-up failed";
        }
        std::vector<std::string> refused = {dir + "/Portrait.kpf", dir + "/Linked.kpf"};
        if (root) refused.push_back(dir + "/others.kpf");
        for (const std::string& path : refused) {
            for (const Way& way : kWays) {
                const std::string what = path + ", " + way.name + ": ";
                const std::string before = Identity(path) + Identity(dir + "/Portrait.kpf");
                std::string error;
                if (way.write(path, "new", &error)) return what + "replaced";
                if (error.find("\"" + path + "\"") == std::string::npos || error.find("read-only") == std::string::npos) {
                    return what + "the refusal says " + error;
                }
                const AtomicFileWriter::Failure last = AtomicFileWriter::LastFailure();
                if (!last.readOnly || last.text != error) return what + "the last failure is " + last.text;
                if (Identity(path) + Identity(dir + "/Portrait.kpf") != before) return what + "changed";
            }
        }
        for (const Way& way : kWays) {
            std::string error;
            if (!way.write(dir + "/Open.kpf", "new", &error) || ReadFile(dir + "/Open.kpf") != "new") {
                return std::string(way.name) + ": a writable file was not replaced: " + error;
            }
            if (!AtomicFileWriter::LastFailure().text.empty()) return "a success left a failure behind";
        }
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename().string());
        const std::set<std::string> expected = root ? std::set<std::string>{"Linked.kpf", "Open.kpf", "Portrait.kpf", "others.kpf"}
                                                    : std::set<std::string>{"Linked.kpf", "Open.kpf", "Portrait.kpf"};
        if (names != expected) return "something was left beside the files";
        return "";
    }, &ran);
    if (said == OrdinaryUser::kCannotDrop) GTEST_SKIP() << "running as root, and this system does not let a child become nobody";
    ASSERT_TRUE(ran) << said;
    EXPECT_EQ(said, "");
}

} // namespace
