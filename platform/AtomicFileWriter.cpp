#include "platform/AtomicFileWriter.h"

#include "platform/TemporaryFiles.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

const AtomicFileWriter::SyncCalls kSystemCalls{&::fsync, &::close};
std::atomic<const AtomicFileWriter::SyncCalls*> g_calls{&kSystemCalls};

std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// The process's umask, read without changing it (umask(2) can only be read by setting it, which
// would race with files other threads create).
mode_t CurrentUmask()
{
    std::FILE* status = std::fopen("/proc/self/status", "re");
    mode_t mask = 022;
    if (status == nullptr) {
        return mask;
    }
    char line[256];
    while (std::fgets(line, sizeof line, status) != nullptr) {
        if (std::strncmp(line, "Umask:", 6) == 0) {
            mask = static_cast<mode_t>(std::strtoul(line + 6, nullptr, 8)) & 0777;
            break;
        }
    }
    std::fclose(status);
    return mask;
}

mode_t ModeFor(const std::string& target)
{
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0) {
        return st.st_mode & 07777;
    }
    return 0666 & ~CurrentUmask();
}

// Syncs a folder so that a rename in it is on the disk. A file system that cannot sync folders
// (EINVAL) has nothing more to do.
int SyncFolder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return errno;
    }
    const AtomicFileWriter::SyncCalls* calls = g_calls.load();
    int error = 0;
    if (calls->fsync(fd) != 0 && errno != EINVAL && errno != ENOTSUP) {
        error = errno;
    }
    if (calls->close(fd) != 0 && error == 0) {
        error = errno;
    }
    return error;
}

void Report(std::string* out, const std::string& error)
{
    if (out != nullptr) {
        *out = error;
    }
}

thread_local AtomicFileWriter::Failure t_lastFailure;

void Remember(const std::string& text, bool readOnly)
{
    t_lastFailure.text = text;
    t_lastFailure.readOnly = readOnly;
}

std::string Quoted(const std::string& path)
{
    return "\"" + path + "\"";
}

// The path a link's content names: an absolute one as it is, a relative one from the link's own
// folder. The folder part is kept as written, not folded ("a/../b"), so that the system resolves
// it as it resolves the link itself, even where a folder on the way is a link.
std::string LinkTargetPath(const std::string& link, const std::string& content)
{
    if (content.front() == '/') {
        return content;
    }
    const std::size_t slash = link.rfind('/');
    return slash == std::string::npos ? content : link.substr(0, slash + 1) + content;
}

bool ReadLink(const std::string& link, std::string* content)
{
    std::vector<char> buffer(256);
    while (true) {
        const ssize_t n = ::readlink(link.c_str(), buffer.data(), buffer.size());
        if (n < 0) {
            return false;
        }
        if (static_cast<std::size_t>(n) < buffer.size()) {
            content->assign(buffer.data(), static_cast<std::size_t>(n));
            return true;
        }
        if (buffer.size() > (std::size_t{1} << 20)) {
            errno = ENAMETOOLONG;
            return false;
        }
        buffer.resize(buffer.size() * 2);
    }
}

// Whether this process may follow the link: not when another user made it in a sticky folder that
// every user may write (/tmp), unless that user owns the folder. This is the rule the kernel
// applies to every ordinary open there (fs.protected_symlinks); the writer follows links by hand,
// so it applies the rule itself, whatever the system's setting. Without it, another user's link in
// /tmp would turn an export there into the replacement, or the making, of any file of this user's.
// False with the reason when the link is not followed.
bool MayFollow(const std::string& link, const struct stat& linkStatus, bool first, std::string* reason)
{
    if (linkStatus.st_uid == ::geteuid()) {
        return true;
    }
    const std::string folder = FolderOf(link);
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0) {
        const int error = errno;
        *reason = "the folder of the link " + Quoted(link) + " cannot be examined (" +
                  std::generic_category().message(error) + ")";
        return false;
    }
    const bool shared = (st.st_mode & S_ISVTX) != 0 && (st.st_mode & S_IWOTH) != 0;
    if (!shared || st.st_uid == linkStatus.st_uid) {
        return true;
    }
    *reason = (first ? std::string("it is a link") : "it leads through the link " + Quoted(link) + ", one") +
              " that another user made in the shared folder " + Quoted(folder) + ", so it is not followed";
    return false;
}

