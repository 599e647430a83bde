#pragma once

#include "app/cli/CliCommand.h"

namespace dotarix {

// The tables of a document file (or the code lists saved in it) as CSV.
class DumpCommand : public CliCommand {
public:
    QString Name() const override { return QStringLiteral("dump"); }
    QString Usage() const override
    {
        return QStringLiteral("dump SOUBOR [--table NÁZEV] [--code-lists]   tabulky dokumentu jako CSV");
    }
    int Execute(const QStringList& arguments, CliContext& context) override;
};

} // namespace dotarix
