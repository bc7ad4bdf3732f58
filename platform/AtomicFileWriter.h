// Replaces a file so that a reader, a crash or a killed process only ever finds the old file or
// the whole new one: the new content goes into a temporary file beside the target (one name
// pattern, TemporaryFiles), which gets its mode, is synced to the disk and closed, and is then
// renamed over the target; rename(2) is atomic within a folder. The folder is synced last, so the
// new name survives a power cut too. A failure at any step leaves the target as it was, removes
// the temporary file and is reported with the file and the reason; the descriptor is always closed.
// Every writer that replaces a file goes through this class.
//
// A symbolic link stays a link: the write goes to the end of its chain (a relative link is read
// from the link's own folder), with the temporary file, the sweep and the folder's sync in that
// file's folder, so the link and a file kept elsewhere through it stay as the user keeps them. A
// link to a file not yet there makes that file, as writing through a link does everywhere; a chain
// that loops, runs through more than kMaxLinks links, or ends in a folder that does not exist is
// refused, and so is a link that another user made in a sticky folder every user may write (/tmp),
// unless that user owns the folder: the system's own rule for links there, which a link followed
// by hand would bypass (a planted link would have the write replace any file of this user's). A
// file this process may not write (access(2), so root may write anything, as the
// system allows it) is refused and left as it is: a rename over it needs only its folder's
// permission, and would replace a file the user made read-only behind their back.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>

class AtomicFileWriter {
public:
    // The longest chain of links followed (the system's own limit).
    static constexpr int kMaxLinks = 40;

    // Why the last write of a thread failed, for callers that only learn "failed" from the layers
    // between them and the writer: the text names the file and the reason, and readOnly is set when
    // the file was refused because this process may not write it. Empty after a write that
    // succeeded, and after one through a path whose fill failed (the caller's own failure).
    struct Failure {
        std::string text;
        bool readOnly = false;
    };
    static Failure LastFailure();
    // Forgets it: for a caller that may fail before it reaches the writer.
    static void ClearLastFailure();

    // The calls that end a temporary file. Tests replace them to make them fail; a replacement of
    // close must still close the descriptor.
    struct SyncCalls {
        int (*fsync)(int fd);
        int (*close)(int fd);
    };
    static void SetSyncCalls(const SyncCalls* calls); // null restores the system's

    explicit AtomicFileWriter(std::string target);
    ~AtomicFileWriter(); // discards a file that was not committed
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // The mode the new file gets. Unset: the mode of the file it replaces, or for a new file
    // 0666 less the process's umask.
    void SetMode(mode_t mode) { mode_ = mode; }

    // Follows the target's links, refuses a file that may not be written, removes stale temporary
    // files from the folder of the file written and creates a new one there for writing.
    bool Begin();
    // Appends bytes to the temporary file (a download writes piece by piece).
    bool Write(const void* data, std::size_t size);
    // Mode, sync, close, rename over the target, sync of the folder. False when any step failed;
    // the target is then the old file, unless only the folder's sync failed.
    bool Commit();
    // Closes and removes the temporary file; the target stays as it was.
    void Discard();

    const std::string& Target() const { return target_; }
    // The file the bytes go to: the target, or the end of its chain of links (set by Begin).
    const std::string& Destination() const { return destination_; }
    const std::string& TemporaryPath() const { return temporary_; }
    // Why the last step failed, naming the file ("" when nothing failed).
    const std::string& Error() const { return error_; }

    // The whole new content at once.
    static bool Replace(const std::string& target, std::string_view bytes, std::string* error = nullptr);
    // For writers that need a path rather than a descriptor (a copy, a library's own file writer):
    // fill makes a regular file at the temporary path it is given and returns false on failure;
    // that file then replaces the target as above. Whatever fill left on failure is removed.
    static bool ReplaceThrough(const std::string& target, const std::function<bool(const std::string&)>& fill,
                               std::optional<mode_t> mode = std::nullopt, std::string* error = nullptr);
    // The end of the target's chain of links as Begin follows it (the target itself when it is no
    // link), for callers that judge the file before they write it. False, with the reason the
    // write would be refused, when the chain cannot be written through.
    static bool EndOfLinks(const std::string& target, std::string* destination, std::string* reason);
    // Moves a file over the target in one rename(2): the target is at every moment either the old
    // file or the moved one, and the moved file never has another name. A link as target is kept
    // and the file moves over the end of its chain; a target that may not be written is refused
    // (errno EACCES), and so is a link that cannot be written through (errno ELOOP). False (errno
    // that of the rename) when the rename failed; nothing has changed then.
    static bool MoveOver(const std::string& source, const std::string& target, std::string* error = nullptr);

private:
    bool Fail(const std::string& what, int error);
    // Sets destination_ to the end of the target's chain of links and checks that it may be
    // written; false (reported) when it may not.
    bool Resolve();
    bool Finish(); // the steps of Commit after the content is written

    std::string target_;
    std::string destination_;
    std::string temporary_;
    std::optional<mode_t> mode_;
    int fd_ = -1;
    bool created_ = false;
    std::string error_;
    bool readOnly_ = false;
};
