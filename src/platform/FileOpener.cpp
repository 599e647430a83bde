/*
 * Opens a file in the desktop's default application and blocks until that process ends.
 * AssociatedDesktopEntry walks the file's MIME type and its ancestors through xdg-mime to a
 * desktop entry path. ExecOfDesktopEntry reads that entry's Exec line, ExecCommand expands its
 * field codes into an argument list, and OpenAndWait starts the program detached and polls its
 * pid. Current() returns the instance set through SetCurrent, else a static desktop opener.
 */
#include "platform/FileOpener.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <QUrl>

#include <cerrno>
#include <csignal>

namespace dotarix {

namespace {

// This pointer is not owned; when it is null, Current() falls back to the desktop opener.
FileOpener* installed = nullptr;

// The program polls the started process this often, as the desktop program always has.
constexpr int kPollMilliseconds = 250;
// This is the upper bound for one xdg-mime query; a timeout or abnormal exit counts as no
// association.
constexpr int kQueryMilliseconds = 5000;

// Signal 0 only probes the process. Success, or EPERM (the process exists but another user owns
// it), means it still runs. Non-positive pids are refused because kill treats them as process
// groups.
bool ProcessAlive(qint64 pid)
{
    return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
}

QString DefaultApplicationOf(const QString& mimeType)
{
    QProcess query;
    query.start(QStringLiteral("xdg-mime"), { QStringLiteral("query"), QStringLiteral("default"), mimeType });
    if (!query.waitForFinished(kQueryMilliseconds) || query.exitStatus() != QProcess::NormalExit)
        return QString();
    return QString::fromLocal8Bit(query.readAllStandardOutput()).trimmed();
}

// The Exec value of the [Desktop Entry] group.
QString ExecOfDesktopEntry(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    // Only Exec keys inside the [Desktop Entry] group count; other groups, such as actions, carry
    // their own Exec.
    bool inEntry = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(u'['))
            inEntry = line == u"[Desktop Entry]";
        else if (inEntry && line.startsWith(QLatin1String("Exec=")))
            return line.mid(5);
    }
    return QString();
}

} // namespace

FileOpener& FileOpener::Current()
{
    static DesktopFileOpener desktop;
    return installed ? *installed : desktop;
}

FileOpener* FileOpener::SetCurrent(FileOpener* opener)
{
    FileOpener* previous = installed;
    installed = opener;
    return previous;
}

QStringList DesktopFileOpener::ExecCommand(const QString& exec, const QString& file)
{
    QStringList command;
    bool fileGiven = false;
    for (const QString& word : QProcess::splitCommand(exec)) {
        if (word == u"%f" || word == u"%F" || word == u"%u" || word == u"%U") {
            command << (word.endsWith(u'u', Qt::CaseInsensitive)
                    ? QString::fromLatin1(QUrl::fromLocalFile(file).toEncoded())
                    : file);
            fileGiven = true;
            continue;
        }
        // The remaining field codes expand to nothing here, so they are dropped from the command.
        if (word == u"%i" || word == u"%c" || word == u"%k" || word == u"%d" || word == u"%D" || word == u"%n"
            || word == u"%N" || word == u"%v" || word == u"%m")
            continue;
        QString plain = word;
        // %% stands for a literal percent sign inside an ordinary word.
        plain.replace(QLatin1String("%%"), QLatin1String("%"));
        command << plain;
    }
    // An Exec with no file code still receives the file as its last argument; an empty Exec gives
    // an empty command, which OpenAndWait rejects.
    if (!command.isEmpty() && !fileGiven)
        command << file;
    return command;
}

QString DesktopFileOpener::AssociatedDesktopEntry(const QString& file)
{
    const QMimeType type = QMimeDatabase().mimeTypeForFile(file);
    // The exact type is tried first, then its ancestors, so a more specific association wins over
    // a general one such as text/plain.
    QStringList types { type.name() };
    types << type.allAncestors();
    for (const QString& name : types) {
        const QString entry = DefaultApplicationOf(name);
        if (entry.isEmpty())
            continue;
        // xdg-mime answers with a desktop file name; locate turns it into a full path within the
        // applications folders, and a name it cannot find moves on to the next type.
        const QString path = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, entry);
        if (!path.isEmpty())
            return path;
    }
    return QString();
}

bool DesktopFileOpener::OpenAndWait(const QString& file, const std::function<bool()>& stopWaiting)
{
    const QString entry = AssociatedDesktopEntry(file);
    if (entry.isEmpty())
        return false;
    const QStringList command = ExecCommand(ExecOfDesktopEntry(entry), file);
    if (command.isEmpty())
        return false;
    // The program is resolved through PATH when possible; otherwise the first word is used as
    // written, for example as an absolute path.
    const QString program = QStandardPaths::findExecutable(command.first()).isEmpty()
        ? command.first()
        : QStandardPaths::findExecutable(command.first());
    qint64 pid = 0;
    // Detached, so that ending the wait early never ends the user's editing with it.
    if (!QProcess::startDetached(program, command.mid(1), QFileInfo(program).absolutePath(), &pid))
        return false;
    // Events run before stopWaiting is asked, so a cancel request raised by the user interface can
    // be seen within one poll interval.
    while (ProcessAlive(pid)) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (stopWaiting && stopWaiting())
            break;
        QThread::msleep(kPollMilliseconds);
    }
    return true;
}

} // namespace dotarix
