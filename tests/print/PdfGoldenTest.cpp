/*
 * Compares the PDF written for the FixedReport fixture with a stored file, byte for byte. It also
 * checks the same output with external tools for structural soundness, for the Czech text they
 * extract and for rendering of the first page.
 */
#include "PrintFixtures.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace dotarix;
using namespace dotarix::test;

namespace {

const QString GoldenPath = QStringLiteral(DOTARIX_TEST_DATA_DIR "/fixed-report.pdf");

} // namespace

// Set DOTARIX_REGENERATE_GOLDEN=1 to rewrite the expected file after a deliberate change.
TEST(PdfGolden, FixedReportGivesExpectedBytes)
{
    const QByteArray pdf = WritePdf(FixedReport());
    // When regenerating, the file is written before the comparison, so that run always passes.
    if (qEnvironmentVariableIntValue("DOTARIX_REGENERATE_GOLDEN") == 1) {
        QFile out(GoldenPath);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(pdf);
    }
    QFile expected(GoldenPath);
    ASSERT_TRUE(expected.open(QIODevice::ReadOnly)) << GoldenPath.toStdString();
    const QByteArray golden = expected.readAll();
    // Sizes are compared first so the loop can index both arrays safely, and the loop stops at the
    // first differing byte.
    ASSERT_EQ(pdf.size(), golden.size());
    for (qsizetype i = 0; i < pdf.size(); ++i)
        ASSERT_EQ(pdf[i], golden[i]) << "first difference at byte " << i;
}

TEST(PdfGolden, FixedReportIsReadBackByIndependentReaders)
{
    if (!ToolsAvailable())
        GTEST_SKIP() << "qpdf and poppler-utils are not installed";
    const QByteArray pdf = WritePdf(FixedReport());
    EXPECT_EQ(SoundnessProblems(pdf), QString());
    const QString text = PdfToText(pdf);
    // The second sentence checks that escaped parentheses and a backslash come back as plain
    // characters.
    for (const char* expected :
        { "Příliš žluťoučký kůň úpěl ďábelské ódy", "Řeřicha (v závorce) a zpětné \\ lomítko",
            "Číslo projektu: CZ.1.07/2.3.00", "Podtržený text ěščřžýáíé" })
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    EXPECT_TRUE(RenderFirstPage(pdf, QStringLiteral("/tmp/dotarix-fixed-report.png")));
}
