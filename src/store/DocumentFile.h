#pragma once

#include "store/DocumentHeader.h"

#include <QString>

namespace dotarix {

class TNaxClientDatasetList;

// A document file: the header, then the container of the document tables, then the
// container of the code lists it was edited with, both written at compression level 1.
class DocumentFile {
public:
    // Written to a temporary file beside the target and renamed over it only when complete,
    // so that a failed save leaves the previous document as it was.
    static void Save(const QString& path, const DocumentHeader& header, TNaxClientDatasetList& tables,
        TNaxClientDatasetList& codeLists);
    static DocumentHeader ReadHeader(const QString& path);
    static DocumentHeader Load(
        const QString& path, TNaxClientDatasetList& tables, TNaxClientDatasetList& codeLists);
};

} // namespace dotarix
