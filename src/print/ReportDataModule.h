#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

namespace dotarix {

class Dataset;
class DataSource;

// The datasets one report run reads: snapshot copies of document tables ("ds" + table) and
// code lists ("sds" + code list), and tables computed from them. Each dataset is prepared
// in its own trap: a table or field the programme lacks leaves that dataset empty and the
// others are still made.
class TReportDataModule {
public:
    TReportDataModule();
    virtual ~TReportDataModule();
    TReportDataModule(const TReportDataModule&) = delete;
    TReportDataModule& operator=(const TReportDataModule&) = delete;

    // Every dataset of the module (code lists for lookups included), nullptr when unknown.
    Dataset* Find(const QString& name) const;
    // The datasets handed to templates, in binding order.
    const QStringList& BoundNames() const { return bound_; }

protected:
    // The named dataset, created empty (and inactive) on first use.
    Dataset& Named(const QString& name);
    void Bind(const QString& name) { bound_ << name; }

    // Runs one preparation step; a failure leaves the dataset closed.
    void Trap(const QString& name, const std::function<void()>& step);

    // A copy of a document table (every row, hidden ones included), then filtered and ordered.
    void CopyDocument(
        const QString& name, const QString& table, const QString& filter = {}, const QString& order = {});
    void CopyCodeList(const QString& name, const QString& codeList);
    // A lookup field on `name` showing lookupDataset.result where key matches lookupKey.
    void AddLookup(const QString& name, const QString& field, const QString& key,
        const QString& lookupDataset, const QString& lookupKey, const QString& result);

    // The detail shows only the rows matching the master's current row ("A;B" field lists).
    void LinkDetail(const QString& detail, const QString& master, const QString& masterFields,
        const QString& detailFields);

private:
    std::vector<std::unique_ptr<DataSource>> links_;
    QHash<QString, Dataset*> byName_;
    std::vector<std::unique_ptr<Dataset>> owned_;
    QStringList bound_;
};

// A document table of the open document; throws when the programme has none of that name.
Dataset& ReportSourceTable(const QString& table);
// An open code list of the static data; throws when it is missing or closed.
Dataset& ActiveCodeList(const QString& name);
// Visits every row of a dataset's current view; the cursor ends after the last row.
void ForEachRow(Dataset& dataset, const std::function<void()>& visit);

} // namespace dotarix
