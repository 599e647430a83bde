#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

namespace dotarix {

// One document of the request register, as its header tells it.
struct DocumentRegisterRow {
    QString RequestName;
    QString State; // RequestStateName of the header's state
    QDateTime LastUpdate;
    QVariant PaymentCount; // Null for a document in progress
    QString FileName;
};

struct DocumentRegisterScan {
    QList<DocumentRegisterRow> Rows; // newest first
    QString Error; // the first file that could not be read, with the reason
};

struct DocumentHeader;

// The header's last change; invalid when the stored number is no date (a damaged file).
QDateTime DocumentLastChange(const DocumentHeader& header);

// Every document of the programme below rootFolder: subfolders (by name) before a folder's
// own files, files ending with fileExt (letter case ignored). Only the first 536 bytes of
// each file are read; a shorter file is read as far as it goes. Files of other programmes
// are left out; a file that cannot be read is reported and passed over.
DocumentRegisterScan ScanDocumentRegister(
    const QString& rootFolder, const QString& fileExt, const QString& opName);

} // namespace dotarix
