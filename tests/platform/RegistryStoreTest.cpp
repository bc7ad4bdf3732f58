/*
 * Exercises a registry store kept as a text file. Values of every type must come back byte for
 * byte, and names must match regardless of case while keeping their first spelling. Keys must
 * appear only where created, and read-only access or file modes must refuse writes. Malformed,
 * damaged or unreadable files must never be rewritten, and unchanged values must not trigger a
 * rewrite. Other processes, and writers reaching the file through links, must see and keep every
 * value. Fixture tests share one scratch folder whose store lives at cfg/registry.reg: RegistryKey
 * handles come from the store's OpenKey or CreateKey, while Load and Modify work on a whole
 * RegistryDocument.
 */
#include "platform/RegistryStore.h"
#include "tests/support/PeakMemoryGrowth.h"
#include "tests/support/ProcessCounters.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/FileText.h"
#include "tests/support/OrdinaryUser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Value data for a string type: the bytes of s plus one terminating zero, so Sz("ab") is
// {'a','b',0} and Sz("") is {0}, which differs from the empty vector of the "Zero Length" case.
std::vector<BYTE> Sz(const std::string& s)
{
    std::vector<BYTE> d(s.begin(), s.end());
    d.push_back(0);
    return d;
}

// Members are initialized in declaration order, so dir exists before file asks it for a path, and
// file is set before store takes it.
class RegistryStoreTest : public ::testing::Test {
protected:
    ScratchFolder dir;
    std::string file = dir.File("cfg/registry.reg");
    RegistryStore store{file};
};

