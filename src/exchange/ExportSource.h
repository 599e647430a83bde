#pragma once

#include <QString>
#include <QtGlobal>

namespace dotarix {

class Dataset;
struct ProgrammeConfiguration;
class TNaxClientDatasetList;

// What an export reads: the document's tables, its code lists and the running programme.
// The caller hands them over; the export keeps no state of its own.
struct ExportSource {
    TNaxClientDatasetList& DocumentTables;
    TNaxClientDatasetList& CodeLists;
    const ProgrammeConfiguration& Configuration;
    // ID_PAYMENT_APPLICATION of the payment application being exported; -1 for none.
    qint64 PaymentId = -1;
    // The running program's version text.
    QString VersionText;
};

// The document table of that name; an unknown name throws.
Dataset& ExportTable(const ExportSource& source, const QString& table);

} // namespace dotarix
