/*
 * Keeps the single process-wide AppState as a function-local static and puts every container and
 * value back to its start value on Reset. OpenDocumentExportSource bundles the open document's
 * tables, code lists, configuration, payment id and version text for an export.
 */
#include "document/AppState.h"

namespace dotarix {

AppState& AppState::Instance()
{
    // Built on the first call. The language makes this one-time initialization thread-safe.
    static AppState state;
    return state;
}

void AppState::Reset()
{
    Instance().ResetValues();
}

void AppState::ResetValues()
{
    // Clear keeps the container objects, so references taken through the accessors stay valid
    // across Reset.
    windowDefinitionList_.Clear();
    windowDefinitionList_.setObjectName(QString());
    staticDataList_.Clear();
    staticDataList_.setObjectName(QString());
    // After clearing, the two dataset lists get high compression again. The window definition list
    // does not.
    staticDataList_.SetHighCompression(true);
    documentDataList_.Clear();
    documentDataList_.setObjectName(QString());
    documentDataList_.SetHighCompression(true);
    configuration_ = ProgrammeConfiguration();
    CurrentPaymentId = -1;
    Closing = false;
    LoadingFinished = false;
    Saving = false;
    BuildingForm = false;
    CheckBoxUnchecked = QStringLiteral("N");
    CheckBoxChecked = QStringLiteral("A");
    CheckBoxGrayed = QStringLiteral("S");
    VersionText.clear();
}

ExportSource OpenDocumentExportSource()
{
    AppState& state = AppState::Instance();
    return ExportSource { state.DocumentDataList(), state.StaticDataList(), state.Configuration(),
        state.CurrentPaymentId, state.VersionText };
}

} // namespace dotarix
