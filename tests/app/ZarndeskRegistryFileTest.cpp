// Zarndesk with a FIFO or an 8 GiB sparse file as its registry file starts as with a sound one, and
// says once which file it did not read; as an ordinary user, with a registry file it may not read or
// change, it says so once and keeps the file.
#include "tests/support/qt/DamagedRegistryStart.h"
#include "tests/support/qt/RegistryPermissionStart.h"

#include <gtest/gtest.h>

TEST(ZarndeskRegistryFile, AFifoOrAHugeRegistryFileNeitherHoldsNorBloatsTheStart)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("ZARN_PROMPT_ECHO", "1");
    // Up once the main window's first update check, which reads the registry, is over.
    env.insert("ZARN_STARTUP_TRACE", "1");
    ExpectDamagedRegistryFilesNeitherHoldNorBloatTheStart(QStringLiteral(ZARN_BINARY_DIR "/bin/Zarndesk"), env,
                                                          " update check done\n", "Zarndesk");
}

// As an ordinary user: a registry file the user may not read, or may not change, is told once by
// name and reason, and kept as it is.
TEST(ZarndeskRegistryFile, AnUnreadableOrReadOnlyRegistryFileIsToldOnceAndKept)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("ZARN_PROMPT_ECHO", "1");
    // The window is shown after the notice would have been given.
    env.insert("ZARN_STARTUP_TRACE", "1");
    ExpectRegistryFilesTheUserMayNotReadOrWriteToldOnceAndKept(QStringLiteral(ZARN_BINARY_DIR "/bin/Zarndesk"), env,
                                                               " main window shown\n", "Zarndesk");
}
