/*
 * Builds the request register by walking a folder tree for document files, reading only each
 * file's fixed-size header and keeping those whose OPName equals the given one. CollectFiles
 * gathers the paths, DocumentHeader::FromBytes decodes the leading bytes, and DocumentLastChange
 * turns the stored day count into a date or an invalid value, which is then used for sorting.
 */
#include "document/DocumentRegister.h"

#include "programme/ProgrammeConfiguration.h"
#include "store/DocumentHeader.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cmath>

namespace dotarix {

namespace {

void CollectFiles(const QString& folder, const QString& fileExt, QStringList& files, int depth)
{
    // Links back up the tree would otherwise recurse without end.
    if (depth > 64)
        return;
    const QDir dir(folder);
    for (const QString& sub : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name))
        CollectFiles(dir.filePath(sub), fileExt, files, depth + 1);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden, QDir::Name)) {
        if (name.endsWith(fileExt, Qt::CaseInsensitive))
            files << dir.filePath(name);
    }
}

} // namespace

QDateTime DocumentLastChange(const DocumentHeader& header)
{
    // Days since 1899-12-30; anything beyond year 9999 or before year 100 is not a date.
    constexpr double kMin = -657434.0;
    constexpr double kMax = 2958466.0;
    // The isfinite test is needed because NaN fails both range comparisons and would otherwise
    // pass.
    if (!std::isfinite(header.LastChange) || header.LastChange < kMin || header.LastChange > kMax)
        return {};
    return header.LastChangeDateTime();
}

DocumentRegisterScan ScanDocumentRegister(
    const QString& rootFolder, const QString& fileExt, const QString& opName)
{
    DocumentRegisterScan scan;
    // An empty extension would match every file, so the scan returns no rows and no error.
    if (fileExt.isEmpty())
        return scan;
    QStringList files;
    CollectFiles(rootFolder, fileExt, files, 0);
    for (const QString& path : files) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            // Only the first failure is kept; later unreadable files are passed over silently.
            if (scan.Error.isEmpty())
                scan.Error = QStringLiteral("Soubor %1 nelze otevřít: %2").arg(path, file.errorString());
            continue;
        }
        QByteArray bytes = file.read(DocumentHeader::kSize);
        // Padding with zeros hands FromBytes exactly kSize bytes even for a truncated file.
        bytes.resize(DocumentHeader::kSize, '\0');
        const DocumentHeader header = DocumentHeader::FromBytes(bytes);
        if (header.OPName != opName)
            continue;
        DocumentRegisterRow row;
        row.RequestName = header.RequestName;
        row.State = RequestStateName(header.State);
        row.LastUpdate = DocumentLastChange(header);
        if (header.State != DocumentState::InProgress)
            row.PaymentCount = header.PaymentCount;
        row.FileName = path;
        scan.Rows << row;
    }
    // stable_sort keeps the walk order among documents with an equal last change.
    std::stable_sort(
        scan.Rows.begin(), scan.Rows.end(), [](const DocumentRegisterRow& a, const DocumentRegisterRow& b) {
            return a.LastUpdate > b.LastUpdate;
        });
    return scan;
}

} // namespace dotarix
