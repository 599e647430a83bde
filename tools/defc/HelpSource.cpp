/*
 * Checks a help source line by line and returns its text unchanged. lineOfTopic maps each topic
 * number to its header line. It detects duplicates and, at the end, whether any topic exists at
 * all. inTopic allows non-blank text only after the first header.
 */
#include "defc/HelpSource.h"

#include "defc/Csv.h"
#include "defc/DefcError.h"

#include <QHash>
#include <QRegularExpression>

namespace dotarix::defc {

QString CheckHelpSource(const QString& helpPath)
{
    const QString text = ReadUtf8File(helpPath);
    static const QRegularExpression topicLine(QStringLiteral("^\\[topic\\s+([0-9]{1,9})\\]\\s*(.*)$"));
    QHash<int, int> lineOfTopic;
    bool inTopic = false;
    // Splitting on \n leaves a trailing \r on CRLF lines, which trimmed() removes.
    const QStringList lines = text.split(u'\n');
    for (int index = 0; index < lines.size(); ++index) {
        const int line = index + 1;
        const QString content = lines[index].trimmed();
        // A line such as "[topicX]" still goes to the header check and fails, because the pattern
        // needs whitespace after "topic".
        if (content.startsWith(u'#'))
            continue;
        if (content.startsWith(QLatin1String("[topic"))) {
            const QRegularExpressionMatch match = topicLine.match(content);
            if (!match.hasMatch())
                throw DefcError(
                    helpPath, line, QStringLiteral("záhlaví tématu se píše [topic <číslo>] <název>"));
            const int number = match.captured(1).toInt();
            // With at most nine digits the value fits in int, so this rejects only all-zero
            // numbers such as 0 or 000.
            if (number <= 0)
                throw DefcError(helpPath, line, QStringLiteral("číslo tématu musí být kladné"));
            if (match.captured(2).trimmed().isEmpty())
                throw DefcError(helpPath, line, QStringLiteral("téma %1 nemá název").arg(number));
            if (lineOfTopic.contains(number))
                throw DefcError(helpPath, line,
                    QStringLiteral("téma %1 je už na řádku %2").arg(number).arg(lineOfTopic.value(number)));
            lineOfTopic.insert(number, line);
            inTopic = true;
            continue;
        }
        if (!inTopic && !content.isEmpty())
            throw DefcError(helpPath, line, QStringLiteral("text před prvním tématem [topic <číslo>]"));
    }
    if (lineOfTopic.isEmpty())
        throw DefcError(helpPath, 0, QStringLiteral("nápověda neobsahuje žádné téma"));
    return text;
}

} // namespace dotarix::defc
