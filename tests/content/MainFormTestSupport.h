#pragma once

#include "content/MainForm.h"
#include "controls/ControlSettings.h"
#include "controls/NaxCheckBox.h"
#include "defc/ObjectText.h"
#include "forms/FormShell.h"
#include "store/ObjectStreamWriter.h"
#include "support/FakeDocumentView.h"
#include "support/ScriptedPrompts.h"
#include "support/TemporaryHome.h"

#include <QApplication>
#include <QTabWidget>

#include <memory>

namespace dotarix::test {

// A TMainForm built from a small definition over the empty document of the bundled
// template, for the rules of one programme code; prompts are scripted.
class MainFormFixture {
public:
    explicit MainFormFixture(const QString& code)
        : scope_(prompts)
    {
        AppState::Reset();
        ControlSettings::Instance().Reset();
        FormShell() = FormShellHooks();
        AppState::Instance().Configuration().OPName = code;
        AppState::Instance().DocumentDataList().LoadFromFile(
            InstallationFolder() + QStringLiteral("/defs/AppData.dsl"));
    }

    // body: the children of the root object (and root properties before them).
    TMainForm& Build(const QString& body, OpenMode mode = OpenMode::Edit)
    {
        const ObjectNode root
            = ParseObjectText(QStringLiteral("object MainForm: TMainForm\n%1\nend\n").arg(body));
        AppState::Instance().WindowDefinitionList().Clear();
        AppState::Instance().WindowDefinitionList().AddFrom(
            QStringLiteral("MainForm"), ObjectStreamWriter::ToBytes(root));
        form.reset(TDotarixForm::Create<TMainForm>(nullptr, -1, mode));
        return *form;
    }

    // Shows the form as the active window, so that focus moves as a person moves it.
    void Show()
    {
        form->show();
        QApplication::setActiveWindow(form.get());
    }

    TNaxCheckBox* Box(const QString& name) const { return form->Component<TNaxCheckBox>(name); }
    bool Required(const QString& name) const
    {
        QObject* control = form->FindComponent(name);
        return control && control->property("RequiredField").toBool();
    }

    ScriptedPrompts prompts;
    std::unique_ptr<TMainForm> form;

private:
    ScopedPrompts scope_;
};

// Definition text of a check box wired to a handler, and of a memo.
inline QString BoxEntry(const QString& name, const QString& handler, int top = 0)
{
    return QStringLiteral("object %1: TNaxCheckBox\nTop = %3\nOnCheckChange = %2\nend\n")
        .arg(name, handler)
        .arg(top);
}

inline QString MemoEntry(const QString& name, bool required = false, const QString& onChange = QString())
{
    QString entry = QStringLiteral("object %1: TNaxMemo\n").arg(name);
    if (required)
        entry += QStringLiteral("RequiredField = True\n");
    if (!onChange.isEmpty())
        entry += QStringLiteral("OnChange = %1\n").arg(onChange);
    return entry + QStringLiteral("end\n");
}

} // namespace dotarix::test
