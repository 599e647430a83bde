#pragma once

#include "exchange/ExportSource.h"
#include "programme/ProgrammeConfiguration.h"
#include "store/TNaxClientDatasetList.h"
#include "store/TNaxStreamList.h"

#include <QString>

namespace dotarix {

// The process-wide state: the three containers, the running programme configuration, the
// current payment application and the re-entrance flags. One instance for the process;
// tests call Reset() to start from a fresh one.
class AppState {
public:
    static AppState& Instance();
    // Empties the containers and puts every value back to its start value. References to
    // the containers stay valid.
    static void Reset();

    TNaxMemoryStreamList& WindowDefinitionList() { return windowDefinitionList_; }
    TNaxClientDatasetList& StaticDataList() { return staticDataList_; }
    TNaxClientDatasetList& DocumentDataList() { return documentDataList_; }
    ProgrammeConfiguration& Configuration() { return configuration_; }

    // ID_PAYMENT_APPLICATION being edited; -1 when none.
    qint64 CurrentPaymentId = -1;
    bool Closing = false; // the main window is closing every form
    bool Saving = false; // a save is in progress
    bool BuildingForm = false; // a form is still being built
    bool LoadingFinished = false; // the docked form is built and filled
    // Texts that check boxes bound to text fields store.
    QString CheckBoxUnchecked = QStringLiteral("N");
    QString CheckBoxChecked = QStringLiteral("A");
    QString CheckBoxGrayed = QStringLiteral("S");
    // The running program's version text, set by the application at start.
    QString VersionText;

private:
    AppState() = default;
    void ResetValues();

    TNaxMemoryStreamList windowDefinitionList_;
    TNaxClientDatasetList staticDataList_;
    TNaxClientDatasetList documentDataList_;
    ProgrammeConfiguration configuration_;
};

// Short names for the process-wide state and the running programme's configuration.
inline AppState& State()
{
    return AppState::Instance();
}
inline ProgrammeConfiguration& Config()
{
    return AppState::Instance().Configuration();
}

// The open document, its code lists and the running programme as an export reads them.
ExportSource OpenDocumentExportSource();

} // namespace dotarix
