/*
 * Tests that LookUpCountryIdentifiers reads the STATY code list and maps exact three-letter
 * KOD_STATU codes to integer ID_STATY keys. A state gets -1 when its code is absent or its key
 * cannot be read as an integer, and IsDomestic holds only for the key found for CZE.
 */
#include "document/DocumentCountries.h"
#include "engines/dataset/Dataset.h"
#include "store/TNaxClientDatasetList.h"

#include <gtest/gtest.h>

using namespace dotarix;

namespace {

// Adds a STATY dataset to list, with an ID_STATY key of the given type (width 10 when it is a
// string) and a three-character KOD_STATU column, and appends and posts one row per (key, code)
// pair in order.
void AddStates(TNaxClientDatasetList& list, FieldType keyType, const QList<QPair<QVariant, QString>>& rows)
{
    Dataset* states = list.Add(QStringLiteral("STATY"));
    states->FieldDefs().Add(QStringLiteral("ID_STATY"), keyType, keyType == FieldType::String ? 10 : 0);
    states->FieldDefs().Add(QStringLiteral("KOD_STATU"), FieldType::String, 3);
    states->CreateDataSet();
    for (const auto& [key, code] : rows) {
        states->Append();
        states->FieldByName(QStringLiteral("ID_STATY"))->SetValue(key);
        states->FieldByName(QStringLiteral("KOD_STATU"))->SetValue(code);
        states->Post();
    }
}

} // namespace

TEST(CountryIdentifiers, LookedUpByStateCode)
{
    TNaxClientDatasetList list;
    // The extra lowercase "cze" row with key 9 shows that matching is case-sensitive: Cze stays 4
    // and key 9 is not domestic.
    AddStates(list, FieldType::Integer,
        { { 4, QStringLiteral("CZE") }, { 1, QStringLiteral("AUT") }, { 2, QStringLiteral("DEU") },
            { 3, QStringLiteral("POL") }, { 7, QStringLiteral("SVK") }, { 9, QStringLiteral("cze") } });
    const CountryIdentifiers found = LookUpCountryIdentifiers(list);
    EXPECT_EQ(found.Cze, 4) << "the code is compared exactly";
    EXPECT_EQ(found.Aut, 1);
    EXPECT_EQ(found.Deu, 2);
    EXPECT_EQ(found.Svk, 7);
    EXPECT_EQ(found.Pol, 3);
    EXPECT_TRUE(found.IsDomestic(4));
    EXPECT_FALSE(found.IsDomestic(9));
}

TEST(CountryIdentifiers, MissingListRowsOrUnusableKeysGiveNoKey)
{
    TNaxClientDatasetList empty;
    const CountryIdentifiers none = LookUpCountryIdentifiers(empty);
    EXPECT_EQ(none.Cze, -1);
    // With no STATY table every identifier is -1, yet IsDomestic(-1) is false, so a row without a
    // state key never counts as home.
    EXPECT_FALSE(none.IsDomestic(-1)) << "no home state: nothing is domestic, not even 'no key'";

    TNaxClientDatasetList odd;
    // String keys: "x" and a null value leave -1, while "5" converts to 5. A key counts only when
    // it reads as an integer.
    AddStates(odd, FieldType::String,
        { { QStringLiteral("x"), QStringLiteral("CZE") }, { QVariant(), QStringLiteral("AUT") },
            { QStringLiteral("5"), QStringLiteral("DEU") } });
    const CountryIdentifiers found = LookUpCountryIdentifiers(odd);
    EXPECT_EQ(found.Cze, -1);
    EXPECT_EQ(found.Aut, -1);
    EXPECT_EQ(found.Deu, 5);
    EXPECT_EQ(found.Svk, -1) << "a state the list lacks";
}
