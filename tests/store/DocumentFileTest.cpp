/*
 * Saves a document of several tables, a separate list of code-list tables and a header into one
 * file, then reads them back and compares every table, field definition and cell. FillDocument
 * builds the data, and ExpectSameTables walks two lists in step. The other tests check that a save
 * which throws leaves the earlier file's bytes in place, and that a file shorter than its header
 * is refused.
 */
#include "store/DocumentFile.h"
#include "engines/dataset/DataSource.h"
#include "engines/dataset/Dataset.h"
#include "store/TNaxClientDatasetList.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace dotarix;

namespace {

// Every field type, Czech text, Nulls, and a 20 MB picture in one row.
void FillDocument(TNaxClientDatasetList& document)
{
    // All field definitions are added before CreateDataSet and records only after it. Each
    // AppendRecord list gives one value per field in the order the fields were added, eleven here.
    Dataset* project = document.Add(QStringLiteral("PROJECT"));
    FieldDefs& defs = project->FieldDefs();
    defs.Add(QStringLiteral("ID_PROJECT"), FieldType::Integer, 0, true);
    defs.Add(QStringLiteral("NAME_CZ"), FieldType::String, 200);
    defs.Add(QStringLiteral("DESCRIPTION"), FieldType::Memo);
    defs.Add(QStringLiteral("BIG_NUMBER"), FieldType::LargeInt);
    defs.Add(QStringLiteral("RATE"), FieldType::Float);
    FieldDef amount;
    amount.name = QStringLiteral("TOTAL_COSTS");
    amount.type = FieldType::BCD;
    amount.precision = 18;
    defs.Add(amount);
    defs.Add(QStringLiteral("IS_PUBLIC"), FieldType::Boolean);
    defs.Add(QStringLiteral("PROJECT_START"), FieldType::Date);
    defs.Add(QStringLiteral("MEETING_TIME"), FieldType::Time);
    defs.Add(QStringLiteral("APPLICATION_DATE"), FieldType::DateTime);
    defs.Add(QStringLiteral("LOGO"), FieldType::Blob);
    project->CreateDataSet();

    // 20 MiB is a multiple of 4, so the 32-bit stores never run past the end. The fixed seed gives
    // the same bytes on every run, and the mask keeps each byte within 0x00..0x0F.
    QByteArray picture(20 * 1024 * 1024, '\0');
    QRandomGenerator random(2005);
    for (qsizetype i = 0; i < picture.size(); i += 4)
        *reinterpret_cast<quint32*>(picture.data() + i) = random.generate() & 0x0F0F0F0F;
    // Row 1 fills every field. 9007199254740993 is 2^53 + 1, which no double holds exactly, so it
    // only comes back intact if LargeInt is kept as a 64-bit integer.
    project->AppendRecord({ 1, QString::fromUtf8("Příliš žluťoučký kůň úpěl ďábelské ódy"),
        QString::fromUtf8("Řádek 1\r\nŘádek 2 – „uvozovky“ €"), Q_INT64_C(9007199254740993), 0.1,
        1234567.8912, true, QDate(2005, 3, 1), QTime(13, 45, 30),
        QDateTime(QDate(2005, 2, 28), QTime(23, 59, 59, 500)), picture });
    // Only the key is set; the ten invalid QVariants are Nulls and must come back as Nulls.
    project->AppendRecord({ 2, QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
        QVariant(), QVariant(), QVariant(), QVariant() });
    // Empty, zero and negative-zero values, which must stay distinct from the Nulls of row 2.
    project->AppendRecord({ 3, QString(), QString(), 0, -0.0, -0.0001, false, QDate(1899, 12, 30),
        QTime(0, 0), QDateTime(QDate(1899, 12, 29), QTime(6, 0)), QByteArray() });

    Dataset* log = document.Add(QStringLiteral("VERSION_LOG"));
    log->FieldDefs().Add(QStringLiteral("ID"), FieldType::Integer);
    log->FieldDefs().Add(QStringLiteral("OPERATION"), FieldType::String, 50);
    log->CreateDataSet();
    for (int i = 1; i <= 500; ++i)
        log->AppendRecord({ i, QStringLiteral("New request") });
    // A table with no fields and no records still has to keep its name and its place in the list.
    document.Add(QStringLiteral("EMPTY_TABLE"))->CreateDataSet();
}

void ExpectSameTables(TNaxClientDatasetList& expected, TNaxClientDatasetList& actual)
{
    ASSERT_EQ(actual.Count(), expected.Count());
    for (int t = 0; t < expected.Count(); ++t) {
        EXPECT_EQ(actual.Names(t), expected.Names(t));
        Dataset& a = *actual.Items(t);
        Dataset& e = *expected.Items(t);
        ASSERT_EQ(a.FieldCount(), e.FieldCount()) << expected.Names(t).toStdString();
        ASSERT_EQ(a.RecordCount(), e.RecordCount()) << expected.Names(t).toStdString();
        for (int f = 0; f < e.FieldCount(); ++f) {
            EXPECT_EQ(a.FieldAt(f)->Def(), e.FieldAt(f)->Def());
            for (int r = 0; r < e.RecordCount(); ++r) {
                const QVariant ev = e.RecordValue(r, f);
                const QVariant av = a.RecordValue(r, f);
                // Validity is checked on its own, so a Null that turned into an empty value, or
                // the reverse, is reported with its field and row.
                EXPECT_EQ(av.isValid(), ev.isValid())
                    << e.FieldAt(f)->FieldName().toStdString() << " row " << r;
                EXPECT_TRUE(av == ev) << e.FieldAt(f)->FieldName().toStdString() << " row " << r;
            }
        }
    }
}

} // namespace

