#pragma once

#include <QString>

#include <functional>

namespace dotarix {

// Opens a file in the program the desktop associates with its type and waits until that
// program ends. The application talks to FileOpener::Current(); tests install a stand-in.
class FileOpener {
public:
    virtual ~FileOpener() = default;

    // False when no program is associated with the file or it could not be started.
    // Pending events run while waiting; stopWaiting, asked at every poll, ends the wait
    // early (the program keeps running).
    virtual bool OpenAndWait(const QString& file, const std::function<bool()>& stopWaiting) = 0;

    // The installed instance, or the desktop's when none was installed.
    static FileOpener& Current();
    // Returns the previous instance (null for the desktop's); the caller keeps ownership.
    static FileOpener* SetCurrent(FileOpener* opener);
};

// The freedesktop association: the default application of the file's MIME type, started
// from its desktop entry and watched until it ends.
class DesktopFileOpener : public FileOpener {
public:
    bool OpenAndWait(const QString& file, const std::function<bool()>& stopWaiting) override;

    // The command line of a desktop entry's Exec value for one file: field codes for files
    // and URLs become the file, the others go; without a field code the file is appended.
    static QStringList ExecCommand(const QString& exec, const QString& file);
    // The desktop entry (a full path) associated with the file's type; empty when none.
    static QString AssociatedDesktopEntry(const QString& file);
};

// Installs an opener for a scope and puts the previous one back.
class ScopedFileOpener {
public:
    explicit ScopedFileOpener(FileOpener& opener)
        : previous_(FileOpener::SetCurrent(&opener))
    {
    }
    ~ScopedFileOpener() { FileOpener::SetCurrent(previous_); }
    ScopedFileOpener(const ScopedFileOpener&) = delete;
    ScopedFileOpener& operator=(const ScopedFileOpener&) = delete;

private:
    FileOpener* previous_;
};

} // namespace dotarix
