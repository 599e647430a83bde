/*
 * Parses INI text into one flat hash and answers lookups from it. Load reads at most 4 MiB of the
 * file and hands the bytes to Parse, which decodes them, walks the lines and remembers the current
 * section. Each value is stored under a key of folded section and key names joined by a newline.
 * Value and Contains build the same key through KeyOf, so lookups ignore case and surrounding
 * spaces.
 */
#include "programme/ProgrammeIniFile.h"

#include "platform/Windows1250.h"

#include <QFile>
#include <QStringDecoder>

namespace dotarix {

namespace {

// Files of this kind are a few kilobytes; anything far larger is not a configuration.
constexpr qint64 MaxIniFileSize = 4 * 1024 * 1024;

// Strips one pair of double quotes only when both ends carry one: "a" in quotes gives a, a lone
// leading quote stays, and two quotes alone give an empty text.
QString Unquote(const QString& value)
{
    if (value.size() >= 2 && value.front() == u'"' && value.back() == u'"')
        return value.mid(1, value.size() - 2);
    return value;
}

} // namespace

bool ProgrammeIniFile::Load(const QString& path)
{
    values_.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Bytes beyond the size limit are not read, so the tail of an oversized file is dropped.
    Parse(file.read(MaxIniFileSize));
    return true;
}

QString ProgrammeIniFile::Decode(const QByteArray& bytes)
{
    QByteArrayView view(bytes);
    if (view.startsWith("\xEF\xBB\xBF"))
        view = view.sliced(3);
    // A stateless decoder makes hasError describe this whole input. A single invalid byte sends
    // the entire text to the Windows-1250 decoder.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(view);
    if (!utf8.hasError())
        return text;
    return FromWindows1250(view.data(), view.size());
}

QString ProgrammeIniFile::KeyOf(const QString& section, const QString& key)
{
    // A newline can never occur inside a parsed line, so the separator cannot join two different
    // section and key pairs into the same hash key.
    return section.trimmed().toCaseFolded() + QChar(u'\n') + key.trimmed().toCaseFolded();
}

void ProgrammeIniFile::Parse(const QByteArray& bytes)
{
    values_.clear();
    const QString text = Decode(bytes);
    QString section;
    qsizetype start = 0;
    // The "<=" lets a last line without a trailing newline be read. When the text ends in a
    // newline, the extra empty line this produces is skipped.
    while (start <= text.size()) {
        qsizetype end = text.indexOf(u'\n', start);
        if (end < 0)
            end = text.size();
        const QString line = text.sliced(start, end - start).trimmed();
        start = end + 1;
        if (line.isEmpty() || line.front() == u';')
            continue;
        if (line.front() == u'[') {
            const qsizetype close = line.indexOf(u']');
            // A header without "]" takes the rest of the line as the section name.
            section = close < 0 ? line.mid(1) : line.mid(1, close - 1);
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        // Skips lines without "=" and lines that start with "=", which would give an empty key
        // name.
        if (eq <= 0)
            continue;
        const QString key = KeyOf(section, line.left(eq));
        if (!values_.contains(key))
            values_.insert(key, Unquote(line.mid(eq + 1).trimmed()));
    }
}

QString ProgrammeIniFile::Value(const QString& section, const QString& key, const QString& defaultValue) const
{
    const auto it = values_.constFind(KeyOf(section, key));
    // A key stored with an empty value reads as the default, although Contains still reports it.
    if (it == values_.cend() || it->isEmpty())
        return defaultValue;
    return *it;
}

bool ProgrammeIniFile::Contains(const QString& section, const QString& key) const
{
    return values_.contains(KeyOf(section, key));
}

} // namespace dotarix
