#pragma once

#include "app/cli/CliCommand.h"

namespace dotarix {

// The plain text of an exchange envelope under any of the program's key names.
class DecryptCommand : public CliCommand {
public:
    QString Name() const override { return QStringLiteral("decrypt"); }
    QString Usage() const override
    {
        return QStringLiteral("decrypt [SOUBOR]       obsah zašifrovaného výměnného dokumentu");
    }
    int Execute(const QStringList& arguments, CliContext& context) override;
};

} // namespace dotarix
