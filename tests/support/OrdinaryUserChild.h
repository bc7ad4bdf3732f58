// Runs checks as an ordinary user, for rules that root is exempt from (a file the user may not
// write): in a forked child that, when the tests run as root, drops to nobody (65534) after giving
// it the folder the checks work in. The child reports back through a pipe: "" when every check
// held, else what did not. kCannotDrop says that this system does not let a child become nobody.
#pragma once

#include <functional>
#include <grp.h>
#include <string>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace ordinaryuser {

constexpr uid_t kNobody = 65534;
constexpr const char* kCannotDrop = "cannot become an ordinary user";

// The checks' report from a forked child; ran is false when the child did not end normally.
inline std::string RunInChild(const std::function<std::string()>& checks, bool* ran)
{
    int pipeFds[2];
    *ran = false;
    if (::pipe(pipeFds) != 0) return "no pipe";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeFds[0]);
        const std::string result = checks();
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

// The checks as an ordinary user who owns folder (its parents must let others pass through).
inline std::string Run(const std::string& folder, const std::function<std::string()>& checks, bool* ran)
{
    return RunInChild([&]() -> std::string {
        if (::geteuid() == 0) {
            if (::chown(folder.c_str(), kNobody, kNobody) != 0 || ::setgroups(0, nullptr) != 0 ||
                ::setresgid(kNobody, kNobody, kNobody) != 0 || ::setresuid(kNobody, kNobody, kNobody) != 0) {
                return kCannotDrop;
            }
        }
        return checks();
    }, ran);
}

} // namespace ordinaryuser
