// Zarnflash (on its simulated-meter switch, without a meter) with a FIFO or an 8 GiB sparse file as
// its registry file starts as with a sound one, and says once which file it did not read; as an
// ordinary user, with a registry file it may not read or change, it says so once and keeps the file.
#include "tests/support/qt/DamagedRegistryStart.h"
#include "tests/support/qt/RegistryPermissionStart.h"

#include <gtest/gtest.h>

TEST(ZarnflashRegistryFile, AFifoOrAHugeRegistryFileNeitherHoldsNorBloatsTheStart)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("ZARN_SIMULATED_METER", "none");
    env.insert("ZARN_SIMULATED_START", "1");
    env.insert("ZARN_PROMPT_ECHO", "1");
    ExpectDamagedRegistryFilesNeitherHoldNorBloatTheStart(QStringLiteral(ZARN_BINARY_DIR "/bin/Zarnflash"), env,
                                                          "zarnflash: ready: ", "Zarnflash");
}

// As an ordinary user: a registry file the user may not read, or may not change, is told once by
// name and reason, and kept as it is.
TEST(ZarnflashRegistryFile, AnUnreadableOrReadOnlyRegistryFileIsToldOnceAndKept)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("ZARN_SIMULATED_METER", "none");
    env.insert("ZARN_SIMULATED_START", "1");
    env.insert("ZARN_PROMPT_ECHO", "1");
    // Ready is said after the notice would have been given.
    ExpectRegistryFilesTheUserMayNotReadOrWriteToldOnceAndKept(QStringLiteral(ZARN_BINARY_DIR "/bin/Zarnflash"), env,
                                                               "zarnflash: ready: ", "Zarnflash");
}
