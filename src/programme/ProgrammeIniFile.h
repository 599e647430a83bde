#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

namespace dotarix {

// A small reader of the INI files programme configurations are written in. Section and key
// names compare case-insensitively, a missing file, section or key reads as empty, the first
// occurrence of a key wins, ";" starts a comment line. Files are UTF-8 when they are valid
// UTF-8 and Windows-1250 otherwise, which is what older configurations were saved as.
class ProgrammeIniFile {
public:
    ProgrammeIniFile() = default;

    // Reads the file; false when it cannot be opened (everything then reads as empty).
    bool Load(const QString& path);
    void Parse(const QByteArray& bytes);

    QString Value(const QString& section, const QString& key, const QString& defaultValue = {}) const;
    bool Contains(const QString& section, const QString& key) const;

private:
    static QString Decode(const QByteArray& bytes);
    static QString KeyOf(const QString& section, const QString& key);

    QHash<QString, QString> values_;
};

} // namespace dotarix
