#pragma once

#include "store/ObjectStreamError.h"

namespace dotarix {

// Failures of reading a window definition into a form; the texts are the object stream
// reader's.
class ReaderError : public ObjectStreamError {
public:
    using ObjectStreamError::ObjectStreamError;

    static ReaderError ClassNotFound(const QString& className);
    static ReaderError InvalidPropertyValue();
    static ReaderError DuplicateName(const QString& name);
    static ReaderError AncestorNotFound(const QString& name);
    static ReaderError PropertyDoesNotExist(const QString& name);
    static ReaderError DefinitionNotFound(const QString& definitionName);
};

} // namespace dotarix
