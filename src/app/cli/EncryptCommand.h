#pragma once

#include "app/cli/CliCommand.h"

namespace dotarix {

// Wraps a text (a file or the standard input) into an exchange envelope under one of the
// program's key names.
class EncryptCommand : public CliCommand {
public:
    QString Name() const override { return QStringLiteral("encrypt"); }
    QString Usage() const override
    {
        return QStringLiteral("encrypt --key KLÍČ [SOUBOR]  zašifrovaný výměnný dokument textu "
                              "(klíč Dotarix, Dotarix05 nebo DotarixOUT)");
    }
    int Execute(const QStringList& arguments, CliContext& context) override;
};

} // namespace dotarix
