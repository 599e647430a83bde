#pragma once

#include "print/ReportDataModule.h"

namespace dotarix {

// Datasets of the project application form (first part).
class TdmReport : public TReportDataModule {
public:
    TdmReport();

private:
    void CreateCodeLists();
    void CreateDocumentDatasets();
    void LinkDetails();
    void CreateOprlzCosts();
    void CreateIndicators();
    void CreateKeyActivityTimetable();
    void CreateTemp();
    void CreatePeriodSums();
    void CreateIndicatorSubSums();
    void CreatePartnerCostSums();
    void CreateBudgetListings();
    void CreateLookups();
    QString CzechStateId() const;
};

// Datasets of the project application form (second part).
class TdmReport2 : public TReportDataModule {
public:
    TdmReport2();

private:
    void CreateNutsSummary();
    void BuildNutsSummary();
};

// Datasets of the payment application form for one payment application.
class TdmReportPayment : public TReportDataModule {
public:
    explicit TdmReportPayment(double paymentId);
};

// The flattened budget tree of the document's PROJECT_COSTS: an indented, numbered listing.
// An empty group selects the whole tree, else the rows of that cost group.
void BuildBudgetListing(Dataset& listing, const QString& group, bool numberFromTwo);

} // namespace dotarix
