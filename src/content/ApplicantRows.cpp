#include "content/ApplicantRows.h"

#include "document/AppState.h"
#include "document/DocumentAccess.h"
#include "engines/dataset/Dataset.h"
#include "programme/ProgrammeFamilies.h"

namespace dotarix {

namespace {

// Restores a table's filter when the settling is done with it.
class KeptFilter {
public:
    explicit KeptFilter(Dataset& table)
        : table_(table)
        , filter_(table.Filter())
        , filtered_(table.Filtered())
    {
    }
    ~KeptFilter()
    {
        try {
            table_.SetFilter(filter_);
            table_.SetFiltered(filtered_);
        } catch (...) {
        }
    }
    KeptFilter(const KeptFilter&) = delete;
    KeptFilter& operator=(const KeptFilter&) = delete;

private:
    Dataset& table_;
    QString filter_;
    bool filtered_;
};

void SettleApplicantAddresses(Dataset& address)
{
    static const struct {
        int key;
        const char* type;
    } kAddresses[] = { { 1, "A" }, { 2, "M" }, { 3, "D" } };
    KeptFilter kept(address);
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
    if (!IsMonitoring(state.Configuration())) {
        if (Dataset* address = tables.Find(QStringLiteral("ADDRESS")))
            SettleApplicantAddresses(*address);
    }
    if (Dataset* project = tables.Find(QStringLiteral("PROJECT"));
        project && project->FindField(QStringLiteral("MENA"))) {
        KeptFilter kept(*project);
        SetFieldInAllRows(*project, QString(), QStringLiteral("MENA"), QStringLiteral("CZK"));
    }
}

} // namespace dotarix
