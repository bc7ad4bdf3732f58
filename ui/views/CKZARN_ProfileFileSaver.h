// Writes a profile over its file for the editor and the manual entry. A file marked read-only (one
// that no write permission bit allows anybody to write) is refused before anything is written, even
// for root, as a read-only mark is; a file this user may not write is refused by the writer itself
// (AtomicFileWriter), and both are told as read-only. The write goes through the library's
// SaveProfile, which replaces the file atomically (through a link, at the link's target), so a
// failed write leaves the old file as it was.
#pragma once

#include <string>

class ZarnLib_Profile;

class CKZARN_ProfileFileSaver {
public:
    static constexpr int kSaved = 0;
    static constexpr int kReadOnly = 1;
    static constexpr int kWriteFailed = 2;

    static int Save(const std::string& path, const ZarnLib_Profile& profile);
    // True when the file exists and carries no write permission bit.
    static bool IsReadOnlyFile(const std::string& path);
    // What the user is told for a result other than kSaved: the reason, naming the file.
    static std::string FailureText(int result, const std::string& path);

    static constexpr int kReadOnlyTextId = 20003;
    static constexpr int kSaveFailedTextId = 20004;
};
