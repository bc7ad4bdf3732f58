// What the programs tell the user when their settings file could not be read (not a regular file,
// far too large, damaged, or one the user may not read): its name and why, and that they start
// with empty settings, save no changes to them and leave the file as it was, so the user can mend
// or replace it. When the file is read but cannot be written (read-only, in a folder the user may
// not write, or a link that is not written through), its name and why, and that changes will not
// be kept; for a file kept as a link, also the file it leads to.
#pragma once

#include <string>

class RegistryRefusalNotice {
public:
    // Text ids: the message for a file not read ("%s" the file, "%s" the reason) and its reasons;
    // the message for a file not written and its reasons.
    static constexpr int kTextMessage = 10025;
    static constexpr int kTextNotRegularFile = 10026;
    static constexpr int kTextTooLarge = 10027;
    static constexpr int kTextMalformed = 10028;
    static constexpr int kTextUnreadable = 10029;
    static constexpr int kTextNotWrittenMessage = 10030;
    static constexpr int kTextReadOnlyFile = 10031;
    static constexpr int kTextReadOnlyFolder = 10032;
    // A link the writer does not write through ("%s" the writer's reason), and the file a link
    // leads to, named after the reason ("%s" that file).
    static constexpr int kTextLinkRefused = 10033;
    static constexpr int kTextLinkedFile = 10034;

    // The message for the first refusal of this process, once; empty when there was none or it
    // was taken already.
    static std::string Take();
};
