/*
 * Sets a flag when any non-null table in the document's data list at construction time posts a
 * record, by connecting to each table's AfterPost signal and dropping those connections on
 * destruction.
 */
#include "forms/DocumentWriteWatch.h"

#include "document/AppState.h"
#include "engines/dataset/Dataset.h"
#include "store/TNaxClientDatasetList.h"

#include <utility>

namespace dotarix {

DocumentWriteWatch::DocumentWriteWatch()
{
    TNaxClientDatasetList& list = AppState::Instance().DocumentDataList();
    for (int i = 0; i < list.Count(); ++i) {
        if (Dataset* table = list.Items(i))
            connections_ << QObject::connect(table, &Dataset::AfterPost, [this] { written_ = true; });
    }
}

DocumentWriteWatch::~DocumentWriteWatch()
{
    // The lambdas capture this, so each connection must be cut here or a later post would write
    // into a destroyed watch.
    for (const QMetaObject::Connection& connection : std::as_const(connections_))
        QObject::disconnect(connection);
}

} // namespace dotarix
