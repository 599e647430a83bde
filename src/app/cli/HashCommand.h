#pragma once

#include "app/cli/CliCommand.h"

namespace dotarix {

// The identification hash of a text, as stamped at a final save.
class HashCommand : public CliCommand {
public:
    QString Name() const override { return QStringLiteral("hash"); }
    QString Usage() const override
    {
        return QStringLiteral("hash TEXT              identifikační klíč (HASH) textu");
    }
    int Execute(const QStringList& arguments, CliContext& context) override;
};

} // namespace dotarix
