#include "core/util/RegistryRefusalNotice.h"

#include "core/util/CLangTable.h"
#include "platform/RegistryStore.h"

std::string RegistryRefusalNotice::Take()
{
    std::string path;
    std::string detail;
    int message = kTextMessage;
    std::string reason;
    switch (RegistryStore::TakeRefusal(&path, &detail)) {
    case RegistryRefusal::None: return std::string();
    case RegistryRefusal::NotRegularFile: reason = GetLangString(kTextNotRegularFile); break;
    case RegistryRefusal::TooLarge: reason = GetLangString(kTextTooLarge); break;
    case RegistryRefusal::Malformed: reason = GetLangString(kTextMalformed); break;
    case RegistryRefusal::Unreadable: reason = GetLangString(kTextUnreadable); break;
    case RegistryRefusal::ReadOnlyFile:
        message = kTextNotWrittenMessage;
        reason = GetLangString(kTextReadOnlyFile);
        break;
    case RegistryRefusal::ReadOnlyFolder:
        message = kTextNotWrittenMessage;
        reason = GetLangString(kTextReadOnlyFolder);
        break;
    case RegistryRefusal::LinkRefused:
        message = kTextNotWrittenMessage;
        reason = FormatLangString(kTextLinkRefused, {detail});
        detail.clear();
        break;
    }
    // A store kept as a link was judged at the file it leads to: that file is named, since its
    // folder, not the link's, is the one meant.
    if (!detail.empty()) reason += " " + FormatLangString(kTextLinkedFile, {detail});
    return FormatLangString(message, {path, reason});
}
