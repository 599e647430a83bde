/*
 * Keeps the named datasets of one report run, owning them and the master-detail links between
 * them, and fills them from document tables and code lists. Names match without letter case, and
 * each filling step runs through Trap, so a failure closes only its own dataset. Datasets are made
 * by Named, copied with CopyDocument or CopyCodeList, and only then linked or given lookup fields,
 * since both of those skip datasets that are missing or inactive.
 */
#include "print/ReportDataModule.h"

#include "document/AppState.h"
#include "engines/dataset/DataSource.h"
#include "engines/dataset/Dataset.h"
#include "platform/Error.h"

namespace dotarix {

TReportDataModule::TReportDataModule() = default;
TReportDataModule::~TReportDataModule() = default;

Dataset* TReportDataModule::Find(const QString& name) const
{
    // Keys are stored lowercased, so "dsFoo" and "DSFOO" find the same dataset.
    return byName_.value(name.toLower(), nullptr);
}

Dataset& TReportDataModule::Named(const QString& name)
{
    if (Dataset* existing = Find(name))
        return *existing;
    // Each dataset lives in its own unique_ptr, so the pointer kept in byName_ stays valid as
    // owned_ grows.
    owned_.push_back(std::make_unique<Dataset>());
    Dataset* dataset = owned_.back().get();
    dataset->setObjectName(name);
    byName_.insert(name.toLower(), dataset);
    return *dataset;
}

void TReportDataModule::Trap(const QString& name, const std::function<void()>& step)
{
    try {
        step();
    } catch (const std::exception&) {
        // Named creates the dataset when the failing step had not yet made it, so the name still
        // resolves afterwards, to a closed dataset.
        Named(name).Close();
    }
}

Dataset& ReportSourceTable(const QString& table)
{
    Dataset* source = AppState::Instance().DocumentDataList().Find(table);
    if (source == nullptr || !source->Active())
        throw Error(QStringLiteral("Tabulka %1 v dokumentu není").arg(table));
    return *source;
}

Dataset& ActiveCodeList(const QString& name)
{
    Dataset* codeList = AppState::Instance().StaticDataList().Find(name);
    if (codeList == nullptr || !codeList->Active())
        throw Error(QStringLiteral("Číselník %1 není").arg(name));
    return *codeList;
}

void ForEachRow(Dataset& dataset, const std::function<void()>& visit)
{
    for (dataset.First(); !dataset.Eof(); dataset.Next())
        visit();
}

namespace {

void CopyInto(Dataset& source, Dataset& target, const QString& filter, const QString& order)
{
    // Closing first drops any earlier contents and view; the packet round trip then fills the
    // target with the source's rows, so the filter and order below act on the copy.
    target.Close();
    target.LoadFromPacket(source.SaveToPacket());
    // An empty filter or order leaves that setting untouched.
    if (!filter.isEmpty()) {
        target.SetFilter(filter);
        target.SetFiltered(true);
    }
    if (!order.isEmpty())
        target.SetIndexFieldNames(order);
    target.First();
}

} // namespace

void TReportDataModule::CopyDocument(
    const QString& name, const QString& table, const QString& filter, const QString& order)
{
    Trap(name, [&] { CopyInto(ReportSourceTable(table), Named(name), filter, order); });
}

void TReportDataModule::CopyCodeList(const QString& name, const QString& codeList)
{
    Trap(name, [&] { CopyInto(ActiveCodeList(codeList), Named(name), {}, {}); });
}

void TReportDataModule::LinkDetail(
    const QString& detail, const QString& master, const QString& masterFields, const QString& detailFields)
{
    Trap(detail, [&] {
        Dataset* masterDataset = Find(master);
        Dataset* detailDataset = Find(detail);
        // A missing or inactive dataset, e.g. one its copy step closed, is skipped quietly and
        // gets no link.
        if (masterDataset == nullptr || detailDataset == nullptr || !masterDataset->Active()
            || !detailDataset->Active())
            return;
        // The DataSource is kept in links_ for the module's lifetime, since the detail is handed
        // only a raw pointer to it.
        links_.push_back(std::make_unique<DataSource>(masterDataset));
        detailDataset->SetMasterSource(links_.back().get(), masterFields, detailFields);
    });
}

void TReportDataModule::AddLookup(const QString& name, const QString& field, const QString& key,
    const QString& lookupDataset, const QString& lookupKey, const QString& result)
{
    try {
        Dataset* target = Find(name);
        Dataset* lookup = Find(lookupDataset);
        // An existing field of that name stops here, so a second call adds no duplicate.
        if (target == nullptr || lookup == nullptr || !target->Active() || !lookup->Active()
            || target->FindField(field) != nullptr)
            return;
        const Field* resultField = lookup->FieldByName(result);
        // These results are unused; the calls matter only through what FieldByName does for a
        // missing key field, which ends in the catch below if it throws.
        target->FieldByName(key);
        lookup->FieldByName(lookupKey);
        FieldDef def;
        def.name = field;
        def.type = resultField->DataType();
        def.size = resultField->Size();
        def.kind = FieldKind::Lookup;
        def.keyFields = key;
        def.lookupDataSet = lookup;
        def.lookupKeyFields = lookupKey;
        def.lookupResultField = result;
        target->AddField(def);
    } catch (const std::exception&) {
        // A lookup the programme's tables cannot serve is left out.
    }
}

} // namespace dotarix
