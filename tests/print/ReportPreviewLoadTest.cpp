/*
 * Checks that the report preview swaps its pages for those of a saved report file, and that a
 * truncated file or a missing path fails with an error prompt while the earlier pages stay.
 * Prompts go to ScriptedPrompts, which records each call and answers with the button it is given.
 */
#include "support/ScriptedPrompts.h"

#include "engines/report/PreparedReportFile.h"
#include "engines/report/ReportObjects.h"
#include "print/ReportPreview.h"
#include "print/TReport.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace dotarix;

namespace {

// Each page holds one memo with the text and the 1-based page number, such as "Uložená 3" on the
// third page, which Find looks for later.
TPreparedReport Pages(int count, const QString& text)
{
    TPreparedReport report;
    report.title = text;
    for (int i = 0; i < count; ++i) {
        auto& memo = report.AddPage().Add<TReportMemo>();
        memo.bounds = QRectF(45, 38, 300, 18);
        memo.lines << QStringLiteral("%1 %2").arg(text).arg(i + 1);
    }
    return report;
}

void Write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // ASSERT_TRUE in a void helper returns only from the helper, so the test carries on even if
    // the file could not be opened.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

TEST(ReportPreviewLoad, ShowsASavedReportAndKeepsItsPagesWhenAFileIsNotOne)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString saved = folder.filePath(QStringLiteral("zadost.drp"));
    Write(saved, SavePreparedReport(Pages(3, QStringLiteral("Uložená"))));
    const QString damaged = folder.filePath(QStringLiteral("poskozena.drp"));
    // Only the first 40 bytes of a valid save: the file exists, but it cannot be read as a report.
    Write(damaged, SavePreparedReport(Pages(3, QStringLiteral("Uložená"))).left(40));

    TReport report;
    report.Engine().SetPrepared(Pages(1, QStringLiteral("Nová")));
    TReportPreview preview(report);
    ASSERT_EQ(preview.PageCount(), 1);

    ScriptedPrompts prompts;
    ScopedPrompts scoped(prompts);
    EXPECT_TRUE(preview.Load(saved));
    EXPECT_EQ(preview.PageCount(), 3);
    EXPECT_EQ(preview.CurrentPage(), 0);
    EXPECT_TRUE(preview.Find(QStringLiteral("Uložená 3")));
    // Find moves to the page holding the text, which is 0-based index 2 for the third page.
    EXPECT_EQ(preview.CurrentPage(), 2);

    for (const QString& path : { damaged, folder.filePath(QStringLiteral("neni.drp")) }) {
        // An Ok answer is given for the error prompt that the failed load raises.
        prompts.AnswerButton(PromptButton::Ok);
        EXPECT_FALSE(preview.Load(path));
        ASSERT_FALSE(prompts.Calls().isEmpty());
        EXPECT_EQ(prompts.Calls().back().icon, PromptIcon::Error);
        // The count is still the three pages from the earlier successful load.
        EXPECT_EQ(preview.PageCount(), 3) << path.toStdString();
    }
}
