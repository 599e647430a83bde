/*
 * Tests SettleApplicantRows, which under SROP gives the fixed ADDRESS rows subject 1 and a type
 * letter and sets the project currency to CZK, while under MONITORING it leaves the rows alone.
 * The fixture fills ADDRESS with rows keyed 1, 2, 3 and 1001, some with subject and type still
 * null, and PROJECT with one row in EUR.
 */
#include "content/ApplicantRows.h"
#include "document/AppState.h"
#include "engines/dataset/Dataset.h"

#include <gtest/gtest.h>

using namespace dotarix;

namespace {

class ApplicantRows : public ::testing::Test {
protected:
    void SetUp() override
    {
        AppState::Reset();
        TNaxClientDatasetList& tables = AppState::Instance().DocumentDataList();
        address = tables.Add(QStringLiteral("ADDRESS"));
        address->FieldDefs().Add(QStringLiteral("ID_ADDRESS"), FieldType::Integer);
        address->FieldDefs().Add(QStringLiteral("ID_SUBJECT"), FieldType::Integer);
        address->FieldDefs().Add(QStringLiteral("TYPE"), FieldType::String, 1);
        address->CreateDataSet();
        // Rows as the bound controls leave them: keys only; a statutory address of its own.
        for (const auto& [key, subject, type] : { std::tuple { 3, QVariant(), QVariant() },
                 std::tuple { 1, QVariant(), QVariant() }, std::tuple { 1001, QVariant(1), QVariant("S") },
                 std::tuple { 2, QVariant(7), QVariant("X") } }) {
            address->Append();
            address->FieldByName(QStringLiteral("ID_ADDRESS"))->SetValue(key);
            address->FieldByName(QStringLiteral("ID_SUBJECT"))->SetValue(subject);
            address->FieldByName(QStringLiteral("TYPE"))->SetValue(type);
            address->Post();
        }
        project = tables.Add(QStringLiteral("PROJECT"));
        project->FieldDefs().Add(QStringLiteral("ID_PROJECT"), FieldType::Integer);
        project->FieldDefs().Add(QStringLiteral("MENA"), FieldType::String, 3);
        project->CreateDataSet();
        project->Append();
        project->FieldByName(QStringLiteral("ID_PROJECT"))->SetValue(1);
        project->FieldByName(QStringLiteral("MENA"))->SetValue(QStringLiteral("EUR"));
        project->Post();
    }
    void TearDown() override { AppState::Reset(); }

    QString Row(int key) const
    {
        // Lookup by key returns both fields as a list; they are joined as subject/type, so a row
        // with both null reads / and a key with no row gives an empty string.
        const QVariant values
            = address->Lookup(QStringLiteral("ID_ADDRESS"), key, QStringLiteral("ID_SUBJECT;TYPE"));
        const QVariantList list = values.toList();
        return list.size() == 2 ? list[0].toString() + QLatin1Char('/') + list[1].toString() : QString();
    }

    Dataset* address = nullptr;
    Dataset* project = nullptr;
};

} // namespace

TEST_F(ApplicantRows, FixedAddressesGetOwnerAndKindOthersStayAndFiltersAreKept)
{
    AppState::Instance().Configuration().OPName = QStringLiteral("SROP");
    // The filter shows one row, yet all four are settled, and both the filter text and the flag
    // must come back unchanged.
    address->SetFilter(QStringLiteral("ID_ADDRESS=1001"));
    address->SetFiltered(true);

    SettleApplicantRows();

    EXPECT_EQ(address->Filter(), QStringLiteral("ID_ADDRESS=1001"));
    EXPECT_TRUE(address->Filtered());
    address->SetFiltered(false);
    EXPECT_EQ(address->RecordCount(), 4);
    EXPECT_EQ(Row(1), QStringLiteral("1/A"));
    // Row 2 had subject 7 and type X of its own, yet under SROP it is overwritten to 1/M, while
    // row 1001 keeps its S.
    EXPECT_EQ(Row(2), QStringLiteral("1/M"));
    EXPECT_EQ(Row(3), QStringLiteral("1/D"));
    EXPECT_EQ(Row(1001), QStringLiteral("1/S"));
    EXPECT_EQ(project->FieldByName(QStringLiteral("MENA"))->AsString(), QStringLiteral("CZK"));
}

TEST_F(ApplicantRows, MonitoringLeavesAddressesAndMissingTablesAreNoError)
{
    AppState::Instance().Configuration().OPName = QStringLiteral("MONITORING");
    SettleApplicantRows();
    // Under MONITORING even the rows with nulls stay as they were.
    EXPECT_EQ(Row(2), QStringLiteral("7/X"));
    EXPECT_EQ(Row(1), QStringLiteral("/"));

    // After the reset no ADDRESS or PROJECT table exists, and settling must not throw.
    AppState::Reset();
    AppState::Instance().Configuration().OPName = QStringLiteral("SROP");
    EXPECT_NO_THROW(SettleApplicantRows());
}
