#pragma once

#include <QString>

namespace dotarix {

class DocumentLifeCycle;
class DocumentView;

// Carrier files describe one project in a few kilobytes; anything far larger is not one.
inline constexpr qint64 kMaxCarrierFileSize = qint64(16) * 1024 * 1024;

enum class CarrierOutcome {
    Refused, // unreadable or invalid file, or the user declined; the open document is untouched
    // The installation lacks the carrier's measure. The open document is untouched; the caller
    // ends the program, as the installation cannot serve this project.
    OtherMeasure,
    Created,
};

struct CarrierResult {
    CarrierOutcome Outcome = CarrierOutcome::Refused;
    bool Saved = false; // the new carrier application was written and read back
    QString DocumentPath;
};

// Makes a carrier application, a finally saved project application that only carries payment
// applications, from an exchange file of the monitoring system.
CarrierResult CreateCarrierApplication(DocumentLifeCycle& life, DocumentView& view, const QString& path);

} // namespace dotarix
