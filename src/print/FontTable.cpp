/*
 * Builds and queries the process-wide list of TrueType files that can be measured and embedded.
 * Build scans folders into NaxFontRec entries in sorted path order, and FindRecord matches a font
 * key against them in three passes. FindRecordOrSubstitute retries with the substitute family, and
 * FindFontFile reads the matched file, reporting failures through a replaceable handler.
 * BuildInstance fills the singleton and takes the substitute family from the installation folder.
 */
#include "print/FontTable.h"

#include "print/TtfInfo.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QtDebug>

#include <algorithm>

namespace dotarix {

namespace {

// Capacity grows in steps of this many records while scanning.
constexpr std::size_t TableGrowth = 100;

// Until SetFailureHandler replaces it, failures go to the Qt warning log.
TNaxFontTable::FailureHandler& Handler()
{
    static TNaxFontTable::FailureHandler handler
        = [](const QString& caption, const QString& text) { qWarning().noquote() << caption << text; };
    return handler;
}

// Family comparison ignores blanks and case, so Times New Roman and TIMESNEWROMAN match.
QString Normalised(QString family)
{
    family.remove(QLatin1Char(' '));
    return family.toUpper();
}

// Directory order differs between file systems; sorting keeps the table the same everywhere.
QStringList TrueTypeFilesBelow(const QString& folder)
{
    QStringList files;
    QDirIterator it(folder, { QStringLiteral("*.ttf") }, QDir::Files,
        QDirIterator::Subdirectories | QDirIterator::FollowSymlinks);
    while (it.hasNext())
        files << it.next();
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace

const QString TNaxFontTable::OpenFailedCaption = QStringLiteral("Nepodařilo se otevřít font");

void TNaxFontTable::SetFailureHandler(FailureHandler handler)
{
    Handler() = std::move(handler);
}

void TNaxFontTable::Build(const QStringList& folders)
{
    records_.clear();
    try {
        // Records are collected in a local vector and moved in only at the end, so a failure
        // midway never leaves a partial table.
        std::vector<NaxFontRec> records;
        records.reserve(TableGrowth);
        TNaxTtfInfo info;
        for (const QString& folder : folders) {
            if (folder.isEmpty() || !QFileInfo(folder).isDir())
                continue;
            for (const QString& path : TrueTypeFilesBelow(folder)) {
                // Capacity grows by a fixed step instead of letting push_back choose the growth.
                if (records.size() == records.capacity())
                    records.reserve(records.capacity() + TableGrowth);
                NaxFontRec record;
                record.Path = path;
                info.SetFileName(path);
                // An unreadable file still gets a record with its path but no name, and FindRecord
                // skips nameless records.
                if (info.ReadStatus() == TNaxTtfInfo::StatusRead) {
                    record.Name = info.FamilyName();
                    // Style flags come from the style name's text; for example, Bold Italic sets
                    // both.
                    record.Bold = info.Style().contains(QLatin1String("BOLD"), Qt::CaseInsensitive);
                    record.Italic = info.Style().contains(QLatin1String("ITALIC"), Qt::CaseInsensitive);
                }
                records.push_back(std::move(record));
            }
        }
        records.shrink_to_fit();
        records_ = std::move(records);
    } catch (...) {
        records_.clear();
    }
}

const NaxFontRec* TNaxFontTable::FindRecord(const QString& fontKey) const
{
    QString family = fontKey;
    bool bold = false;
    bool italic = false;
    // Only a key with a comma carries style. The words are searched anywhere in the key without
    // regard to case, so Sans,BoldItalic sets both flags.
    const qsizetype comma = fontKey.indexOf(QLatin1Char(','));
    if (comma >= 0) {
        family = fontKey.left(comma);
        bold = fontKey.contains(QLatin1String("BOLD"), Qt::CaseInsensitive);
        italic = fontKey.contains(QLatin1String("ITALIC"), Qt::CaseInsensitive);
    }
    family = Normalised(family);
    // A key that is empty, or only blanks before the comma, matches nothing.
    if (family.isEmpty())
        return nullptr;

    // Each pass returns the first matching record in table order, so earlier folders and earlier
    // sorted paths win ties.
    const auto find = [&](auto&& accept) -> const NaxFontRec* {
        for (const NaxFontRec& record : records_)
            if (!record.Name.isEmpty() && Normalised(record.Name) == family && accept(record))
                return &record;
        return nullptr;
    };
    if (auto* r = find([&](const NaxFontRec& rec) { return rec.Bold == bold && rec.Italic == italic; }))
        return r;
    // The second pass accepts a record that agrees in either flag; for a bold italic key, a
    // bold-only or italic-only face qualifies.
    if (auto* r = find([&](const NaxFontRec& rec) { return rec.Italic == italic || rec.Bold == bold; }))
        return r;
    // The last resort accepts any style of the family.
    return find([](const NaxFontRec&) { return true; });
}

const NaxFontRec* TNaxFontTable::FindRecordOrSubstitute(const QString& fontKey) const
{
    if (const NaxFontRec* record = FindRecord(fontKey))
        return record;
    // Without a substitute family the lookup ends here.
    if (substituteFamily.isEmpty())
        return nullptr;
    const qsizetype comma = fontKey.indexOf(QLatin1Char(','));
    // The style suffix, comma included, is kept, so Foo,Bold becomes the substitute family plus
    // ,Bold.
    const QString styleSuffix = comma >= 0 ? fontKey.mid(comma) : QString();
    return FindRecord(QString(substituteFamily).remove(QLatin1Char(' ')) + styleSuffix);
}

std::optional<QByteArray> TNaxFontTable::FindFontFile(const QString& fontKey) const
{
    // Only FindRecord is used here, so no substitute file is returned for a missing family.
    const NaxFontRec* record = FindRecord(fontKey);
    if (record == nullptr)
        return std::nullopt;
    QFile file(record->Path);
    if (!file.open(QIODevice::ReadOnly)) {
        Handler()(OpenFailedCaption, file.errorString());
        return std::nullopt;
    }
    QByteArray content = file.readAll();
    // A read error after a successful open is reported the same way as an open failure.
    if (file.error() != QFileDevice::NoError) {
        Handler()(OpenFailedCaption, file.errorString());
        return std::nullopt;
    }
    return content;
}

TNaxFontTable& TNaxFontTable::Instance()
{
    static TNaxFontTable table;
    return table;
}

void TNaxFontTable::BuildInstance(const QString& installationFontFolder)
{
    TNaxFontTable& table = Instance();
    // The substitute family is set after Build, read from the installation folder's own file, and
    // left empty when that file cannot be read.
    table.Build(DefaultFolders(installationFontFolder));
    // Fonts a report names but the system lacks are measured in the report font's family.
    TNaxTtfInfo info;
    info.SetFileName(QDir(installationFontFolder).filePath(QStringLiteral("arialcopy.ttf")));
    table.substituteFamily = info.ReadStatus() == TNaxTtfInfo::StatusRead ? info.FamilyName() : QString();
}

QStringList TNaxFontTable::DefaultFolders(const QString& installationFontFolder)
{
    // System folders come first, so their files win over the installation's files of the same
    // family and style.
    QStringList folders = { QStringLiteral("/usr/share/fonts"), QStringLiteral("/usr/local/share/fonts") };
    const QString home = QDir::homePath();
    folders << home + QStringLiteral("/.local/share/fonts") << home + QStringLiteral("/.fonts");
    folders << installationFontFolder;
    return folders;
}

} // namespace dotarix
