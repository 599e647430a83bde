#pragma once

#include <QStringList>

class QTextStream;

namespace dotarix::defc {

// Runs one command line (arguments without the program name) and returns the exit code:
// 0 done, 1 a source or file is faulty, 2 the command line itself is wrong. Results go to
// files or to out, messages to err.
int RunDefc(const QStringList& arguments, QTextStream& out, QTextStream& err);

// The text of "defc --help".
QString DefcUsage();

} // namespace dotarix::defc
