// A program started (offscreen) as an ordinary user with a registry file that the user may not
// read, one that is read-only, or one in a folder the user may not write, also when the file named
// is a link to such a file, or to a missing one in such a folder. It comes up, says once
// which file and why (on its error stream, and to the user in a message through the prompt
// service; for a file it cannot write, that changes will not be kept), and leaves the file as it
// was. A first start, with no file yet in a folder the user may write, says nothing. Shared by the
// process tests of both programs. Under the superuser, who reads and writes any file, the program
// runs as uid 65534 over a folder handed to that user.
#pragma once

#include "tests/support/OrdinaryUser.h"
#include "tests/support/qt/ProgramStartProbe.h"

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

// env: what the program needs besides its folders; up: a line that comes after the program would
// have told the user; name: the program's name as its messages start.
inline void ExpectRegistryFilesTheUserMayNotReadOrWriteToldOnceAndKept(const QString& program,
                                                                       QProcessEnvironment env, const QByteArray& up,
                                                                       const QByteArray& name)
{
    if (!OrdinaryUser::Possible()) GTEST_SKIP() << "this process cannot start a program as an ordinary user";
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString root = folder.path();
    for (const char* sub : {"run", "data", "config", "tmp", "unreadable", "read-only", "locked", "first", "links",
                            "locked-target", "dangling-target"}) {
        ASSERT_TRUE(QDir(root).mkpath(sub));
    }
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("HOME", root);
    env.insert("XDG_RUNTIME_DIR", root + "/run");
    env.insert("XDG_DATA_HOME", root + "/data");
    env.insert("XDG_CONFIG_HOME", root + "/config");
    env.insert("TMPDIR", root + "/tmp"); // what a killed start leaves stays in this folder

    struct Case {
        const char* folder; // under root; the file in it is registry.reg
        mode_t folderMode;
        int fileMode; // -1: no file
        // The settings file named: "registry.reg" in the folder, or a link to it of this name in
        // links/ (the modes are those of the folder and file the link leads to).
        const char* link;
        const char* said; // what the notice says after the path; nullptr: nothing is told
        const char* reason;
        const char* consequence; // in the message to the user
    };
    const Case cases[] = {
        {"unreadable", 0755, 0200, nullptr, " was not read: ", "its permissions do not let the user read it",
         "starts with empty settings"},
        {"read-only", 0755, 0444, nullptr, " cannot be written: ", "read-only", "will not be kept"},
        {"locked", 0555, 0644, nullptr, " cannot be written: ", "its folder may not be written", "will not be kept"},
        {"first", 0755, -1, nullptr, nullptr, nullptr, nullptr},
        // The link's own folder may be written; the target's folder decides.
        {"locked-target", 0555, 0644, "linked.reg", " cannot be written: ", "its folder may not be written",
         "will not be kept"},
        {"dangling-target", 0555, -1, "dangling.reg", " cannot be written: ", "its folder may not be written",
         "will not be kept"},
    };
    const QByteArray stored = "ZARN REGISTRY 1\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\KESTRIN\\Kept]\r\n\"v\"=dword:00000007\r\n";
    for (const Case& c : cases) {
        const std::string file = (root + "/" + c.folder + "/registry.reg").toStdString();
        if (c.fileMode >= 0) {
            QFile out(QString::fromStdString(file));
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            ASSERT_EQ(out.write(stored), stored.size());
        }
        if (c.link != nullptr) {
            const std::string link = (root + "/links/" + c.link).toStdString();
            ASSERT_EQ(::symlink(("../" + std::string(c.folder) + "/registry.reg").c_str(), link.c_str()), 0);
        }
    }
    ASSERT_TRUE(OrdinaryUser::Own(root.toStdString()));
    ASSERT_EQ(::chmod((root + "/run").toLocal8Bit().constData(), 0700), 0);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        const std::string where = (root + "/" + c.folder).toStdString();
        const std::string file = where + "/registry.reg";
        if (c.fileMode >= 0) {
            ASSERT_EQ(::chmod(file.c_str(), static_cast<mode_t>(c.fileMode)), 0);
        }
        ASSERT_EQ(::chmod(where.c_str(), c.folderMode), 0);
        struct stat before {};
        const bool existed = ::stat(file.c_str(), &before) == 0;
        const std::string named = c.link != nullptr ? (root + "/links/" + c.link).toStdString() : file;
        env.insert("ZARN_REGISTRY_FILE", QString::fromStdString(named));

        const QByteArray path = QByteArray::fromStdString(named);
        QList<QByteArray> lines{up};
        const QByteArray told = name.toLower() + ": prompt: The settings file " + path + (c.said ? c.said : "");
        if (c.said != nullptr) lines.append(told);
        const ProgramStartProbe start = ProgramStartProbe::Run(program, env, lines, 30000, [] {
            if (!OrdinaryUser::Become()) ::_exit(126);
        });
        ::chmod(where.c_str(), 0755);
        ASSERT_TRUE(start.up) << start.said.constData();
        if (c.said == nullptr) {
            EXPECT_FALSE(start.said.contains("settings file")) << start.said.constData();
            continue;
        }
        const QByteArray notice = name + ": the settings file \"" + path + "\"" + c.said;
        EXPECT_EQ(start.said.count(notice), 1) << start.said.constData();
        EXPECT_EQ(start.said.count(told), 1) << start.said.constData();
        const qsizetype at = start.said.indexOf(told);
        const QByteArray message = start.said.mid(at, start.said.indexOf('\n', at) - at);
        EXPECT_TRUE(message.contains(c.reason)) << message.constData();
        EXPECT_TRUE(message.contains(c.consequence)) << message.constData();
        if (c.link != nullptr) {
            // The file the link leads to is named, as its folder is the one meant.
            EXPECT_TRUE(message.contains("../" + QByteArray(c.folder) + "/registry.reg")) << message.constData();
        }

        struct stat after {};
        ASSERT_EQ(::stat(file.c_str(), &after) == 0, existed);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_size, before.st_size);
        EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
        EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    }
}
