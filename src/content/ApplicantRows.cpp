/*
 * Settles rows of the document data after the application form has written its controls back. The
 * fixed applicant addresses get their owner and type, and the project's currency is forced. Tables
 * are looked up through the application state, and each table that is touched keeps its filter
 * through a scoped restore.
 */
#include "content/ApplicantRows.h"

#include "document/AppState.h"
#include "document/DocumentAccess.h"
#include "engines/dataset/Dataset.h"
#include "programme/ProgrammeFamilies.h"
#include "store/TableAccess.h"

namespace dotarix {

namespace {

void SettleApplicantAddresses(Dataset& address)
{
    static const struct {
        int key;
        const char* type;
    } kAddresses[] = { { 1, "A" }, { 2, "M" }, { 3, "D" } };
    // The filter set by SetFieldInAllRows is undone when this helper returns.
    ScopedFilterRestore kept(address);
    for (const auto& fixed : kAddresses) {
        const QString filter = QStringLiteral("ID_ADDRESS=%1").arg(fixed.key);
        SetFieldInAllRows(address, filter, QStringLiteral("ID_SUBJECT"), 1);
        SetFieldInAllRows(address, filter, QStringLiteral("TYPE"), QString::fromLatin1(fixed.type));
    }
}

} // namespace

void SettleApplicantRows()
{
    AppState& state = AppState::Instance();
    TNaxClientDatasetList& tables = state.DocumentDataList();
    // Address rows are settled only outside a monitoring configuration. Under monitoring they are
    // left as they are.
    if (!IsMonitoring(state.Configuration())) {
        if (Dataset* address = tables.Find(QStringLiteral("ADDRESS")))
            SettleApplicantAddresses(*address);
    }
    // PROJECT is written only if the table exists and carries a MENA field. Otherwise
    // SetFieldInAllRows would target a field that is not there.
    if (Dataset* project = tables.Find(QStringLiteral("PROJECT"));
        project && project->FindField(QStringLiteral("MENA"))) {
        ScopedFilterRestore kept(*project);
        SetFieldInAllRows(*project, QString(), QStringLiteral("MENA"), QStringLiteral("CZK"));
    }
}

} // namespace dotarix
