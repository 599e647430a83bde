/*
 * Decrypts an exchange envelope read from a file or stdin and writes its plain text to stdout. The
 * envelope's key name is read first and checked against the three known names. A cipher then gets
 * the passphrases of the two exchange keys and decrypts the whole envelope. Usage errors end with
 * code 2, and every thrown error ends with code 1.
 */
#include "app/cli/DecryptCommand.h"

#include "app/cli/ExchangeCommand.h"
#include "exchange/EncryptDocumentDotarixSorel.h"
#include "exchange/EncryptDocumentKeys.h"
#include "exchange/Envelope.h"
#include "platform/Error.h"

#include <QTextStream>

namespace dotarix {

int DecryptCommand::Execute(const QStringList& arguments, CliContext& context)
{
    // At most one argument is allowed, and it is the path; with no argument the envelope is read
    // from stdin.
    if (arguments.size() > 1
        || (arguments.size() == 1 && arguments.front().startsWith(QLatin1String("--")))) {
        context.Err << "Použití: dotarix " << Usage() << '\n';
        return 2;
    }
    const QString path = arguments.isEmpty() ? QString() : arguments.front();
    try {
        const QByteArray envelope = ReadCommandInput(path, kMaxEnvelopeSize);
        const EnvelopeContent content = ReadEnvelope(
            envelope, [](const QString& keyName) { return keyName == QLatin1String(kMonitoringKeyName); });
        // Only the monitoring name and the two exchange key names pass; any other name stops
        // before a cipher is built.
        if (content.KeyName != QLatin1String(kMonitoringKeyName)
            && content.KeyName != QLatin1String(kExchangeKeyDotarix05)
            && content.KeyName != QLatin1String(kExchangeKeyDotarixOut))
            throw Error(QStringLiteral("Dokument je zašifrován neznámým klíčem %1.").arg(content.KeyName));
        TEncryptDocumentDotarixSorel cipher;
        // Only the two exchange key names get passphrases added to the cipher; the monitoring name
        // adds none.
        for (const char* name : { kExchangeKeyDotarix05, kExchangeKeyDotarixOut }) {
            const ExchangeKey key = ExchangeKeyForHeader(QLatin1String(name));
            cipher.AddKey(key.Name, key.Passphrase);
        }
        context.Out << cipher.DecryptEnvelope(envelope);
        // The output is flushed so the plain text is written out before the exit code is returned.
        context.Out.flush();
        return 0;
    } catch (const std::exception& error) {
        context.Err << OneLine(ErrorMessage(error)) << '\n';
        return 1;
    }
}

} // namespace dotarix
