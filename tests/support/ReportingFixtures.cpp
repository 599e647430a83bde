/*
 * Reads a prepared page's memo objects back for assertions, skipping every other kind of report
 * object.
 */
#include "support/ReportingFixtures.h"

namespace dotarix::test {

QStringList MemoTexts(const TPreparedPage& page)
{
    QStringList texts;
    for (const auto& object : page.objects) {
        if (object->Kind() != TReportObjectKind::Memo)
            continue;
        // The Kind check above makes this downcast match the object's type.
        const auto& memo = static_cast<const TReportMemo&>(*object);
        texts << QStringLiteral("%1@%2,%3")
                     .arg(memo.lines.join(QLatin1Char('|')))
                     .arg(memo.bounds.left())
                     .arg(memo.bounds.top());
    }
    return texts;
}

const TReportMemo* FindMemo(const TPreparedPage& page, const QString& firstLine)
{
    for (const auto& object : page.objects) {
        if (object->Kind() != TReportObjectKind::Memo)
            continue;
        const auto& memo = static_cast<const TReportMemo&>(*object);
        // The first memo in page order whose first line matches exactly wins; memos without lines
        // are skipped and null means none matched.
        if (!memo.lines.isEmpty() && memo.lines.first() == firstLine)
            return &memo;
    }
    return nullptr;
}

} // namespace dotarix::test
