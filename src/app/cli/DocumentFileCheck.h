#pragma once

#include <QString>

namespace dotarix {

struct DocumentHeader;
class TNaxClientDatasetList;

// Reads the header of a document file and makes sure a document stream follows it. Throws
// Error with a one-line Czech message for anything that is not a document.
DocumentHeader ReadDocumentHeaderChecked(const QString& path);

// Reads the header as above, then the document's tables and code lists. A document that cannot
// be read whole throws Error "Soubor … není čitelný dokument žádosti: <reason>".
DocumentHeader LoadDocumentChecked(
    const QString& path, TNaxClientDatasetList& tables, TNaxClientDatasetList& codeLists);

} // namespace dotarix