// Where a write to path must go: path itself, or the end of its chain of links. False with the
// reason when the chain cannot be written through.
bool FollowLinks(const std::string& path, std::string* destination, std::string* reason)
{
    std::string current = path;
    std::vector<std::pair<dev_t, ino_t>> seen;
    while (true) {
        struct stat st {};
        if (::lstat(current.c_str(), &st) != 0) {
            const int error = errno;
            if (current == path) {
                // No link: a missing file is made, and any other trouble is met by the write.
                *destination = path;
                return true;
            }
            if (error == ENOENT) {
                // A link to a file not yet there: the file is made where the link points, when that
                // folder exists.
                struct stat folder {};
                if (::stat(FolderOf(current).c_str(), &folder) == 0 && S_ISDIR(folder.st_mode)) {
                    *destination = current;
                    return true;
                }
                *reason = "it is a link to " + Quoted(current) + ", whose folder does not exist";
                return false;
            }
            *reason = "it is a link to " + Quoted(current) + ", which cannot be reached (" +
                      std::generic_category().message(error) + ")";
            return false;
        }
        if (!S_ISLNK(st.st_mode)) {
            *destination = current;
            return true;
        }
        for (const auto& link : seen) {
            if (link.first == st.st_dev && link.second == st.st_ino) {
                *reason = "it is a link whose chain loops back to " + Quoted(current);
                return false;
            }
        }
        if (static_cast<int>(seen.size()) >= AtomicFileWriter::kMaxLinks) {
            *reason = "it is a link through more than " + std::to_string(AtomicFileWriter::kMaxLinks) + " links";
            return false;
        }
        if (!MayFollow(current, st, seen.empty(), reason)) {
            return false;
        }
        seen.emplace_back(st.st_dev, st.st_ino);
        std::string content;
        const bool read = ReadLink(current, &content);
        if (!read || content.empty()) {
            const int error = read ? ENOENT : errno;
            *reason = "the link " + Quoted(current) + " cannot be read (" + std::generic_category().message(error) + ")";
            return false;
        }
        current = LinkTargetPath(current, content);
    }
}

// EACCES, EPERM or EROFS when this process may not write the existing file; 0 otherwise (also
// when it does not exist: the write makes it).
int WriteDenied(const std::string& path)
{
    if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0) {
        return 0;
    }
    return errno == EACCES || errno == EPERM || errno == EROFS ? errno : 0;
}

std::string ReadOnlyReason(int error)
{
    return error == EROFS ? "it is on a read-only file system, so it was left as it is"
                          : "it is read-only for this user, so it was left as it is";
}

} // namespace

AtomicFileWriter::Failure AtomicFileWriter::LastFailure()
{
    return t_lastFailure;
}

void AtomicFileWriter::ClearLastFailure()
{
    Remember(std::string(), false);
}

void AtomicFileWriter::SetSyncCalls(const SyncCalls* calls)
{
    g_calls.store(calls != nullptr ? calls : &kSystemCalls);
}

AtomicFileWriter::AtomicFileWriter(std::string target) : target_(std::move(target)) {}

AtomicFileWriter::~AtomicFileWriter()
{
    Discard();
}

bool AtomicFileWriter::Fail(const std::string& what, int error)
{
    error_ = Quoted(target_);
    if (!destination_.empty() && destination_ != target_) {
        error_ += " (a link to " + Quoted(destination_) + ")";
    }
    error_ += ": " + what;
    if (error != 0) {
        error_ += " (" + std::generic_category().message(error) + ")";
    }
    Remember(error_, readOnly_);
    return false;
}

bool AtomicFileWriter::EndOfLinks(const std::string& target, std::string* destination, std::string* reason)
{
    destination->clear();
    if (FollowLinks(target, destination, reason)) {
        return true;
    }
    destination->clear();
    return false;
}

bool AtomicFileWriter::Resolve()
{
    destination_.clear();
    readOnly_ = false;
    std::string reason;
    if (!EndOfLinks(target_, &destination_, &reason)) {
        return Fail(reason, 0);
    }
    if (const int denied = WriteDenied(destination_); denied != 0) {
        readOnly_ = true;
        return Fail(ReadOnlyReason(denied), 0);
    }
    return true;
}

bool AtomicFileWriter::Begin()
{
    Discard();
    error_.clear();
    Remember(std::string(), false);
    if (!Resolve()) {
        return false;
    }
    TemporaryFiles::RemoveStaleBeside(destination_);
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary_ = TemporaryFiles::NameBeside(destination_);
        if (temporary_.empty()) {
            break;
        }
        // Private while it is written; Commit gives it its mode.
        fd_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd_ >= 0) {
            created_ = true;
            return true;
        }
        if (errno != EEXIST) {
            const int error = errno;
            temporary_.clear();
            return Fail("no temporary file can be made beside it", error);
        }
    }
    temporary_.clear();
    return Fail("no free temporary name beside it", 0);
}