TEST_F(RegistryStoreTest, EveryTypeSurvivesTheFile)
{
    struct Case {
        std::string name;
        DWORD type;
        std::vector<BYTE> data;
    };
    // The cases cover data a text format could easily normalize: a missing terminator, inner
    // zeros, line breaks, no bytes at all, a two-byte REG_DWORD, the unnamed value "" and an
    // unknown type 0x1234. Each must come back with exactly its own type and bytes.
    const std::vector<Case> cases = {
        {"Plain", REG_SZ, Sz("C:\\dir \"quoted\" ; text")},
        {"Empty", REG_SZ, Sz("")},
        {"NoTerminator", REG_SZ, {'a', 'b'}},
        {"Inner Zero", REG_SZ, {'a', 0, 'b', 0}},
        {"Line Break", REG_SZ, Sz("a\nb\r")},
        {"Zero Length", REG_SZ, {}},
        {"Expand", REG_EXPAND_SZ, Sz("%HOME%/x")},
        {"Multi", REG_MULTI_SZ, {'a', 0, 'b', 0, 0}},
        {"Number", REG_DWORD, {0x78, 0x56, 0x34, 0x12}},
        {"Short Number", REG_DWORD, {1, 2}},
        {"Bytes", REG_BINARY, {0, 0xff, 0x10}},
        {"", REG_SZ, Sz("unnamed")},
        {"Odd Type", 0x1234, {9}},
    };
    RegistryKey key;
    ASSERT_EQ(store.CreateKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\KESTRIN\\Zarndesk", &key), RegStatus::Ok);
    for (const Case& c : cases) ASSERT_EQ(key.SetValue(c.name, c.type, c.data), RegStatus::Ok) << c.name;

    RegistryKey again;
    // A second RegistryStore on the same path reads what the first one wrote to disk, so nothing
    // held in the first store object can make this pass.
    ASSERT_EQ(RegistryStore(file).OpenKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\KESTRIN\\Zarndesk", RegAccess::Read, &again),
              RegStatus::Ok);
    for (const Case& c : cases) {
        DWORD type = 0;
        std::vector<BYTE> data;
        ASSERT_EQ(again.QueryValue(c.name, &type, &data), RegStatus::Ok) << c.name;
        EXPECT_EQ(type, c.type) << c.name;
        EXPECT_EQ(data, c.data) << c.name;
    }
    // Stored order is the order of first writing.
    std::string name;
    // Index 0 is the first value written. Index cases.size(), 13, is one past the last, so each of
    // the 13 distinct names is stored once.
    ASSERT_EQ(again.EnumValue(0, &name, nullptr, nullptr), RegStatus::Ok);
    EXPECT_EQ(name, "Plain");
    EXPECT_EQ(again.EnumValue(static_cast<DWORD>(cases.size()), &name, nullptr, nullptr), RegStatus::NoMoreItems);
}

TEST_F(RegistryStoreTest, NamesIgnoreCaseAndKeepTheirFirstSpelling)
{
    RegistryKey key;
    ASSERT_EQ(store.CreateKey(HKEY_LOCAL_MACHINE, "Software\\Kestrin", &key), RegStatus::Ok);
    ASSERT_EQ(key.SetValue("Use Proxy", REG_SZ, Sz("a")), RegStatus::Ok);

    RegistryKey other;
    // The same key reached with other casing: the value set through it replaces "Use Proxy"
    // instead of adding a second one, and the subkey lands under the first spelling.
    ASSERT_EQ(store.CreateKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\KESTRIN", &other), RegStatus::Ok);
    ASSERT_EQ(other.SetValue("USE PROXY", REG_SZ, Sz("b")), RegStatus::Ok);
    ASSERT_EQ(store.CreateKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\KESTRIN\\Sub", &other), RegStatus::Ok);

    std::vector<BYTE> data;
    // The type pointer may be null when only the data is wanted; the lookup in lower case still
    // finds the value.
    ASSERT_EQ(key.QueryValue("use proxy", nullptr, &data), RegStatus::Ok);
    EXPECT_EQ(data, Sz("b"));
    const std::string text = ReadFile(file);
    EXPECT_NE(text.find("[HKEY_LOCAL_MACHINE\\Software\\Kestrin]"), std::string::npos) << text;
    EXPECT_NE(text.find("[HKEY_LOCAL_MACHINE\\Software\\Kestrin\\Sub]"), std::string::npos) << text;
    EXPECT_NE(text.find("\"Use Proxy\"=\"b\""), std::string::npos) << text;
    // No upper-case KESTRIN anywhere in the file proves that later spellings never reached it,
    // neither in key headers nor in the value name.
    EXPECT_EQ(text.find("KESTRIN"), std::string::npos) << text;
}

TEST_F(RegistryStoreTest, KeysAreCreatedOnlyWhereAsked)
{
    RegistryKey key;
    // Opening a missing key fails for either access and leaves the key handle closed; neither
    // attempt creates the store file.
    EXPECT_EQ(store.OpenKey(HKEY_LOCAL_MACHINE, "A\\B", RegAccess::Read, &key), RegStatus::NotFound);
    EXPECT_EQ(store.OpenKey(HKEY_LOCAL_MACHINE, "A\\B", RegAccess::ReadWrite, &key), RegStatus::NotFound);
    EXPECT_FALSE(key.IsOpen());
    EXPECT_FALSE(std::filesystem::exists(file));

    ASSERT_EQ(store.CreateKey(HKEY_LOCAL_MACHINE, "A\\\\B\\", &key), RegStatus::Ok);
    EXPECT_EQ(key.FullPath(), "HKEY_LOCAL_MACHINE\\A\\B");
    // The parent exists through its child; another root does not share the key.
    EXPECT_EQ(store.OpenKey(HKEY_LOCAL_MACHINE, "a", RegAccess::Read, &key), RegStatus::Ok);
    // Each root is a separate tree, so the key made under HKEY_LOCAL_MACHINE is not found under
    // HKEY_CURRENT_USER.
    EXPECT_EQ(store.OpenKey(HKEY_CURRENT_USER, "A\\B", RegAccess::Read, &key), RegStatus::NotFound);
    // A line break in a key name would break the file's line format and is refused as BadName.
    EXPECT_EQ(store.CreateKey(HKEY_LOCAL_MACHINE, "A\nB", &key), RegStatus::BadName);
}

TEST_F(RegistryStoreTest, ReadOnlyOpenRefusesWritesAndLeavesTheFile)
{
    RegistryKey key;
    ASSERT_EQ(store.CreateKey(HKEY_LOCAL_MACHINE, "K", &key), RegStatus::Ok);
    ASSERT_EQ(key.SetValue("v", REG_SZ, Sz("1")), RegStatus::Ok);
    // The bytes before the refused write, compared afterwards to show the file was not touched.
    const std::string before = ReadFile(file);

    RegistryKey reader;
    ASSERT_EQ(store.OpenKey(HKEY_LOCAL_MACHINE, "K", RegAccess::Read, &reader), RegStatus::Ok);
    // The store file is writable here; the refusal comes from the key having been opened with Read
    // access.
    EXPECT_EQ(reader.SetValue("v", REG_SZ, Sz("2")), RegStatus::AccessDenied);
    EXPECT_EQ(ReadFile(file), before);
}

TEST_F(RegistryStoreTest, StoreFileMarkedReadOnlyAllowsOnlyReading)
{
    RegistryKey key;
    ASSERT_EQ(store.CreateKey(HKEY_LOCAL_MACHINE, "K", &key), RegStatus::Ok);
    ASSERT_EQ(key.SetValue("v", REG_SZ, Sz("1")), RegStatus::Ok);
    // With the file's mode at 0444, writing opens and key creation are denied while reading still
    // works.
    ASSERT_EQ(::chmod(file.c_str(), 0444), 0);

    EXPECT_EQ(store.OpenKey(HKEY_LOCAL_MACHINE, "K", RegAccess::ReadWrite, &key), RegStatus::AccessDenied);
    EXPECT_EQ(store.CreateKey(HKEY_LOCAL_MACHINE, "K\\New", &key), RegStatus::AccessDenied);
    ASSERT_EQ(store.OpenKey(HKEY_LOCAL_MACHINE, "K", RegAccess::Read, &key), RegStatus::Ok);
    std::vector<BYTE> data;
    EXPECT_EQ(key.QueryValue("v", nullptr, &data), RegStatus::Ok);
    EXPECT_EQ(data, Sz("1"));
}

TEST_F(RegistryStoreTest, HandWrittenFileIsRead)
{
    std::filesystem::create_directories(dir.File("cfg"));
    // Written by hand: a CRLF header line, a comment, the short form dword:1, "@" for the unnamed
    // value and hex(2) for REG_EXPAND_SZ. "n" is the same name as "N" ignoring case, so its later
    // line, dword 2, wins as little-endian {2,0,0,0}.
    WriteFile(file, "ZARN REGISTRY 1\r\n"
                    "; comment\n"
                    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\KESTRIN\\Zarndesk\\Download Setting]\n"
                    "\"Base Url\"=\"http://example.invalid\"\n"
                    "\"N\"=dword:1\n"
                    "@=hex(2):61,00\n"
                    "\"n\"=dword:00000002\n");
    RegistryKey key;
    ASSERT_EQ(store.OpenKey(HKEY_LOCAL_MACHINE, "software\\kestrin\\zarndesk\\download setting", RegAccess::Read, &key),
              RegStatus::Ok);
    DWORD type = 0;
    std::vector<BYTE> data;
    ASSERT_EQ(key.QueryValue("base url", &type, &data), RegStatus::Ok);
    EXPECT_EQ(data, Sz("http://example.invalid"));
    ASSERT_EQ(key.QueryValue("N", &type, &data), RegStatus::Ok);
    EXPECT_EQ(type, REG_DWORD);
    EXPECT_EQ(data, (std::vector<BYTE>{2, 0, 0, 0})); // the later line wins
    ASSERT_EQ(key.QueryValue("", &type, &data), RegStatus::Ok);
    EXPECT_EQ(type, REG_EXPAND_SZ);
}

TEST_F(RegistryStoreTest, MalformedFileIsNeverRewritten)
{
    // Each text is broken in one way: no header, a value before any key, nine hex digits (too many
    // for 32 bits), a one-digit hex byte, an unterminated string, a doubled separator in a key
    // path, and an unquoted name.
    const std::vector<std::string> bad = {
        "no header\n",
        "ZARN REGISTRY 1\n\"v\"=\"before any key\"\n",
        "ZARN REGISTRY 1\n[HKEY_LOCAL_MACHINE\\K]\n\"v\"=dword:123456789\n",
        "ZARN REGISTRY 1\n[HKEY_LOCAL_MACHINE\\K]\n\"v\"=hex:0\n",
        "ZARN REGISTRY 1\n[HKEY_LOCAL_MACHINE\\K]\n\"v\"=\"open\n",
        "ZARN REGISTRY 1\n[HKEY_LOCAL_MACHINE\\\\K]\n",
        "ZARN REGISTRY 1\n[HKEY_LOCAL_MACHINE\\K]\nv=\"unquoted name\"\n",
    };
    std::filesystem::create_directories(dir.File("cfg"));
    for (const std::string& text : bad) {
        WriteFile(file, text);
        RegistryKey key;
        // Either CreateKey refuses the malformed store or the following SetValue does; whichever
        // refuses, the file's bytes must stay exactly as written.
        const RegStatus s = store.CreateKey(HKEY_LOCAL_MACHINE, "K", &key);
        if (s == RegStatus::Ok) EXPECT_EQ(key.SetValue("w", REG_SZ, Sz("x")), RegStatus::BadStore) << text;
        else EXPECT_EQ(s, RegStatus::BadStore) << text;
        EXPECT_EQ(ReadFile(file), text);
    }
}

// A damaged or replaced store file: a FIFO (whose open would wait for a writer for ever) and an 8 GiB
// sparse file. Each is refused at once without being read, reads as an empty store, is said once
// on the error stream with its path and the reason, and is never rewritten.
TEST_F(RegistryStoreTest, AFifoOrAHugeFileIsRefusedUnreadSaidOnceAndNeverRewritten)
{
    struct Case {
        const char* name; // also the file's
        std::function<bool(const std::string&)> make;
        const char* reason;
    };
    // The FIFO is refused for its file type. The sparse file has a valid header and is then
    // extended to 8 GiB (8 << 30 = 8589934592 bytes) without using disk space, so only its size
    // can be the reason.
    const Case cases[] = {
        {"fifo", [](const std::string& path) { return ::mkfifo(path.c_str(), 0600) == 0; }, "not a regular file"},
        {"sparse",
         [](const std::string& path) {
             WriteFile(path, "ZARN REGISTRY 1\n");
             return ::truncate(path.c_str(), off_t{8} << 30) == 0;
         },
         "larger than 16 MiB"},
    };
    std::filesystem::create_directories(dir.File("cfg"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.File(std::string("cfg/") + c.name + ".reg");
        // The store object is made before its file exists and is reused after the file is removed,
        // showing the refusal is tied to the file found rather than kept by the object.
        const RegistryStore refused(path);
        ASSERT_TRUE(c.make(path));
        struct stat before {};
        ASSERT_EQ(::stat(path.c_str(), &before), 0);

        // Load must return BadStore with no keys after reading under 1 MiB (1 << 20) as
        // ProcessCounters counts it. The test reads the lambda's result from growth.result and the
        // memory growth from growth.bytes, which must stay under 64 MiB.
        const PeakMemoryGrowth growth = PeakMemoryGrowth::Of([&refused] {
            const long long read = ProcessCounters::BytesRead();
            RegistryDocument doc;
            const RegStatus s = refused.Load(&doc);
            return s == RegStatus::BadStore && !doc.KeyExists("HKEY_LOCAL_MACHINE\\SOFTWARE") &&
                   ProcessCounters::BytesRead() - read < (1 << 20);
        });
        ASSERT_TRUE(growth.ran);
        EXPECT_TRUE(growth.result);
        EXPECT_LT(growth.bytes, std::int64_t{64} << 20);

        ::testing::internal::CaptureStderr();
        RegistryDocument doc;
        EXPECT_EQ(refused.Load(&doc), RegStatus::BadStore);
        RegistryKey key;
        // Reading sees an empty store, so OpenKey says NotFound, while creating a key and Modify
        // are refused as BadStore.
        EXPECT_EQ(refused.OpenKey(HKEY_LOCAL_MACHINE, "SOFTWARE", RegAccess::Read, &key), RegStatus::NotFound);
        EXPECT_EQ(refused.CreateKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\KESTRIN", &key), RegStatus::BadStore);
        EXPECT_EQ(refused.Modify([](RegistryDocument&) { return RegStatus::Ok; }), RegStatus::BadStore);
        const std::string said = ::testing::internal::GetCapturedStderr();
        // The quoted path must appear, and the search resumes just past its closing quote (path
        // length plus the two quotes) to show that no later call repeats the notice.
        const std::size_t at = said.find("\"" + path + "\"");
        ASSERT_NE(at, std::string::npos) << said;
        EXPECT_EQ(said.find(path, at + path.size() + 2), std::string::npos) << "said more than once:\n" << said;
        EXPECT_NE(said.find(c.reason), std::string::npos) << said;
        // The notice must also say that empty settings are used in place of the file.
        EXPECT_NE(said.find("empty settings"), std::string::npos) << said;

        struct stat after {};
        ASSERT_EQ(::stat(path.c_str(), &after), 0);
        // Same inode, mode and size: the file was neither replaced nor truncated, so the FIFO
        // stays a FIFO and the sparse file keeps its 8 GiB.
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_size, before.st_size);
        // A later store at this path is read again as usual.
        std::filesystem::remove(path);
        RegistryKey created;
        // With the damaged file removed, the same store object creates and loads normally.
        EXPECT_EQ(refused.CreateKey(HKEY_LOCAL_MACHINE, "SOFTWARE", &created), RegStatus::Ok);
        EXPECT_EQ(refused.Load(&doc), RegStatus::Ok);
    }
}

// A store as an ordinary user sees it, in a child that has taken on such a user (the superuser may
// read and write any file). A file the user may not read, or one in a folder the user may not look
// into, is refused like a damaged one: it reads as an empty store and is never replaced, so the
// values it holds are not lost. A file that is read-only, or that sits (or would be made) in a
// folder the user may not write, is read as usual, and changes to it are refused. Either is said
// once on the error stream with the path and the reason; a sound store and a first start say
// nothing. A store kept as a link is judged at the file the link leads to, and that file's folder.
TEST_F(RegistryStoreTest, AStoreTheUserMayNotReadOrWriteIsSaidOnceAndLeftAsItIs)
{
    if (!OrdinaryUser::Possible()) GTEST_SKIP() << "this process cannot take on an ordinary user";
    // A sentinel for fileMode, which is an int so that it can hold -1 beside real modes.
    constexpr int kNoFile = -1;
    struct Case {
        const char* name; // also the folder's
        mode_t folderMode;
        int fileMode; // kNoFile: the store does not exist yet
        // The store is a link in the folder to <name>-target/registry.reg, whose folder and file
        // have the modes above.
        bool linked;
        RegStatus load;
        bool valuesRead;
        RegStatus write;
        const char* said; // nullptr: nothing is said
        // The link is another user's (the superuser's) in a sticky folder every user may write,
        // which the user owns: the writer does not follow it.
        bool planted = false;
    };
    // Expected results per case. Unreadable files and unsearchable folders load as BadStore
    // without values; read-only files and folders load normally and refuse writes with
    // AccessDenied. The unsearchable folder's write is expected as WriteFailed, not BadStore.
    const Case cases[] = {
        {"unreadable", 0755, 0200, false, RegStatus::BadStore, false, RegStatus::BadStore,
         "was not read: its permissions do not let the user read it"},
        {"unsearchable-folder", 0600, 0644, false, RegStatus::BadStore, false, RegStatus::WriteFailed,
         "was not read: its permissions do not let the user read it"},
        {"read-only", 0755, 0444, false, RegStatus::Ok, true, RegStatus::AccessDenied, "cannot be written: it is read-only"},
        {"read-only-folder", 0555, 0644, false, RegStatus::Ok, true, RegStatus::AccessDenied,
         "cannot be written: its folder may not be written"},
        {"missing-in-read-only-folder", 0555, kNoFile, false, RegStatus::Ok, false, RegStatus::AccessDenied,
         "cannot be written: its folder may not be written"},
        {"sound", 0755, 0644, false, RegStatus::Ok, true, RegStatus::Ok, nullptr},
        {"first-start", 0755, kNoFile, false, RegStatus::Ok, false, RegStatus::Ok, nullptr},
        {"linked-into-read-only-folder", 0555, 0644, true, RegStatus::Ok, true, RegStatus::AccessDenied,
         "cannot be written: its folder may not be written (it is a link to"},
        {"dangling-link-into-read-only-folder", 0555, kNoFile, true, RegStatus::Ok, false, RegStatus::AccessDenied,
         "cannot be written: its folder may not be written (it is a link to"},
        {"linked-to-read-only-file", 0755, 0444, true, RegStatus::Ok, true, RegStatus::AccessDenied,
         "cannot be written: it is read-only (it is a link to"},
        {"linked-sound", 0755, 0644, true, RegStatus::Ok, true, RegStatus::Ok, nullptr},
        {"dangling-link-first-start", 0755, kNoFile, true, RegStatus::Ok, false, RegStatus::Ok, nullptr},
        {"planted-link", 0755, 0644, true, RegStatus::Ok, true, RegStatus::AccessDenied,
         "cannot be written: it is a link that cannot be written through: it is a link that another user made in "
         "the shared folder",
         true},
    };
    // The stored value is dword 1 and the child writes dword 2, so finding dword:00000002 later
    // proves the write reached the file.
    const std::string stored = "ZARN REGISTRY 1\r\n[HKEY_LOCAL_MACHINE\\K]\r\n\"v\"=dword:00000001\r\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the superuser can make a link of another user; where the kernel protects such links
        // itself, it refuses the read as well, and that is the kernel's word.
        if (c.planted && (::geteuid() != 0 || ReadFile("/proc/sys/fs/protected_symlinks").rfind("0", 0) != 0)) continue;
        const std::string path = dir.File(c.name) + "/registry.reg";
        // The folder and file the modes apply to: the store's own, or those its link leads to.
        const std::string folder = c.linked ? dir.File(std::string(c.name) + "-target") : dir.File(c.name);
        const std::string storedAt = folder + "/registry.reg";
        ASSERT_TRUE(std::filesystem::create_directory(dir.File(c.name)));
        if (c.linked) {
            ASSERT_TRUE(std::filesystem::create_directory(folder));
            const std::string link = "../" + std::string(c.name) + "-target/registry.reg";
            ASSERT_EQ(::symlink(link.c_str(), path.c_str()), 0);
        }
        // The file is written before ownership moves to the ordinary user, and the folder's mode
        // is set last, so earlier steps inside the folder are not blocked by 0555 or 0600.
        if (c.fileMode != kNoFile) WriteFile(storedAt, stored);
        ASSERT_TRUE(OrdinaryUser::Own(dir.Path()));
        if (c.fileMode != kNoFile) {
            ASSERT_EQ(::chmod(storedAt.c_str(), static_cast<mode_t>(c.fileMode)), 0);
        }
        ASSERT_EQ(::chmod(folder.c_str(), c.folderMode), 0);
        if (c.planted) {
            // The store's folder becomes sticky and writable by everyone while owned by the
            // ordinary user, and the link is handed to the superuser (uid 0), making it another
            // user's link in a shared folder.
            ASSERT_EQ(::chmod(dir.File(c.name).c_str(), 01777), 0);
            ASSERT_EQ(::lchown(path.c_str(), 0, 0), 0);
        }
        struct stat before {};
        // Recorded so a refused write can be checked against whether the file existed before.
        const bool existed = ::stat(storedAt.c_str(), &before) == 0;

        int answer[2] = {-1, -1};
        int errors[2] = {-1, -1};
        ASSERT_EQ(::pipe(answer), 0);
        ASSERT_EQ(::pipe(errors), 0);
        // Flushed before fork so buffered error output is not written a second time by the child.
        std::fflush(stderr);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::dup2(errors[1], STDERR_FILENO);
            if (!OrdinaryUser::Become()) ::_exit(2);
            // Load twice, OpenKey and Modify in one process give the store several chances to
            // repeat its notice; the test expects it once.
            const RegistryStore own(path);
            RegistryDocument doc;
            const RegStatus load = own.Load(&doc);
            const bool read = doc.KeyExists("HKEY_LOCAL_MACHINE\\K");
            RegistryDocument again;
            own.Load(&again);
            RegistryKey key;
            own.OpenKey(HKEY_LOCAL_MACHINE, "K", RegAccess::Read, &key);
            const RegStatus write = own.Modify([](RegistryDocument& d) {
                RegistryDocument::SetValue(d.CreateKey("HKEY_LOCAL_MACHINE\\K"), "v", REG_DWORD, {2, 0, 0, 0});
                return RegStatus::Ok;
            });
            // The reply is "<load> <read|unread> <write>", with the statuses as their integer
            // values, built the same way as the expectation below.
            const std::string result = std::to_string(static_cast<int>(load)) + " " + (read ? "read" : "unread") +
                                       " " + std::to_string(static_cast<int>(write));
            // Exit 3 if the reply did not fit into the pipe in one write.
            const bool sent = ::write(answer[1], result.data(), result.size()) == static_cast<ssize_t>(result.size());
            ::_exit(sent ? 0 : 3);
        }
        ::close(answer[1]);
        ::close(errors[1]);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        // Reads until end of file, which comes once every write end is closed: the child's by its
        // exit and the parent's just above.
        const auto drain = [](int fd) {
            std::string text;
            char buffer[4096];
            for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
            ::close(fd);
            return text;
        };
        const std::string result = drain(answer[0]);
        const std::string said = drain(errors[0]);
        // The child's error text goes with a failed exit status to show why it stopped.
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << said;

        EXPECT_EQ(result, std::to_string(static_cast<int>(c.load)) + " " + (c.valuesRead ? "read" : "unread") + " " +
                              std::to_string(static_cast<int>(c.write)));
        const std::size_t at = said.find("\"" + path + "\"");
        if (c.said == nullptr) {
            // A sound store and a first start must print nothing at all.
            EXPECT_EQ(said, "");
        } else {
            ASSERT_NE(at, std::string::npos) << said;
            EXPECT_EQ(said.find(path, at + path.size() + 2), std::string::npos) << "said more than once:\n" << said;
            EXPECT_NE(said.find(c.said), std::string::npos) << said;
        }
        // The folder is made searchable again so the checks below can stat and read the file.
        ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
        // After a refused write the file must exist exactly when it did before and, if it did,
        // keep its inode, mode and bytes.
        if (c.write != RegStatus::Ok) {
            struct stat after {};
            EXPECT_EQ(::stat(storedAt.c_str(), &after) == 0, existed);
            if (existed) {
                EXPECT_EQ(after.st_ino, before.st_ino);
                EXPECT_EQ(after.st_mode, before.st_mode);
                EXPECT_EQ(ReadFile(storedAt), stored);
            }
        } else if (c.linked) {
            // Written through the link, which stays a link.
            EXPECT_TRUE(std::filesystem::is_symlink(path));
            // A successful write through a link must leave the link in place and change the file
            // it leads to.
            EXPECT_NE(ReadFile(storedAt).find("dword:00000002"), std::string::npos) << ReadFile(storedAt);
        }
    }
}

TEST_F(RegistryStoreTest, WritesLeaveNoTemporaryFiles)
{
    RegistryKey key;
    ASSERT_EQ(store.CreateKey(HKEY_LOCAL_MACHINE, "K", &key), RegStatus::Ok);
    // Five separate writes, each of which could leave a temporary file behind.
    for (int i = 0; i < 5; ++i) ASSERT_EQ(key.SetValue("v" + std::to_string(i), REG_SZ, Sz("x")), RegStatus::Ok);
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.File("cfg"))) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    // Only the store and its lock file remain; the lock file stays beside the store.
    EXPECT_EQ(names, (std::vector<std::string>{"registry.reg", "registry.reg.lock"}));
}

