/*
 * Parses a manifest into sections, each naming an output file and the CSV files that make it.
 * Paths are gathered per section in listed, which is kept parallel to sections by index. Only
 * after the whole file is read are they passed to ResolveCodeListFiles, so a section may gather
 * entries from many lines.
 */
#include "defc/Manifest.h"

#include "defc/CodeListCsv.h"
#include "defc/Csv.h"
#include "defc/DefcError.h"

#include <QDir>
#include <QFileInfo>

namespace dotarix::defc {

std::vector<ManifestSection> ReadManifest(const QString& manifestPath)
{
    const QString text = ReadUtf8File(manifestPath);
    // Relative entries resolve against the manifest's own folder, not the working directory.
    const QDir baseDir = QFileInfo(manifestPath).absoluteDir();
    std::vector<ManifestSection> sections;
    std::vector<QStringList> listed;
    const QStringList lines = text.split(u'\n');
    for (int index = 0; index < lines.size(); ++index) {
        const int line = index + 1;
        const QString content = lines[index].trimmed();
        if (content.isEmpty() || content.startsWith(u'#') || content.startsWith(u';'))
            continue;
        if (content.startsWith(u'[')) {
            if (!content.endsWith(u']'))
                throw DefcError(manifestPath, line, QStringLiteral("chybí ']' v záhlaví oddílu"));
            // Example: "[ Data.dsl ]" gives "Data.dsl", while "[]" and "[sub/x.dsl]" are rejected.
            const QString name = content.mid(1, content.size() - 2).trimmed();
            if (name.isEmpty() || name.contains(u'/') || name.contains(u'\\'))
                throw DefcError(
                    manifestPath, line, QStringLiteral("oddíl musí nést jméno souboru bez složky"));
            // Duplicates are found by a linear, case-insensitive scan, and the message gives the
            // first header's line.
            for (const ManifestSection& section : sections) {
                if (section.fileName.compare(name, Qt::CaseInsensitive) == 0)
                    throw DefcError(manifestPath, line,
                        QStringLiteral("soubor %1 je už uveden na řádku %2").arg(name).arg(section.line));
            }
            sections.push_back(ManifestSection { name, line, {} });
            listed.emplace_back();
            continue;
        }
        if (sections.empty())
            throw DefcError(manifestPath, line, QStringLiteral("řádek před prvním oddílem [soubor]"));
        // cleanPath folds "." and ".." segments. An absolute entry replaces the manifest folder,
        // since QDir::filePath returns absolute paths unchanged.
        const QString path = QDir::cleanPath(baseDir.filePath(content));
        const QFileInfo info(path);
        if (info.isDir()) {
            // Only *.csv files directly in the folder, sorted by name. A folder without any adds
            // nothing and does not fail here.
            const QFileInfoList files
                = QDir(path).entryInfoList({ QStringLiteral("*.csv") }, QDir::Files, QDir::Name);
            for (const QFileInfo& file : files)
                listed.back().append(file.filePath());
        } else if (info.isFile()) {
            // A single named file must have the csv suffix, compared without case.
            if (info.suffix().compare(QLatin1String("csv"), Qt::CaseInsensitive) != 0)
                throw DefcError(manifestPath, line, QStringLiteral("%1 není soubor .csv").arg(content));
            listed.back().append(path);
        } else {
            throw DefcError(
                manifestPath, line, QStringLiteral("složka ani soubor %1 neexistuje").arg(content));
        }
    }
    for (size_t i = 0; i < sections.size(); ++i) {
        // A section that gathered nothing, for example from empty folders only, is reported at its
        // header line.
        if (listed[i].isEmpty())
            throw DefcError(manifestPath, sections[i].line,
                QStringLiteral("oddíl [%1] neobsahuje žádný číselník").arg(sections[i].fileName));
        sections[i].csvFiles = ResolveCodeListFiles(listed[i]);
    }
    return sections;
}

} // namespace dotarix::defc
