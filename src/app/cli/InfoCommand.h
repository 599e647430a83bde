#pragma once

#include "app/cli/CliCommand.h"

namespace dotarix {

// The header of a document file as "name: value" lines.
class InfoCommand : public CliCommand {
public:
    QString Name() const override { return QStringLiteral("info"); }
    QString Usage() const override
    {
        return QStringLiteral("info SOUBOR            záhlaví dokumentu žádosti");
    }
    int Execute(const QStringList& arguments, CliContext& context) override;
};

} // namespace dotarix
