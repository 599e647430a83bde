#pragma once

#include "app/cli/CliCommand.h"

namespace dotarix {

// A new application document made without a window, as the window's "Nová" makes it:
// template, code-list rows, header, the chosen grant schema, then saved to the file.
class NewCommand : public CliCommand {
public:
    QString Name() const override { return QStringLiteral("new"); }
    QString Usage() const override
    {
        return QStringLiteral(
            "new --programme KÓD [--schema N] NÁZEV SOUBOR  nová žádost programu uložená do souboru");
    }
    int Execute(const QStringList& arguments, CliContext& context) override;
};

} // namespace dotarix
