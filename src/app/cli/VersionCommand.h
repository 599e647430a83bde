/*
 * Declares the command printing the version; its name is the option text "--version" itself.
 */
#pragma once

#include "app/cli/CliCommand.h"

namespace dotarix {

class VersionCommand : public CliCommand {
public:
    QString Name() const override { return QStringLiteral("--version"); }
    QString Usage() const override { return QStringLiteral("--version              verze programu"); }
    int Execute(const QStringList& arguments, CliContext& context) override;
};

} // namespace dotarix