TEST(DocumentFile, DocumentReadsBackValueForValue)
{
    TNaxClientDatasetList document;
    FillDocument(document);
    TNaxClientDatasetList codeLists;
    Dataset* measures = codeLists.Add(QStringLiteral("OPATRENI"));
    measures->FieldDefs().Add(QStringLiteral("ID_OPATRENI"), FieldType::Integer);
    measures->FieldDefs().Add(QStringLiteral("NAZEV"), FieldType::String, 100);
    measures->CreateDataSet();
    measures->AppendRecord({ 3, QString::fromUtf8("Rozvoj místní infrastruktury") });

    DocumentHeader header;
    header.RequestName = QString::fromUtf8("Žádost č. 1");
    header.SetLastChange(QDateTime(QDate(2005, 2, 28), QTime(6, 0)));
    header.OPName = QStringLiteral("JPD2-AKCE");
    header.KeyName = QStringLiteral("Dotarix05");

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("zadost.dtx"));
    DocumentFile::Save(path, header, document, codeLists);
    EXPECT_FALSE(document.HighCompression()); // documents are written at the fast level

    TNaxClientDatasetList documentBack;
    TNaxClientDatasetList codeListsBack;
    // Load must return the same header and refill both lists passed to it.
    EXPECT_EQ(DocumentFile::Load(path, documentBack, codeListsBack), header);
    EXPECT_EQ(DocumentFile::ReadHeader(path), header);
    ExpectSameTables(document, documentBack);
    ExpectSameTables(codeLists, codeListsBack);
}

TEST(DocumentFile, FailedSaveKeepsThePreviousDocument)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("zadost.dtx"));
    QFile previous(path);
    ASSERT_TRUE(previous.open(QIODevice::WriteOnly));
    previous.write("previous document");
    previous.close();

    TNaxClientDatasetList document;
    FillDocument(document);
    TNaxClientDatasetList codeLists;
    // Fails after the header and the document tables have been written.
    codeLists.setObjectName(QString(300, QLatin1Char('N')));
    // The save has to throw here, and the read below shows the earlier content still at the path.
    EXPECT_ANY_THROW(DocumentFile::Save(path, DocumentHeader(), document, codeLists));
    ASSERT_TRUE(previous.open(QIODevice::ReadOnly));
    EXPECT_EQ(previous.readAll(), QByteArray("previous document"));
}

TEST(DocumentFile, ShortFileIsRefused)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("short.dtx"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // 100 bytes is below the 536-byte header record, so Load must throw Error.
    file.write(QByteArray(100, 'x'));
    file.close();
    TNaxClientDatasetList document;
    TNaxClientDatasetList codeLists;
    EXPECT_THROW(DocumentFile::Load(path, document, codeLists), Error);
}