// Setting a value to what it holds leaves the file alone (the same file, not a rewritten copy);
// a real change still replaces it.
TEST_F(RegistryStoreTest, AnUnchangedValueIsNotWrittenAgain)
{
    RegistryKey key;
    ASSERT_EQ(store.CreateKey(HKEY_LOCAL_MACHINE, "K", &key), RegStatus::Ok);
    ASSERT_EQ(key.SetValue("v", REG_SZ, Sz("x")), RegStatus::Ok);
    struct stat before {};
    ASSERT_EQ(::stat(file.c_str(), &before), 0);
    // Writing the same value again, and creating the existing key again, must keep the same inode.
    EXPECT_EQ(key.SetValue("v", REG_SZ, Sz("x")), RegStatus::Ok);
    EXPECT_EQ(store.CreateKey(HKEY_LOCAL_MACHINE, "K", &key), RegStatus::Ok);
    struct stat after {};
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(key.SetValue("v", REG_SZ, Sz("y")), RegStatus::Ok);
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    // A real change replaces the file, so the inode differs afterwards.
    EXPECT_NE(after.st_ino, before.st_ino);
    std::vector<BYTE> data;
    ASSERT_EQ(key.QueryValue("v", nullptr, &data), RegStatus::Ok);
    EXPECT_EQ(data, Sz("y"));
}

