#pragma once

#include <QByteArray>
#include <QString>

namespace dotarix {

struct Utf8Text {
    QString Text;
    // The first line (from 1) that is not valid UTF-8; 0 when the whole text decoded.
    int BadLine = 0;
};

// Decodes the bytes of a UTF-8 text file, dropping a leading byte-order mark, and finds the
// first faulty line so that an error can point the author at it.
Utf8Text DecodeUtf8Text(QByteArray bytes);

} // namespace dotarix
