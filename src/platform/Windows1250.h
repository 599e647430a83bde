#pragma once

#include <QByteArray>
#include <QString>

namespace dotarix {

// Texts inside documents, headers and definition files are Windows-1250; inside
// the program everything is QString. These are the only conversions at file boundaries.
QByteArray ToWindows1250(const QString& text);
QString FromWindows1250(const QByteArray& bytes);
QString FromWindows1250(const char* bytes, qsizetype length);

} // namespace dotarix
