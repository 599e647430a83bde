#pragma once

#include <QString>

namespace dotarix {

struct DocumentHeader;

// Reads the header of a document file and makes sure a document stream follows it. Throws
// Error with a one-line Czech message for anything that is not a document.
DocumentHeader ReadDocumentHeaderChecked(const QString& path);

} // namespace dotarix
