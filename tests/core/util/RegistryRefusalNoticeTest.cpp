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

namespace {

struct NoticeCase {
    const char* name;
    std::function<bool(const std::string&)> make;
    int message;
    int reason;
    const char* says; // part of the notice
};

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
    ok = ok && told == FormatLangString(c.message, {file, GetLangString(c.reason)});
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
         RegistryRefusalNotice::kTextMessage, RegistryRefusalNotice::kTextNotRegularFile, "not a regular file"},
        // Read-only for every user alike: the superuser, too, keeps no changes to it.
        {"read-only",
         [](const std::string& path) {
             WriteFile(path, "ZARN REGISTRY 1\r\n");
             return ::chmod(path.c_str(), 0444) == 0;
         },
         RegistryRefusalNotice::kTextNotWrittenMessage, RegistryRefusalNotice::kTextReadOnlyFile,
         "will not be kept"},
    };
    for (const NoticeCase& c : cases) {
        SCOPED_TRACE(c.name);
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