TEST(RegistryStorePath, EnvironmentChoosesTheFile)
{
    // The caller's value is saved and restored so that other tests see the environment as it was.
    const char* saved = std::getenv("ZARN_REGISTRY_FILE");
    const std::string keep = saved ? saved : "";
    ::setenv("ZARN_REGISTRY_FILE", "/x/y.reg", 1);
    // An explicit ZARN_REGISTRY_FILE is used as it stands.
    EXPECT_EQ(RegistryStore::DefaultPath(), "/x/y.reg");
    ::unsetenv("ZARN_REGISTRY_FILE");
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    const std::string keepXdg = xdg ? xdg : "";
    ::setenv("XDG_CONFIG_HOME", "/cfg", 1);
    // Without it, the path is XDG_CONFIG_HOME followed by /Kestrin/registry.reg.
    EXPECT_EQ(RegistryStore::DefaultPath(), "/cfg/Kestrin/registry.reg");
    if (xdg) ::setenv("XDG_CONFIG_HOME", keepXdg.c_str(), 1); else ::unsetenv("XDG_CONFIG_HOME");
    if (saved) ::setenv("ZARN_REGISTRY_FILE", keep.c_str(), 1);
}

// Writers in several processes at once: every value of every writer must survive, also when some
// reach the store through links to it (one lock, beside the file itself, guards them all).
TEST_F(RegistryStoreTest, ConcurrentWritersInOtherProcessesLoseNothing)
{
    // Six writers each set 15 values under their own key W<w>, 90 values in all that must all
    // survive.
    constexpr int kWriters = 6;
    constexpr int kValues = 15;
    std::filesystem::create_directories(dir.File("cfg"));
    std::filesystem::create_directories(dir.File("links"));
    ASSERT_EQ(::symlink("../cfg/registry.reg", dir.File("links/relative.reg").c_str()), 0);
    ASSERT_EQ(::symlink(file.c_str(), dir.File("links/absolute.reg").c_str()), 0);
    // Writers w and w+3 share a path, so two reach the store directly, two through the relative
    // link and two through the absolute one.
    const std::string ways[] = {file, dir.File("links/relative.reg"), dir.File("links/absolute.reg")};
    std::vector<pid_t> children;
    for (int w = 0; w < kWriters; ++w) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        // Each child uses its own store object and leaves with _exit so that test-framework and
        // exit handlers do not run in it.
        if (pid == 0) {
            const RegistryStore own(ways[w % 3]);
            for (int i = 0; i < kValues; ++i) {
                RegistryKey key;
                // The key is created again for each value, so every write goes through the store
                // anew.
                if (own.CreateKey(HKEY_LOCAL_MACHINE, "K\\W" + std::to_string(w), &key) != RegStatus::Ok ||
                    key.SetValue("v" + std::to_string(i), REG_SZ, Sz(std::to_string(i))) != RegStatus::Ok) {
                    ::_exit(1);
                }
            }
            ::_exit(0);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    for (int w = 0; w < kWriters; ++w) {
        RegistryKey key;
        ASSERT_EQ(store.OpenKey(HKEY_LOCAL_MACHINE, "K\\W" + std::to_string(w), RegAccess::Read, &key), RegStatus::Ok);
        for (int i = 0; i < kValues; ++i) {
            std::vector<BYTE> data;
            ASSERT_EQ(key.QueryValue("v" + std::to_string(i), nullptr, &data), RegStatus::Ok) << w << " " << i;
            EXPECT_EQ(data, Sz(std::to_string(i)));
        }
    }
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.File("links"))) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    // The lock lives beside the real file, reached through the links, and never beside a link.
    EXPECT_EQ(names, (std::vector<std::string>{"absolute.reg", "relative.reg"})) << "no lock beside a link";
    EXPECT_TRUE(std::filesystem::exists(file + ".lock"));
}

