/*
 * Decides whether a profile may be written and writes it, turning every outcome into kSaved,
 * kReadOnly or kWriteFailed, with FailureText giving the matching message.
 */
#include "ui/views/CKZARN_ProfileFileSaver.h"

#include "core/util/CLangTable.h"
#include "core/util/FileWriteFailureText.h"
#include "platform/AtomicFileWriter.h"
#include "profilelib/ZarnLibString.h"
#include "profilelib/ZarnLib_ProfileFile.h"

#include <filesystem>
#include <system_error>

bool CKZARN_ProfileFileSaver::IsReadOnlyFile(const std::string& path)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    // A missing file, or one whose status cannot be read, does not count as read-only, so a new
    // file may be created.
    if (ec || !fs::exists(status)) {
        return false;
    }
    const fs::perms write = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    return (status.permissions() & write) == fs::perms::none;
}

int CKZARN_ProfileFileSaver::Save(const std::string& path, const ZarnLib_Profile& profile)
{
    if (path.empty()) {
        return kWriteFailed;
    }
    if (IsReadOnlyFile(path)) {
        return kReadOnly;
    }
    const ZarnLibString target(path.c_str());
    if (SaveProfile(&target, &profile) == 0) {
        return kSaved;
    }
    // The writer's last failure tells a refused permission apart from other errors.
    return AtomicFileWriter::LastFailure().readOnly ? kReadOnly : kWriteFailed;
}

std::string CKZARN_ProfileFileSaver::FailureText(int result, const std::string& path)
{
    if (result == kReadOnly) {
        // The read-only message names the file on its own line in quotes; every other result gets
        // the generic save failure text.
        return GetLangString(kReadOnlyTextId) + "\n\"" + path + "\"";
    }
    return FileWriteFailureText::With(GetLangString(kSaveFailedTextId));
}
