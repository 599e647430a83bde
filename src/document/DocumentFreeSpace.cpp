/*
 * Tells the free space of the volume holding a path, through a replaceable probe or through
 * QStorageInfo. It warns the user when a save needs more than is free. A volume whose space cannot
 * be told gives -1 and always passes. A shortfall passes only when the forced-continuation
 * callback says so, and that answer is followed by a second box.
 */
#include "document/DocumentFreeSpace.h"

#include "platform/Prompts.h"

#include <QFileInfo>
#include <QStorageInfo>

#include <cmath>
#include <utility>

namespace dotarix {

namespace {

FreeSpaceProbe& Probe()
{
    static FreeSpaceProbe probe;
    return probe;
}

} // namespace

void SetFreeSpaceProbe(FreeSpaceProbe probe)
{
    Probe() = std::move(probe);
}

VolumeSpace FreeSpaceOf(const QString& path)
{
    // A set probe answers every query, network paths included.
    if (Probe())
        return Probe()(path);
    // Network paths starting with two slashes or two backslashes give FreeBytes of -1, which
    // CheckFreeSpace lets pass.
    if (path.startsWith(QLatin1String("//")) || path.startsWith(QLatin1String("\\\\")))
        return {};
    // The file may not exist yet; its folder tells the volume.
    QFileInfo info(path);
    QString probe = info.exists() ? info.absoluteFilePath() : info.absolutePath();
    // Climbs to the nearest existing folder. For example, "/data/new/dir/file" is tried as
    // "/data/new/dir", then "/data/new", then "/data". The loop stops at the root, whose path() is
    // itself.
    while (!probe.isEmpty() && !QFileInfo::exists(probe)) {
        const QString parent = QFileInfo(probe).path();
        if (parent == probe)
            break;
        probe = parent;
    }
    const QStorageInfo storage(probe);
    if (!storage.isValid() || !storage.isReady())
        return {};
    return { storage.bytesAvailable(), storage.rootPath() };
}

bool CheckFreeSpace(
    const VolumeSpace& space, qint64 requiredBytes, const QString& label, const ForcedContinuation& forced)
{
    // Unknown space (-1) and an exact fit both pass.
    if (space.FreeBytes < 0 || space.FreeBytes >= requiredBytes)
        return true;
    // Rounds to the nearest KiB. For example, 1536 bytes is 1.5 KiB, which llround takes away from
    // zero to 2.
    const auto kib = [](qint64 bytes) { return QString::number(std::llround(double(bytes) / 1024.0)); };
    Prompts& prompts = Prompts::Current();
    prompts.MessageBox(QStringLiteral("Na zvoleném disku není dostatek místa"),
        QStringLiteral("Na zvoleném disku není dostatečný prostor pro uložení žádosti.\r\n"
                       "Zvolte prosím jiný disk.\r\n\r\n")
            + label + kib(requiredBytes) + QStringLiteral(" KiB\r\nVolné místo na disku ") + space.VolumeName
            + u' ' + kib(space.FreeBytes) + QStringLiteral(" KiB\r\n"),
        PromptIcon::Warning, PromptButton::Ok, PromptButton::Ok);
    // Without a callback, or when it answers false, the save fails.
    if (!forced || !forced())
        return false;
    prompts.MessageBox(QStringLiteral("Uživatelsky vynucené pokračování"),
        QStringLiteral("Pokračujete v ukládání na vlastní riziko.\r\n"
                       "Ověřte prosím, zda byl soubor XML skutečně na médium zapsán."),
        PromptIcon::Information, PromptButton::Ok, PromptButton::Ok);
    return true;
}

bool CheckFreeSpace(
    const QString& path, qint64 requiredBytes, const QString& label, const ForcedContinuation& forced)
{
    return CheckFreeSpace(FreeSpaceOf(path), requiredBytes, label, forced);
}

} // namespace dotarix
