#include "platform/ShellFileOperations.h"

#include "platform/FreedesktopTrash.h"
#include "platform/AtomicFileWriter.h"
#include "platform/TemporaryFiles.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

ShellFileOperations* g_current = nullptr;
std::atomic<ShellFileOperations::StepObserver> g_observer{nullptr};

void Observe(const char* step)
{
    if (const ShellFileOperations::StepObserver observer = g_observer.load()) {
        observer(step);
    }
}

char LowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsIgnoringCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (LowerAscii(a[i]) != LowerAscii(b[i])) {
            return false;
        }
    }
    return true;
}

bool Exists(const fs::path& p)
{
    std::error_code ec;
    return fs::exists(fs::symlink_status(p, ec));
}

// Copies a file or a folder tree to a path that does not exist yet; removes a partial copy.
bool CopyTo(const fs::path& from, const fs::path& to)
{
    std::error_code ec;
    if (fs::is_directory(from, ec)) {
        fs::copy(from, to, fs::copy_options::recursive, ec);
    } else {
        fs::copy_file(from, to, fs::copy_options::none, ec);
    }
    if (ec) {
        fs::remove_all(to, ec);
        return false;
    }
    return true;
}

bool IsFolder(const fs::path& p)
{
    std::error_code ec;
    return fs::is_directory(fs::symlink_status(p, ec));
}

// TRUE when inner is the folder itself or lies below it.
bool IsWithin(const fs::path& inner, const fs::path& folder)
{
    std::error_code ec;
    const fs::path a = fs::weakly_canonical(fs::absolute(inner, ec), ec);
    const fs::path b = fs::weakly_canonical(fs::absolute(folder, ec), ec);
    auto ai = a.begin();
    for (auto bi = b.begin(); bi != b.end(); ++bi, ++ai) {
        if (ai == a.end() || *ai != *bi) {
            return false;
        }
    }
    return true;
}

// TRUE when the folder that would hold target lies on the file system of source (as far as device
// numbers tell: a bind mount still fails a rename with EXDEV, which the rename reports).
bool OnOneFileSystem(const fs::path& source, const fs::path& target)
{
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    struct stat a {};
    struct stat b {};
    return ::lstat(source.c_str(), &a) == 0 && ::stat(folder.c_str(), &b) == 0 && a.st_dev == b.st_dev;
}

// Removes what a replace left under a temporary name. TRUE once nothing is left there: a sweep in
// another process may be removing it at the same time.
bool RemoveLeftover(const std::string& path)
{
    std::error_code ec;
    fs::remove_all(path, ec);
    return !Exists(path);
}

// Removes the source of a move that was copied to another file system. A folder is first renamed to
// a temporary name beside it: a process killed while removing it never leaves a part of it under its
// own name, which a repeated move would take for the whole and move over the complete copy.
bool RemoveMovedSource(const fs::path& from)
{
    std::error_code ec;
    if (!IsFolder(from)) {
        fs::remove(from, ec);
        return !ec;
    }
    const std::string leftover = TemporaryFiles::NameBeside(from.string());
    if (leftover.empty() || !ShellFileOperations::RenameNoReplace(from.string(), leftover)) {
        return false;
    }
    Observe("source set aside");
    const bool removed = RemoveLeftover(leftover);
    Observe("removed");
    return removed;
}

// Moves to a path where no entry is; never replaces one that appears there meanwhile.
bool MoveTo(const fs::path& from, const fs::path& to)
{
    if (ShellFileOperations::RenameNoReplace(from.string(), to.string())) {
        return true;
    }
    if (errno != EXDEV || !CopyTo(from, to)) {
        return false;
    }
    return RemoveMovedSource(from);
}

