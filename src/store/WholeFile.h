#pragma once

#include <QByteArray>
#include <QString>

namespace dotarix {

// The whole content of a file; throws Error naming the file when it cannot be opened or read.
QByteArray ReadWholeFile(const QString& path);

} // namespace dotarix