// The helper program is a separate process with its own store object.
TEST_F(RegistryStoreTest, ValueWrittenByOneProgramIsReadByAnother)
{
    const std::string tool = std::string(ZARN_BINARY_DIR) + "/bin/registry_tool";
    // Tool and file path are single-quoted for the shell that std::system starts.
    const std::string cmd = "'" + tool + "' '" + file + "' ";
    ASSERT_EQ(std::system((cmd + "set-string 'SOFTWARE\\KESTRIN\\Zarndesk' 'Last Update Port' COM7").c_str()), 0);
    RegistryKey key;
    ASSERT_EQ(store.OpenKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\KESTRIN\\Zarndesk", RegAccess::Read, &key), RegStatus::Ok);
    std::vector<BYTE> data;
    ASSERT_EQ(key.QueryValue("Last Update Port", nullptr, &data), RegStatus::Ok);
    EXPECT_EQ(data, Sz("COM7"));

    // The other way round, through a key opened before the other process changed the value.
    ASSERT_EQ(store.CreateKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\KESTRIN\\Zarndesk", &key), RegStatus::Ok);
    ASSERT_EQ(key.SetValue("Notify Zarn Update", REG_DWORD, {7, 0, 0, 0}), RegStatus::Ok);
    // The tool is given lower-case key and value names, so its lookup must ignore case as well.
    FILE* p = ::popen((cmd + "get 'software\\kestrin\\zarndesk' 'notify zarn update'").c_str(), "r");
    ASSERT_NE(p, nullptr);
    // One byte short of the buffer is read so the buffer keeps a terminating zero.
    char buf[64] = {};
    const size_t n = std::fread(buf, 1, sizeof buf - 1, p);
    EXPECT_EQ(::pclose(p), 0);
    // The tool prints the DWORD value 7 as the text "7".
    EXPECT_EQ(std::string(buf, n), "7");
}

} // namespace