// Puts entry in the place of the existing entry at target in two renames, neither of which can
// replace anything: the existing entry is set aside under a temporary name beside it (returned in
// aside), then entry is renamed onto the freed name. Should the second rename fail, the set-aside
// entry is put back, and errno tells the second rename's failure (or the putting back's, when that
// fails too). The entry's own name holds the entry until it is renamed away, and never anything
// else. The one window: between the two renames the target's name is free and what it held is
// under the temporary name; a process killed there leaves entry where it was and the entry it was
// to replace to the sweep. Neither is lost before the entry has taken its place.
bool SetAsideAndMoveIn(const fs::path& entry, const fs::path& target, std::string& aside)
{
    aside = TemporaryFiles::NameBeside(target.string());
    if (aside.empty()) {
        errno = EEXIST;
        return false;
    }
    if (!ShellFileOperations::RenameNoReplace(target.string(), aside)) {
        return false;
    }
    Observe("set aside");
    if (ShellFileOperations::RenameNoReplace(entry.string(), target.string())) {
        Observe("moved in");
        return true;
    }
    const int saved = errno;
    errno = ShellFileOperations::RenameNoReplace(aside, target.string()) ? saved : errno;
    return false;
}

// Trades the two entries' places in one renameat2(RENAME_EXCHANGE): each path holds at every moment
// one of the two. The entry that was at b ends under a's name, so a must be a temporary name. On a
// file system that cannot exchange, the entry at b is set aside and a renamed into its place
// (SetAsideAndMoveIn). The path that holds the replaced entry goes to replaced.
bool ExchangeWithTemporary(const fs::path& a, const fs::path& b, std::string& replaced)
{
    if (::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0) {
        replaced = a.string();
        Observe("exchanged");
        return true;
    }
    if (errno != EINVAL && errno != ENOSYS) {
        return false;
    }
    return SetAsideAndMoveIn(a, b, replaced);
}

} // namespace

ShellFileOperations& ShellFileOperations::Current()
{
    static ShellFileOperations defaultOperations;
    return g_current != nullptr ? *g_current : defaultOperations;
}

void ShellFileOperations::SetCurrent(ShellFileOperations* operations)
{
    g_current = operations;
}

bool ShellFileOperations::ConfirmDeletion(const std::vector<std::string>& paths, bool recycle) const
{
    return !confirm_ || confirm_(paths, recycle);
}

std::string ShellFileOperations::FindCaseVariant(const std::string& target)
{
    const fs::path t(target);
    const fs::path folder = t.has_parent_path() ? t.parent_path() : fs::path(".");
    const std::string name = t.filename().string();
    if (Exists(t)) {
        return target;
    }
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string entry = it->path().filename().string();
        if (EqualsIgnoringCase(entry, name)) {
            return (t.has_parent_path() ? (t.parent_path() / entry) : fs::path(entry)).string();
        }
    }
    return {};
}

std::string ShellFileOperations::NextFreeName(const std::string& target)
{
    const fs::path t(target);
    const std::string stem = t.stem().string();
    const std::string ext = t.extension().string();
    for (int n = 2;; ++n) {
        const fs::path candidate = t.parent_path() / (stem + " (" + std::to_string(n) + ")" + ext);
        if (FindCaseVariant(candidate.string()).empty()) {
            return candidate.string();
        }
    }
}

bool ShellFileOperations::RenameNoReplace(const std::string& source, const std::string& target)
{
    if (::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) {
        return true;
    }
    if (errno != EINVAL && errno != ENOSYS) {
        return false;
    }
    if (IsFolder(source)) {
        // A folder cannot be hard-linked: it is renamed only where no entry is. rename(2) of a
        // folder fails over a file or over a folder that holds anything, so should an entry appear
        // there in between, at worst an empty folder is replaced: nothing is lost.
        struct stat st {};
        if (::lstat(target.c_str(), &st) == 0) {
            errno = EEXIST;
            return false;
        }
        return errno == ENOENT && ::rename(source.c_str(), target.c_str()) == 0;
    }
    // A file system without the no-replace flag: a hard link is made only where no entry is, and the
    // old name is dropped once the new one holds the file.
    if (::link(source.c_str(), target.c_str()) != 0) {
        return false;
    }
    if (::unlink(source.c_str()) != 0) {
        const int saved = errno;
        ::unlink(target.c_str());
        errno = saved;
        return false;
    }
    return true;
}

void ShellFileOperations::SetStepObserver(StepObserver observer)
{
    g_observer.store(observer);
}

