/*
 * Checks two command-line helpers through case tables: CsvCell turns one QVariant into a CSV
 * field, and ParseCommandLine takes --install-dir out of the argument list wherever it stands,
 * returning the folder, the remaining arguments in order and an error text.
 */
#include "app/cli/TableCsv.h"
#include "app/cli/CommandLine.h"

#include <gtest/gtest.h>

#include <QDateTime>

using namespace dotarix;

TEST(TableCsv, Cells)
{
    // Null and empty values give an empty field; a text with a comma, a quote or CR LF is wrapped
    // in quotes with each inner quote doubled; dates and times come out in ISO form, and a byte
    // array as the text given in its row.
    const struct {
        QVariant value;
        const char16_t* cell;
    } cases[] = {
        { QVariant(), u"" },
        { QVariant(QString()), u"" },
        { QString(QStringLiteral("prostý text")), u"prostý text" },
        { QString(QStringLiteral("a,b")), u"\"a,b\"" },
        { QString(QStringLiteral("řekl \"ano\"")), u"\"řekl \"\"ano\"\"\"" },
        { QString(QStringLiteral("dva\r\nřádky")), u"\"dva\r\nřádky\"" },
        { 42, u"42" },
        { qint64(-9000000000), u"-9000000000" },
        { 1234.5, u"1234.5" },
        { 0.1, u"0.1" },
        { true, u"true" },
        { QDate(2026, 3, 1), u"2026-03-01" },
        { QDateTime(QDate(2026, 3, 1), QTime(8, 5, 9)), u"2026-03-01T08:05:09" },
        { QTime(23, 59, 1), u"23:59:01" },
        { QByteArray("\x00\x01\xff", 3), u"AAH/" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(CsvCell(c.value), QString::fromUtf16(c.cell)) << c.value.toString().toStdString();
}

TEST(CommandLineParsing, InstallDirAnywhere)
{
    // The last case is a trailing option with no value: the error is set, the folder stays empty
    // and the other arguments are still returned.
    const struct {
        QStringList arguments;
        QString folder;
        QStringList rest;
        bool error;
    } cases[] = {
        { {}, {}, {}, false },
        { { "--install-dir", "/opt/x", "programmes" }, "/opt/x", { "programmes" }, false },
        { { "info", "a.dtx", "--install-dir=/opt/y" }, "/opt/y", { "info", "a.dtx" }, false },
        { { "programmes", "--install-dir" }, {}, { "programmes" }, true },
    };
    for (const auto& c : cases) {
        const CommandLineRequest request = ParseCommandLine(c.arguments);
        EXPECT_EQ(request.InstallationFolder, c.folder);
        EXPECT_EQ(request.Arguments, c.rest);
        EXPECT_EQ(!request.Error.isEmpty(), c.error);
    }
}
