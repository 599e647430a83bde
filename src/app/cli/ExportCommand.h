#pragma once

#include "app/cli/CliCommand.h"

namespace dotarix {

// The XML data document of a finally saved document, unencrypted, as the final save would
// export it (without the PDF print).
class ExportCommand : public CliCommand {
public:
    QString Name() const override { return QStringLiteral("export"); }
    QString Usage() const override
    {
        return QStringLiteral("export SOUBOR [--payment ID]  exportní XML finálně uložené žádosti "
                              "(nebo žádosti o platbu) bez šifrování");
    }
    int Execute(const QStringList& arguments, CliContext& context) override;
};

} // namespace dotarix
