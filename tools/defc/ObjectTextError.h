#pragma once

#include "platform/Error.h"

#include <QString>

namespace dotarix {

// A fault in the textual form of an object stream, with the place it was found. The
// message reads "file:line:column: reason" so that editors and build logs can jump to it.
class ObjectTextError : public Error {
public:
    ObjectTextError(const QString& fileName, int line, int column, const QString& reason);

    const QString& FileName() const { return fileName_; }
    int Line() const { return line_; }
    int Column() const { return column_; }
    const QString& Reason() const { return reason_; }

private:
    QString fileName_;
    int line_;
    int column_;
    QString reason_;
};

} // namespace dotarix
