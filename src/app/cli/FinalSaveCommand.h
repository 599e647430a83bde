#pragma once

#include "app/cli/CliCommand.h"

namespace dotarix {

// The final save of a document without a window: stamps, saves and writes the encrypted export
// into the folder. The form's own data check needs the window and is not run here.
class FinalSaveCommand : public CliCommand {
public:
    QString Name() const override { return QStringLiteral("final-save"); }
    QString Usage() const override
    {
        return QStringLiteral("final-save SOUBOR --to SLOŽKA  finální uložení a export žádosti bez okna");
    }
    int Execute(const QStringList& arguments, CliContext& context) override;
};

} // namespace dotarix
