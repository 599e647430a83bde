/*
 * Entry point of defc. It passes the arguments after the program name to RunDefc, with UTF-8
 * stdout and stderr streams, and returns its exit code.
 */
#include "defc/DefcCommands.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    out.setEncoding(QStringConverter::Utf8);
    err.setEncoding(QStringConverter::Utf8);
    const int code = dotarix::defc::RunDefc(application.arguments().mid(1), out, err);
    out.flush();
    err.flush();
    return code;
}
