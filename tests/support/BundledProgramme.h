#pragma once

// A new document of a bundled programme, made as "Nová" makes it: the process state reset,
// the programme's configuration, code lists and window definitions loaded from the built
// installation. Header-only: the test binaries that include it link the libraries it uses.

#include "support/FakeDocumentView.h"
#include "support/ScriptedPrompts.h"

#include "controls/ControlSettings.h"
#include "document/AppState.h"
#include "document/DocumentLifeCycle.h"
#include "forms/FormShell.h"
#include "programme/ProgrammeConfigurationLoader.h"

namespace dotarix::test {

// opini: the configuration's path below the installation, e.g. "jpd2/JPD2.opini". The
// request name is answered through the scripted prompts; false when no document was made.
inline bool NewBundledDocument(
    const QString& opini, DocumentView& view, ScriptedPrompts& prompts, const QString& requestName)
{
    AppState::Reset();
    ControlSettings::Instance().Reset();
    FormShell() = FormShellHooks();
    AppState::Instance().VersionText = QStringLiteral("9.9.9");
    AppState::Instance().Configuration()
        = LoadProgrammeConfiguration(InstallationFolder() + u'/' + opini, [](const QString& windowDefs) {
              AppState::Instance().WindowDefinitionList().LoadFromFile(windowDefs);
          });
    DocumentLifeCycle life(view, InstallationFolder());
    prompts.AnswerText(requestName);
    const bool created = life.NewDocument();
    prompts.Clear();
    return created;
}

} // namespace dotarix::test
