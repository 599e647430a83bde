#pragma once

#include "app/cli/CliCommand.h"

namespace dotarix {

// The data check of a document file without a window: every problem as a line
// page<TAB>control<TAB>message; exit 0 without problems, 1 with some, 2 when the file
// cannot be checked.
class CheckCommand : public CliCommand {
public:
    QString Name() const override { return QStringLiteral("check"); }
    QString Usage() const override
    {
        return QStringLiteral(
            "check SOUBOR [--today D.M.RRRR]  kontrola dat žádosti, každý problém na řádek");
    }
    int Execute(const QStringList& arguments, CliContext& context) override;
};

} // namespace dotarix
