/*
 * Saves each active table's filter, ordering and current row, switches its filtering off, and on
 * destruction puts all of it back, table by table.
 */
#include "store/UnfilteredTables.h"

#include "store/TNaxClientDatasetList.h"

namespace dotarix {

UnfilteredTables::UnfilteredTables(TNaxClientDatasetList& tables)
{
    for (int i = 0; i < tables.Count(); ++i) {
        Dataset* table = tables.Items(i);
        // Inactive tables are neither saved nor touched.
        if (!table || !table->Active())
            continue;
        Saved saved;
        saved.table = table;
        saved.filter = table->Filter();
        saved.filtered = table->Filtered();
        saved.indexFieldNames = table->IndexFieldNames();
        saved.indexName = table->IndexName();
        // A bookmark of 0 marks an empty table, for which no row is put back.
        saved.current = table->IsEmpty() ? 0 : table->GetBookmark();
        saved_.push_back(saved);
        table->SetFiltered(false);
    }
}

UnfilteredTables::~UnfilteredTables()
{
    for (const Saved& saved : saved_) {
        // The QPointer turns null once the dataset has been destroyed, and that table is skipped.
        Dataset* table = saved.table.data();
        if (!table || !table->Active())
            continue;
        // Each table on its own: one that cannot take its state back must not keep the
        // others from theirs.
        try {
            if (table->State() == DatasetState::Edit || table->State() == DatasetState::Insert)
                table->Cancel();
            table->SetFiltered(false);
            table->SetFilter(saved.filter);
            // An index name, when one was saved, wins over the index field names.
            if (!saved.indexName.isEmpty())
                table->SetIndexName(saved.indexName);
            else
                table->SetIndexFieldNames(saved.indexFieldNames);
            table->SetFiltered(saved.filtered);
            if (saved.current != 0 && table->BookmarkValid(saved.current))
                table->GotoBookmark(saved.current);
        } catch (...) {
        }
    }
}

} // namespace dotarix