// Replaces the existing entry at target by the source (or a copy of it).
static bool ReplaceEntry(const std::string& source, const std::string& target, bool copy)
{
    const fs::path from(source);
    const fs::path to(target);
    std::error_code ec;
    if (!IsFolder(from) && !IsFolder(to)) {
        // A file moves over its target in one rename(2): the target is the old file or the moved
        // one at every moment, and the moved file never has another name.
        if (!copy) {
            if (AtomicFileWriter::MoveOver(source, target)) {
                Observe("moved over");
                return true;
            }
            if (errno != EXDEV) {
                return false;
            }
        }
        // A copy, or a move to another file system, is written beside the target and replaces it
        // once it is whole; the source of a move is removed only then.
        std::optional<mode_t> mode;
        struct stat st {};
        if (::stat(source.c_str(), &st) == 0) {
            mode = st.st_mode & 07777;
        }
        if (!AtomicFileWriter::ReplaceThrough(
                target, [&from](const std::string& temporary) { return CopyTo(from, temporary); }, mode)) {
            return false;
        }
        Observe("copied over");
        if (!copy) {
            fs::remove(from, ec);
        }
        return !ec;
    }
    // A folder can neither be renamed over a file nor over a folder that holds anything. The entry
    // at the target is set aside under a temporary name and the moved one renamed onto the freed
    // name; the set-aside one is removed after. The source's name never holds anything but the
    // source: an exchange of source and target would leave the replaced entry there, to be taken
    // for the source by a repeated move after a kill. An entry that holds the other cannot take
    // its place: refused before anything changes.
    if (IsWithin(to, from) || IsWithin(from, to)) {
        return false;
    }
    if (!copy && OnOneFileSystem(from, to)) {
        std::string aside;
        if (SetAsideAndMoveIn(from, to, aside)) {
            const bool removed = RemoveLeftover(aside);
            Observe("removed");
            return removed;
        }
        if (errno != EXDEV) {
            return false;
        }
    }
    // A copy (or a move to another file system) is made beside the target first, then trades
    // places with the target; the source of a move is removed only once the copy is in place.
    const std::string staged = TemporaryFiles::NameBeside(target);
    if (staged.empty() || !CopyTo(from, staged)) {
        return false;
    }
    Observe("copied beside");
    std::string replaced;
    if (!ExchangeWithTemporary(staged, to, replaced)) {
        RemoveLeftover(staged);
        return false;
    }
    const bool removed = RemoveLeftover(replaced);
    Observe("removed");
    return removed && (copy || RemoveMovedSource(from));
}

bool ShellFileOperations::CopyOrMove(const std::string& source, const std::string& target, bool copy,
                                     bool renameOnCollision, std::string* finalTarget)
{
    std::error_code ec;
    const fs::path from(source);
    if (!Exists(from) || target.empty()) {
        return false;
    }
    fs::path to(target);
    const std::string existing = FindCaseVariant(target);
    const bool sameObject = !existing.empty() && fs::equivalent(from, existing, ec);
    if (!existing.empty()) {
        if (renameOnCollision && !(sameObject && !copy)) {
            to = NextFreeName(target);
        } else if (sameObject) {
            // Moving a file onto itself (perhaps under another letter case) changes nothing; copying
            // a file onto itself is refused, as it would destroy the source.
            if (copy) {
                return false;
            }
            if (finalTarget != nullptr) {
                *finalTarget = existing;
            }
            return true;
        } else {
            to = existing; // replace the entry, keeping the name it has
        }
    }
    if (Exists(to) ? !ReplaceEntry(source, to.string(), copy) : !(copy ? CopyTo(from, to) : MoveTo(from, to))) {
        return false;
    }
    if (finalTarget != nullptr) {
        *finalTarget = to.string();
    }
    return true;
}

bool ShellFileOperations::Delete(const std::string& path, bool recycle)
{
    if (!Exists(path)) {
        return false;
    }
    if (recycle) {
        return FreedesktopTrash().Put(path);
    }
    std::error_code ec;
    fs::remove_all(path, ec);
    return !ec;
}
