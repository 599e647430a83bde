#pragma once

#include "app/cli/CliCommand.h"

namespace dotarix {

// Prints a document's application form (or one of its payment applications) into a PDF
// file, as the print command would, without a window.
class PdfCommand : public CliCommand {
public:
    QString Name() const override { return QStringLiteral("pdf"); }
    QString Usage() const override
    {
        return QStringLiteral("pdf SOUBOR [-o VÝSTUP.pdf] [--payment ID]  tisk žádosti (nebo žádosti o "
                              "platbu) do PDF");
    }
    int Execute(const QStringList& arguments, CliContext& context) override;
};

} // namespace dotarix
