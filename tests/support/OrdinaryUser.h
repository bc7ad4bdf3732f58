// Runs test code or a started program as an ordinary user, so that file permissions hold as they
// do for the programs' users: the superuser reads and writes any file whatever its mode. Under the
// superuser (as in CI) the code runs as uid and gid 65534; under any other user it runs as that
// user, whose permissions hold already.
#pragma once

#include <cerrno>
#include <filesystem>
#include <functional>
#include <grp.h>
#include <string>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

class OrdinaryUser {
public:
    static constexpr uid_t kUid = 65534;
    static constexpr gid_t kGid = 65534;

    // Takes on the ordinary user in this process for good: for a forked child, or a child process
    // before its exec. True when done, or when this process is not the superuser.
    static bool Become()
    {
        if (::geteuid() != 0) return true;
        return ::setgroups(0, nullptr) == 0 && ::setresgid(kGid, kGid, kGid) == 0 &&
               ::setresuid(kUid, kUid, kUid) == 0 && ::geteuid() == kUid;
    }

    // Whether Become works here (a forked child tries it): false where privileges cannot be
    // changed, as in some containers.
    static bool Possible()
    {
        if (::geteuid() != 0) return true;
        const pid_t pid = ::fork();
        if (pid < 0) return false;
        if (pid == 0) ::_exit(Become() ? 0 : 1);
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0) {
            if (errno != EINTR) return false;
        }
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    // Hands the folder and everything in it to the ordinary user (under the superuser), so that
    // the owner's permission bits are the ones that decide.
    static bool Own(const std::string& folder)
    {
        if (::geteuid() != 0) return true;
        if (::lchown(folder.c_str(), kUid, kGid) != 0) return false;
        std::error_code ec;
        for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
            if (::lchown(it->path().c_str(), kUid, kGid) != 0) return false;
        }
        return !ec;
    }
    // What RunChecks says when this process is the superuser and a child cannot drop to the
    // ordinary user.
    static constexpr const char* kCannotDrop = "cannot become an ordinary user";

    // Runs checks in a forked child as the ordinary user, who is given the folder itself (not what
    // it holds, so that a test may keep a file of another user in it; its parents must let others
    // pass). The child's report comes back through a pipe: "" when every check held, else what did
    // not, or kCannotDrop. ran is false when the child did not end normally.
    static std::string RunChecks(const std::string& folder, const std::function<std::string()>& checks, bool* ran)
    {
        int pipeFds[2];
        *ran = false;
        if (::pipe(pipeFds) != 0) return "no pipe";
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(pipeFds[0]);
            const bool dropped = ::geteuid() != 0 || (::chown(folder.c_str(), kUid, kGid) == 0 && Become());
            const std::string result = dropped ? checks() : kCannotDrop;
            const char* bytes = result.data();
            std::size_t left = result.size();
            while (left > 0) {
                const ssize_t n = ::write(pipeFds[1], bytes, left);
                if (n <= 0) break;
                bytes += n;
                left -= static_cast<std::size_t>(n);
            }
            ::_exit(0);
        }
        ::close(pipeFds[1]);
        std::string said;
        char buffer[512];
        ssize_t n = 0;
        while ((n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0) said.append(buffer, static_cast<std::size_t>(n));
        ::close(pipeFds[0]);
        int status = 0;
        *ran = child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
        return said;
    }
};
