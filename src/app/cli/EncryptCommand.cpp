/*
 * Encrypts UTF-8 text read from a file or stdin into an exchange envelope under a named key and
 * writes the envelope to stdout. The key name is required. The two exchange names get their
 * passphrase added to the cipher, the monitoring name is accepted without one, and any other name
 * is rejected with code 2 before any input is read. Input and encoding errors end with code 1.
 */
#include "app/cli/EncryptCommand.h"

#include "app/cli/ExchangeCommand.h"
#include "exchange/EncryptDocumentDotarixSorel.h"
#include "exchange/EncryptDocumentKeys.h"
#include "exchange/Envelope.h"
#include "platform/Error.h"

#include <QTextStream>

namespace dotarix {

int EncryptCommand::Execute(const QStringList& arguments, CliContext& context)
{
    QString keyName;
    QString path;
    bool usage = false;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        // A --key with no value after it, a second path or any other option all set usage.
        if (argument == QLatin1String("--key") && i + 1 < arguments.size())
            keyName = arguments.at(++i);
        else if (path.isEmpty() && !argument.startsWith(QLatin1String("--")))
            path = argument;
        else
            usage = true;
    }
    if (usage || keyName.isEmpty()) {
        context.Err << "Použití: dotarix " << Usage() << '\n';
        return 2;
    }

    TEncryptDocumentDotarixSorel cipher;
    if (keyName == QLatin1String(kExchangeKeyDotarix05) || keyName == QLatin1String(kExchangeKeyDotarixOut)) {
        const ExchangeKey key = ExchangeKeyForHeader(keyName);
        cipher.AddKey(key.Name, key.Passphrase);
    } else if (keyName != QLatin1String(kMonitoringKeyName)) {
        // Any other name would silently encrypt under the empty passphrase.
        context.Err << "Neznámý klíč " << keyName << "; použijte Dotarix, Dotarix05 nebo DotarixOUT.\n";
        return 2;
    }
    try {
        // The plain text may take at most half of kMaxEnvelopeSize.
        const QByteArray plain = ReadCommandInput(path, kMaxEnvelopeSize / 2);
        const QString text = QString::fromUtf8(plain);
        // Invalid UTF-8 bytes decode to replacement characters, which encode back to different
        // bytes, so any mismatch on the round trip means the input was not valid UTF-8.
        if (text.toUtf8() != plain)
            throw Error(QStringLiteral("Vstup není text v kódování UTF-8."));
        context.Out << QString::fromUtf8(cipher.EncryptToEnvelope(keyName, text));
        context.Out.flush();
        return 0;
    } catch (const Error& error) {
        context.Err << OneLine(error.Message()) << '\n';
        return 1;
    }
}

} // namespace dotarix
