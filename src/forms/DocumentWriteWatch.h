#pragma once

#include <QList>
#include <QMetaObject>

namespace dotarix {

// Notices whether anything was posted into the document's tables while it lives, so that a
// form counts as changed exactly when a dialog it opened wrote something: by OK, or by saving
// on the way out (Storno, then "Ano").
class DocumentWriteWatch {
public:
    DocumentWriteWatch();
    ~DocumentWriteWatch();
    DocumentWriteWatch(const DocumentWriteWatch&) = delete;
    DocumentWriteWatch& operator=(const DocumentWriteWatch&) = delete;

    bool Written() const { return written_; }

private:
    QList<QMetaObject::Connection> connections_;
    bool written_ = false;
};

} // namespace dotarix
