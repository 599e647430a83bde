#pragma once

#include "app/cli/CliCommand.h"

namespace dotarix {

// The programme configurations of the installation, one "name=path" line each.
class ProgrammesCommand : public CliCommand {
public:
    QString Name() const override { return QStringLiteral("programmes"); }
    QString Usage() const override
    {
        return QStringLiteral("programmes             programy nalezené v instalaci (název=cesta)");
    }
    int Execute(const QStringList& arguments, CliContext& context) override;
};

} // namespace dotarix
