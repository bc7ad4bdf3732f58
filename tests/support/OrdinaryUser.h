// Runs test code or a started program as an ordinary user, so that file permissions hold as they
// do for the programs' users: the superuser reads and writes any file whatever its mode. Under the
// superuser (as in CI) the code runs as uid and gid 65534; under any other user it runs as that
// user, whose permissions hold already.
#pragma once

#include <cerrno>
#include <filesystem>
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
};
