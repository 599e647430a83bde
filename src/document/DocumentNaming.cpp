/*
 * Maps request names to document file names and paths. DocumentPathForName wraps the result of
 * FileNameFromRequestName in the configured folder and extension, while BackupPathFor and
 * IsCarrierFileName work on paths alone.
 */
#include "document/DocumentNaming.h"

#include "programme/ProgrammeConfiguration.h"

namespace dotarix {

namespace {

constexpr int kMaxFileNameLength = 20;

bool IsKeptAsIs(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9')
        || QStringView(u"()-.@_~").contains(c);
}

} // namespace

QString FileNameFromRequestName(const QString& name)
{
    static const QString accented = QStringLiteral("áéíýóúůčěďňřšťžÁÉÍÝÓÚŮČĚĎŇŘŠŤŽ");
    static const QString folded = QStringLiteral("aeiyouucednrstzAEIYOUUCEDNRSTZ");
    QString result;
    for (const QChar c : name) {
        // The limit counts output characters, so dropped ones take no room: "Čáp na louce" becomes
        // "Cap_na_louce".
        if (result.size() >= kMaxFileNameLength)
            break;
        if (IsKeptAsIs(c)) {
            result += c;
        } else if (c == u' ') {
            result += u'_';
        } else if (const qsizetype at = accented.indexOf(c); at >= 0) {
            // The two strings must keep the same length and order, since an index found in one
            // picks the letter from the other.
            result += folded.at(at);
        }
    }
    return result;
}

QString DocumentPathForName(const ProgrammeConfiguration& config, const QString& name)
{
    return config.DocumentFolder() + FileNameFromRequestName(name) + config.FileExt;
}

QString BackupPathFor(const QString& documentPath)
{
    return documentPath + QStringLiteral("_BACKUP");
}

bool IsCarrierFileName(const QString& path)
{
    const QString trimmed = path.trimmed();
    return trimmed.size() > 4 && trimmed.contains(QLatin1String("_E_INI_"))
        && trimmed.endsWith(QLatin1String(".XML"), Qt::CaseInsensitive);
}

} // namespace dotarix
