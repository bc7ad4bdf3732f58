#include "core/util/RegistryRefusalNotice.h"

#include "core/util/CLangTable.h"
#include "platform/RegistryStore.h"

std::string RegistryRefusalNotice::Take()
{
    std::string path;
    int message = kTextMessage;
    int reason = 0;
    switch (RegistryStore::TakeRefusal(&path)) {
    case RegistryRefusal::None: return std::string();
    case RegistryRefusal::NotRegularFile: reason = kTextNotRegularFile; break;
    case RegistryRefusal::TooLarge: reason = kTextTooLarge; break;
    case RegistryRefusal::Malformed: reason = kTextMalformed; break;
    case RegistryRefusal::Unreadable: reason = kTextUnreadable; break;
    case RegistryRefusal::ReadOnlyFile:
        message = kTextNotWrittenMessage;
        reason = kTextReadOnlyFile;
        break;
    case RegistryRefusal::ReadOnlyFolder:
        message = kTextNotWrittenMessage;
        reason = kTextReadOnlyFolder;
        break;
    }
    return FormatLangString(message, {path, GetLangString(reason)});
}
