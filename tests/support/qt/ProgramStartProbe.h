// Starts a built program and waits, within a bound, for the line on its error stream that says it is
// up; then notes how long that took, the processor time the program had used by then and its peak
// memory, and ends it. The process tests use it to show that a start is not held up, slowed or
// bloated by a damaged file.
#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include <functional>
#include <unistd.h>

struct ProgramStartProbe {
    bool up = false;        // the line came within the bound
    qint64 tookMs = 0;      // from the start of the process to the line
    qint64 cpuMs = -1;      // the program's processor time (user and system, all threads) when the line came
    qint64 peakKb = -1;     // the program's peak resident memory when the line came (VmHWM)
    QByteArray said;        // its error stream until it was ended

    static ProgramStartProbe Run(const QString& program, const QProcessEnvironment& env, const QByteArray& line,
                                 int boundMs = 30000)
    {
        return Run(program, env, QList<QByteArray>{line}, boundMs);
    }

    // Up once every one of the lines has come, in any order. inChild, when given, runs in the child
    // process before the program is started in it.
    static ProgramStartProbe Run(const QString& program, const QProcessEnvironment& env,
                                 const QList<QByteArray>& lines, int boundMs = 30000,
                                 const std::function<void()>& inChild = {})
    {
        const auto allSaid = [&lines](const QByteArray& said) {
            for (const QByteArray& line : lines)
                if (!said.contains(line)) return false;
            return true;
        };
        ProgramStartProbe probe;
        QProcess process;
        process.setProcessEnvironment(env);
        process.setReadChannel(QProcess::StandardError);
        if (inChild) process.setChildProcessModifier(inChild);
        QElapsedTimer clock;
        clock.start();
        process.start(program, {});
        if (!process.waitForStarted(boundMs)) return probe;
        while (!allSaid(probe.said) && clock.elapsed() < boundMs) {
            if (!process.waitForReadyRead(static_cast<int>(boundMs - clock.elapsed()))) break;
            probe.said += process.readAllStandardError();
        }
        probe.up = allSaid(probe.said);
        probe.tookMs = clock.elapsed();
        probe.cpuMs = CpuMs(process.processId());
        probe.peakKb = PeakKb(process.processId());
        process.kill();
        process.waitForFinished(boundMs);
        probe.said += process.readAllStandardError();
        return probe;
    }

    // User and system time of the whole process so far (/proc/<pid>/stat fields 14 and 15, in
    // clock ticks); -1 when it cannot be read.
    static qint64 CpuMs(qint64 pid)
    {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly)) return -1;
        const QByteArray line = stat.readAll();
        // The program's name, in parentheses, may hold spaces: the fields are counted after it.
        const int end = line.lastIndexOf(')');
        if (end < 0) return -1;
        const QList<QByteArray> fields = line.mid(end + 2).split(' ');
        if (fields.size() < 13) return -1;
        const long ticks = ::sysconf(_SC_CLK_TCK);
        if (ticks <= 0) return -1;
        return (fields[11].toLongLong() + fields[12].toLongLong()) * 1000 / ticks;
    }

    static qint64 PeakKb(qint64 pid)
    {
        QFile status(QStringLiteral("/proc/%1/status").arg(pid));
        if (!status.open(QIODevice::ReadOnly)) return -1;
        for (const QByteArray& l : status.readAll().split('\n')) {
            if (l.startsWith("VmHWM:")) return l.mid(6).trimmed().split(' ').value(0).toLongLong();
        }
        return -1;
    }
};
