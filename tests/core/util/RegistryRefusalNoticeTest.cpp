// A settings file that cannot be read, or one whose changes are not kept, is told to the user once,
// naming the file and the reason, from the program's own texts. Each case runs in a fresh process
// of its own (the threadsafe death-test style starts this program again), since only a process's
// first refusal is told and other tests of this program refuse stores of their own.
#include "core/util/CLangTable.h"
#include "core/util/RegistryRefusalNotice.h"
#include "platform/RegistryStore.h"
#include "tests/support/FileText.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct NoticeCase {
    const char* name;
    std::function<bool(const std::string&)> make;
    int message;
    // The reason told, for the store at the path given.
    std::function<std::string(const std::string&)> reason;
    const char* says; // part of the notice
};

// A reason that is one of the program's texts.
std::function<std::string(const std::string&)> Text(int id)
{
    return [id](const std::string&) { return GetLangString(id); };
}

// In the fresh process: refuses the case's store and checks what is told; ends the process with 0
// when all is as it should be, else says what was told and ends with 1.
[[noreturn]] void TellAndExit(const NoticeCase& c)
{
    bool ok = CLangTable::GetInstance()->Load(std::string(ZARN_SOURCE_DIR) + "/data/String.txt") == 1;
    ok = ok && RegistryRefusalNotice::Take().empty(); // nothing refused yet
    ScratchFolder folder;
    const std::string file = folder.File("settings.reg");
    ok = ok && c.make(file);
    RegistryDocument doc;
    RegistryStore(file).Load(&doc);
    const std::string told = RegistryRefusalNotice::Take();
    ok = ok && told == FormatLangString(c.message, {file, c.reason(file)});
    ok = ok && told.find(file) != std::string::npos && told.find(c.says) != std::string::npos;
    ok = ok && RegistryRefusalNotice::Take().empty(); // told once only
    std::fprintf(stderr, "told: %s\n", told.c_str());
    std::fflush(stderr);
    std::_Exit(ok ? 0 : 1);
}

} // namespace

TEST(RegistryRefusalNotice, NamesTheFirstRefusedFileAndItsReasonOnce)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const NoticeCase cases[] = {
        {"fifo", [](const std::string& path) { return ::mkfifo(path.c_str(), 0600) == 0; },
         RegistryRefusalNotice::kTextMessage, Text(RegistryRefusalNotice::kTextNotRegularFile), "not a regular file"},
        // Read-only for every user alike: the superuser, too, keeps no changes to it.
        {"read-only",
         [](const std::string& path) {
             WriteFile(path, "ZARN REGISTRY 1\r\n");
             return ::chmod(path.c_str(), 0444) == 0;
         },
         RegistryRefusalNotice::kTextNotWrittenMessage, Text(RegistryRefusalNotice::kTextReadOnlyFile),
         "will not be kept"},
        // A store kept as a link is judged at the file it leads to, which the notice names.
        {"linked to a read-only file",
         [](const std::string& path) {
             const std::string target = path + ".target";
             WriteFile(target, "ZARN REGISTRY 1\r\n");
             return ::chmod(target.c_str(), 0444) == 0 && ::symlink(target.c_str(), path.c_str()) == 0;
         },
         RegistryRefusalNotice::kTextNotWrittenMessage,
         [](const std::string& path) {
             return GetLangString(RegistryRefusalNotice::kTextReadOnlyFile) + " " +
                    FormatLangString(RegistryRefusalNotice::kTextLinkedFile, {path + ".target"});
         },
         ".target"},
        // Another user's link in a shared folder (the superuser makes it): not written through.
        {"planted link",
         [](const std::string& path) {
             const std::string folder = path.substr(0, path.rfind('/'));
             WriteFile(path + ".target", "ZARN REGISTRY 1\r\n");
             return ::geteuid() == 0 && ::chmod(folder.c_str(), 01777) == 0 &&
                    ::symlink((path + ".target").c_str(), path.c_str()) == 0 && ::lchown(path.c_str(), 65534, 65534) == 0;
         },
         RegistryRefusalNotice::kTextNotWrittenMessage,
         [](const std::string& path) {
             return FormatLangString(RegistryRefusalNotice::kTextLinkRefused,
                                     {"it is a link that another user made in the shared folder \"" +
                                      path.substr(0, path.rfind('/')) + "\", so it is not followed"});
         },
         "will not be kept"},
    };
    for (const NoticeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the superuser makes another user's link; where the kernel protects such links itself,
        // it refuses the read too, which is its own word.
        if (std::string(c.name) == "planted link" &&
            (::geteuid() != 0 || ReadFile("/proc/sys/fs/protected_symlinks").rfind("0", 0) != 0)) {
            continue;
        }
        EXPECT_EXIT(TellAndExit(c), ::testing::ExitedWithCode(0), "told: ");
    }
}

TEST(FormatLangString, FillsEachPercentSInTurnAndKeepsOtherConversionsAsText)
{
    ASSERT_EQ(CLangTable::GetInstance()->Load(std::string(ZARN_SOURCE_DIR) + "/data/String.txt"), 1);
    // 10025 holds two "%s": the file and the reason.
    const std::string format = GetLangString(RegistryRefusalNotice::kTextMessage);
    ASSERT_NE(format.find("%s"), std::string::npos);
    const std::string filled = FormatLangString(RegistryRefusalNotice::kTextMessage, {"%d%n%s", "why."});
    EXPECT_NE(filled.find("%d%n%s"), std::string::npos) << "an argument is copied, never read as a format";
    EXPECT_NE(filled.find("why."), std::string::npos);
    EXPECT_EQ(FormatLangString(RegistryRefusalNotice::kTextMessage, {}).find('%'), std::string::npos);
}
