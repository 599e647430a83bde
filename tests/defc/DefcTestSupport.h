/*
 * Small file helpers shared by the defc tests: they build test-data paths, read files and write
 * fixtures into temporary folders.
 */
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

namespace dotarix::test {

inline QString DataPath(const QString& relative)
{
    return QDir(QStringLiteral(DOTARIX_TEST_DATA_DIR)).filePath(relative);
}

// Returns an empty array when the file cannot be opened, so a missing file compares as empty
// content.
inline QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

inline QString ReadText(const QString& path)
{
    return QString::fromUtf8(ReadBytes(path));
}

inline QString WriteFile(const QDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    // Missing parent folders are created first, so names such as "common/A.csv" work in an empty
    // folder.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // A failed open records a test failure, but the path is still returned.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
    return path;
}

} // namespace dotarix::test
