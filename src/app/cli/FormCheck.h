#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace dotarix {

struct CheckProblem;

// The data check of the open document as the editor runs it: the programme's application
// form is built without a window over the document tables and every problem is listed.
// Needs a QApplication.
QList<CheckProblem> CheckDocumentInForm();

// page, control and message separated by tabs, on one line.
QString ProblemLine(const CheckProblem& problem);

// Reads "--today D.M.YYYY" out of the arguments into the checks' day; false with a message
// when the date does not parse.
bool TakeTodayOption(QStringList& arguments, QString& error);

} // namespace dotarix