bool AtomicFileWriter::Write(const void* data, std::size_t size)
{
    if (fd_ < 0) {
        return Fail("nothing is open for writing", 0);
    }
    const char* bytes = static_cast<const char*>(data);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd_, bytes + done, size - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return Fail("the new content could not be written", errno);
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool AtomicFileWriter::Commit()
{
    if (fd_ < 0) {
        return Fail("nothing is open for writing", 0);
    }
    return Finish();
}

bool AtomicFileWriter::Finish()
{
    const SyncCalls* calls = g_calls.load();
    std::string failed;
    int error = 0;
    if (::fchmod(fd_, mode_ ? *mode_ : ModeFor(destination_)) != 0) {
        failed = "the new file's mode could not be set";
        error = errno;
    } else if (calls->fsync(fd_) != 0) {
        failed = "the new file could not be synced to the disk";
        error = errno;
    }
    // Closed whatever happened before; a close that fails (a late write error) fails the write.
    if (calls->close(fd_) != 0 && failed.empty()) {
        failed = "the new file could not be closed";
        error = errno;
    }
    fd_ = -1;
    if (!failed.empty()) {
        Discard();
        return Fail(failed, error);
    }
    if (::rename(temporary_.c_str(), destination_.c_str()) != 0) {
        error = errno;
        Discard();
        return Fail("the new file could not replace it", error);
    }
    created_ = false;
    temporary_.clear();
    if (const int folderError = SyncFolder(FolderOf(destination_)); folderError != 0) {
        return Fail("it was replaced, but its folder could not be synced to the disk", folderError);
    }
    Remember(std::string(), false);
    return true;
}

void AtomicFileWriter::Discard()
{
    if (fd_ >= 0) {
        g_calls.load()->close(fd_);
        fd_ = -1;
    }
    if (created_) {
        // A writer through a path may have left a folder (a partial copy): removed as a whole.
        std::error_code ec;
        std::filesystem::remove_all(temporary_, ec);
        created_ = false;
    }
    temporary_.clear();
}

bool AtomicFileWriter::Replace(const std::string& target, std::string_view bytes, std::string* error)
{
    AtomicFileWriter writer(target);
    const bool done = writer.Begin() && writer.Write(bytes.data(), bytes.size()) && writer.Commit();
    Report(error, writer.Error());
    return done;
}

bool AtomicFileWriter::ReplaceThrough(const std::string& target, const std::function<bool(const std::string&)>& fill,
                                      std::optional<mode_t> mode, std::string* error)
{
    AtomicFileWriter writer(target);
    writer.mode_ = mode;
    Remember(std::string(), false);
    if (!writer.Resolve()) {
        Report(error, writer.Error());
        return false;
    }
    TemporaryFiles::RemoveStaleBeside(writer.destination_);
    writer.temporary_ = TemporaryFiles::NameBeside(writer.destination_);
    if (writer.temporary_.empty()) {
        writer.Fail("no free temporary name beside it", 0);
        Report(error, writer.Error());
        return false;
    }
    writer.created_ = true;
    bool done = false;
    if (!fill(writer.temporary_)) {
        writer.Fail("the new content could not be written", 0);
        // The caller's own content failed, not the file: the caller tells that in its own words.
        Remember(std::string(), false);
    } else {
        // O_NOFOLLOW and the type check: only a regular file that fill made replaces the target.
        writer.fd_ = ::open(writer.temporary_.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        struct stat st {};
        if (writer.fd_ < 0) {
            writer.Fail("the new file could not be opened", errno);
        } else if (::fstat(writer.fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
            writer.Fail("the new content is not a regular file", 0);
        } else {
            done = writer.Finish();
        }
    }
    writer.Discard();
    Report(error, writer.Error());
    return done;
}

bool AtomicFileWriter::MoveOver(const std::string& source, const std::string& target, std::string* error)
{
    AtomicFileWriter writer(target);
    Remember(std::string(), false);
    if (!writer.Resolve()) {
        Report(error, writer.Error());
        errno = writer.readOnly_ ? EACCES : ELOOP;
        return false;
    }
    if (::rename(source.c_str(), writer.destination_.c_str()) == 0) {
        Report(error, std::string());
        return true;
    }
    const int saved = errno;
    writer.Fail(Quoted(source) + " could not be moved over it", saved);
    Report(error, writer.Error());
    errno = saved;
    return false;
}
