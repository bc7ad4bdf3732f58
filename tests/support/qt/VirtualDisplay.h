// A virtual X display of a test's own: an Xvfb server that takes the first free display number
// itself (-displayfd: it claims the number's lock file before it answers, so copies of a test started
// at once never meet on one display, as they can when each picks a number first and starts a server
// on it after), listening only on its local socket. The server ends with the object.
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

class VirtualDisplay {
public:
    static bool Available() { return !QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty(); }

    explicit VirtualDisplay(const QString& screen = QStringLiteral("1280x1024x24"))
    {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty())
            return;
        server_.setReadChannel(QProcess::StandardOutput);
        server_.start(xvfb, {"-displayfd", "1", "-screen", "0", screen, "-nolisten", "tcp"});
        if (!server_.waitForStarted(30000))
            return;
        // The number comes on one line once the server accepts connections.
        QByteArray number;
        while (!number.contains('\n') && server_.waitForReadyRead(30000))
            number += server_.readAllStandardOutput();
        bool read = false;
        const int display = number.trimmed().toInt(&read);
        if (read)
            name_ = QStringLiteral(":%1").arg(display);
    }
    ~VirtualDisplay()
    {
        if (server_.state() == QProcess::NotRunning)
            return;
        server_.terminate();
        if (!server_.waitForFinished(30000)) {
            server_.kill();
            server_.waitForFinished(30000);
        }
    }
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    // The value for DISPLAY (":7"); empty when the server did not come up.
    const QString& Name() const { return name_; }
    // What the server said on its error stream so far, for a failure message.
    QByteArray Said() { return server_.readAllStandardError(); }

private:
    QProcess server_;
    QString name_;
};
