/*
 * Parses help text into numbered topics: a line "[topic N] Title" starts topic N and the lines
 * below it form its text until the next header. Lines starting with '#' are skipped everywhere.
 * Topics live in a map keyed by number, which both lookups read.
 */
#include "app/HelpBundle.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>

namespace dotarix {

HelpBundle HelpBundle::Load(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The whole file is decoded as UTF-8.
    return Parse(QString::fromUtf8(file.readAll()));
}

HelpBundle HelpBundle::Parse(const QString& text)
{
    static const QRegularExpression header(QStringLiteral("^\\[topic\\s+(\\d+)\\]\\s*(.*)$"));
    HelpBundle bundle;
    HelpTopic* current = nullptr;
    for (QString line : text.split(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.startsWith(u'#'))
            continue;
        const QRegularExpressionMatch match = header.match(line);
        if (match.hasMatch()) {
            bool ok = false;
            const int number = match.captured(1).toInt(&ok);
            // A number too large for int fails to convert, so the lines up to the next header
            // belong to no topic and are dropped, like lines before the first header; a repeated
            // number starts that topic afresh.
            current = ok ? &bundle.topics_[number] : nullptr;
            if (current)
                *current = HelpTopic { match.captured(2).trimmed(), QString() };
            continue;
        }
        if (current)
            current->Text += line + u'\n';
    }
    // Trimming drops the blank lines at both ends of every text.
    for (HelpTopic& topic : bundle.topics_)
        topic.Text = topic.Text.trimmed();
    return bundle;
}

const HelpTopic* HelpBundle::Topic(int context) const
{
    const auto it = topics_.constFind(context);
    return it == topics_.cend() ? nullptr : &*it;
}

int HelpBundle::KeywordTopic(const QString& keyword) const
{
    const QString wanted = keyword.trimmed();
    if (wanted.isEmpty())
        return 0;
    // The map iterates in key order, so "first" means the lowest number; a keyword in the titles
    // of topics 20 and 5 gives 5.
    for (auto it = topics_.cbegin(); it != topics_.cend(); ++it)
        if (it->Title.contains(wanted, Qt::CaseInsensitive))
            return it.key();
    for (auto it = topics_.cbegin(); it != topics_.cend(); ++it)
        if (it->Text.contains(wanted, Qt::CaseInsensitive))
            return it.key();
    return 0;
}

} // namespace dotarix
