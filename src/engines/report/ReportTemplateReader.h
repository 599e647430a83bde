#pragma once

#include "engines/report/ReportTemplate.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace dotarix {

// The text of a template part by its name; throws Error when there is none.
using TReportIncludeResolver = std::function<QString(const QString& name)>;

// Report templates are line-based text (UTF-8). Each line is a keyword followed by
// "key value" pairs and bare flags; '#' at the start of a line begins a comment.
// Strings are quoted with single quotes ('' stands for a quote) and may be joined with
// character codes: 'first'#10'second'. Lengths are report units (1/96 inch).
//
//   report title 'Žádost o podporu'
//   page width 794 height 1123 margins 38 38 38 38
//   font name 'Arial' size 9                  default font of the objects that follow
//   band MasterData name bCosts dataset dsTEMP_COSTS height 18 stretch
//   memo left 0 top 0 width 300 height 18 text '[dsTEMP_COSTS."LABEL"]' frame all stretch
//   memo left 300 top 0 width 100 height 18 text '[dsTEMP_COSTS."TOTAL_COSTS"]' format N2 align right
//
// Bands: ReportTitle, PageHeader, Header, MasterData, DetailData, GroupHeader, GroupFooter,
// Footer, PageFooter, ReportSummary. Objects (memo, checkbox, line, picture, shape) belong to
// the band above them. Malformed text throws Error naming the line.
//
// Headers and group headers belong to the next data band, footers and group footers to the
// previous one, unless "for <band name>" says otherwise; a group footer closes the group
// header with the same condition. A DetailData band follows the previous MasterData band
// (or "master <name>"), with "link 'MASTER_FIELD=DETAIL_FIELD'" choosing its rows.
//
// In texts, [dsNAME."FIELD"] (or [dsNAME.FIELD]) is a value of the current row, optionally
// with a format: [dsX."F" #N2]. Formats: N0..N6, F0..F6, D, DT, B (see ReportFormat.h).
// Also [PAGE#], [TOTALPAGES#], [LINE#] (row number in its band), [DATE], [TIME] and
// [SUM(dsNAME."FIELD")] over the rows of the band, group or footer being printed.
//
// "include 'Part.rtp'" reads another file's lines in place of the line: sections that several
// templates share are written once. A band may carry "when '<expression>'" (it prints only
// when the expression is true; on a data band it chooses the rows) and "keep" (a data row
// with its detail bands is not split over two pages); a group header "repeat"s on every page
// its group continues on; an object with "when" is left out of its band unless it holds.
// Texts may hold any expression of ReportExpression.h in brackets.
TReportTemplate ReadReportTemplate(const QString& text, const TReportIncludeResolver& resolver = {});

// A file that does not exist gives an empty template; one that cannot be read or parsed throws.
// Included parts are looked for beside the file, then in partFolders.
TReportTemplate LoadReportTemplate(const QString& path, const QStringList& partFolders = {});

} // namespace dotarix
