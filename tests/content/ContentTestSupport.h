#pragma once

#include "content/MainForm.h"
#include "controls/ControlSettings.h"
#include "controls/NaxContracts.h"
#include "document/AppState.h"
#include "document/DocumentAccess.h"
#include "document/DocumentLifeCycle.h"
#include "forms/FormShell.h"
#include "programme/ProgrammeConfigurationLoader.h"
#include "support/BundledProgramme.h"
#include "support/FakeDocumentView.h"
#include "support/ScriptedPrompts.h"
#include "support/TemporaryHome.h"

#include <memory>

namespace dotarix::test {

// A new document of a bundled programme with its real code lists and window definitions,
// and the application form built over it; prompts are scripted.
class BundledDocument {
public:
    explicit BundledDocument(const QString& opini, OpenMode mode = OpenMode::New)
        : scope_(prompts)
    {
        created = NewBundledDocument(opini, view, prompts, QStringLiteral("Seznamy a přílohy"));
        if (created)
            form.reset(TDotarixForm::Create<TMainForm>(nullptr, -1, mode));
    }
    ~BundledDocument()
    {
        form.reset();
        AppState::Reset();
    }

    // The measure (or sub-measure) as the programme page would have it chosen: in the
    // document and, where the definition has the page's lookup, in that control.
    void ChooseMeasure(const QVariant& key)
    {
        Choose(QStringLiteral("PROJECT_MEASURE.ID_MEASURE"), QStringLiteral("PRG_MEASURE_NUMBER"), key);
    }
    void ChooseSubMeasure(const QVariant& key)
    {
        Choose(QStringLiteral("PROJECT_SUBMEASURE.ID_SUBMEASURE"), QStringLiteral("PRG_SUB_MEASURE_NUMBER"),
            key);
    }

    TemporaryHome home;
    ScriptedPrompts prompts;
    FakeDocumentView view;
    bool created = false;
    std::unique_ptr<TMainForm> form;

private:
    void Choose(const QString& path, const QString& control, const QVariant& key)
    {
        SetDocumentValue(path, key);
        if (auto* lookup = form ? dynamic_cast<INaxDBValue*>(form->FindComponent(control)) : nullptr)
            lookup->SetDBValue(key);
    }

    ScopedPrompts scope_;
};

} // namespace dotarix::test
