#pragma once

#include "platform/Error.h"

#include <QString>

namespace dotarix::defc {

// A fault in a definition source or a compiled file. The message names the file and, when
// known, the line: "file:line: reason", the form editors and build logs understand.
class DefcError : public Error {
public:
    DefcError(const QString& fileName, int line, const QString& reason);
    explicit DefcError(const QString& reason);

    const QString& FileName() const { return fileName_; }
    int Line() const { return line_; }
    const QString& Reason() const { return reason_; }

private:
    QString fileName_;
    int line_ = 0;
    QString reason_;
};

} // namespace dotarix::defc
