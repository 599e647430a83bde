#pragma once

#include <QString>

#include <functional>

namespace dotarix {

// Whether the user forced a save past the free-space warning; asked when the box closes.
using ForcedContinuation = std::function<bool()>;

// Free space of the volume holding `path`; a negative value when it cannot be told
// (a network path, a volume that is not mounted).
struct VolumeSpace {
    qint64 FreeBytes = -1;
    QString VolumeName;
};
VolumeSpace FreeSpaceOf(const QString& path);

// Stands in for the file system's answer, so that a full volume can be tested; an empty
// probe asks the file system again.
using FreeSpaceProbe = std::function<VolumeSpace(const QString& path)>;
void SetFreeSpaceProbe(FreeSpaceProbe probe);

// Warns when fewer than `requiredBytes` are free, and fails unless the user forces the
// save on. Volumes whose space cannot be told pass.
bool CheckFreeSpace(
    const VolumeSpace& space, qint64 requiredBytes, const QString& label, const ForcedContinuation& forced);
bool CheckFreeSpace(
    const QString& path, qint64 requiredBytes, const QString& label, const ForcedContinuation& forced);

} // namespace dotarix
