#pragma once

#include "controls/NaxEdit.h"
#include "forms/DotarixDetail.h"
#include "forms/FormControls.h"
#include "support/ScriptedPrompts.h"

#include <QTabWidget>

#include <functional>
#include <memory>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace dotarix {

class Dataset;

// A fresh process state for each test: the document tables and code lists the fixtures
// bind to, the fixture definitions compiled from their text, and scripted prompts.
class FormsEnvironment {
public:
    FormsEnvironment();
    ~FormsEnvironment();

    ScriptedPrompts prompts;

    // Compiles a definition text into the window definitions under the given name.
    static void AddDefinition(const QString& name, const QString& text);
    static void AddDefinitionFile(const QString& name, const QString& fileName);
    static Dataset& Table(const QString& name);
    static Dataset& CodeList(const QString& name);
    // The warnings shown with details, as (text, details).
    QList<QPair<QString, QString>> warnings;

private:
    std::unique_ptr<ScopedPrompts> scope_;
};

// Runs `action` on the next modal dialog once it is open.
void OnNextModal(std::function<void(QWidget* dialog)> action);

class TTestForm : public TDotarixForm {
    Q_OBJECT
public:
    explicit TTestForm(QWidget* owner = nullptr);

    QTabWidget* pcGroups = nullptr;
    TNaxEdit* teNAZEV = nullptr;
    int pressCount = 0;
    int showCount = 0;

    int changeCount = 0;

public slots:
    void FormShow(QObject* sender);
    void bPressClick(QObject* sender);
    void teNAZEVChange(QObject* sender);
    // The sex choice of a person: "M" for the first item, "Ž" for any other, null for none.
    QVariant cbSEXGetDBValue(QObject* sender, const QStringList& items, int itemIndex);
    int cbSEXSetDBValue(QObject* sender, const QStringList& items, int itemIndex, const QVariant& value);
    QVariant tcbAGREEGetDBValue(QObject* sender, int state);
    // Notes the sender's name in `raised`, for the event wiring tests.
    void Record(QObject* sender);
    // Records the sender and sends the focus back to teA, as a failing exit check does.
    void RecordAndRefocus(QObject* sender);

public:
    QStringList raised;
};

class TCheckForm : public TDotarixForm {
    Q_OBJECT
public:
    explicit TCheckForm(QWidget* owner = nullptr)
        : TDotarixForm(owner)
    {
    }
};

// A dialog of one goal of an activity; a new goal has no activity yet.
class TGOALDetail : public TDotarixDetail {
    Q_OBJECT
public:
    explicit TGOALDetail(QWidget* owner = nullptr)
        : TDotarixDetail(owner)
    {
    }
    void LoadData() override;
    bool SaveData() override;
};

// A dialog of an activity with its goals as child records.
class TACTIVITYDetail : public TDotarixDetail {
    Q_OBJECT
public:
    explicit TACTIVITYDetail(QWidget* owner = nullptr);
    void LoadData() override;
    bool SaveData() override;

    TNaxDBGrid* tdbgGOAL = nullptr;
    TNaxEdit* teNAZEV() const { return Component<TNaxEdit>(QStringLiteral("teNAZEV")); }

public slots:
    void FormShow(QObject* sender) override;
    void GOAL_NEWClick(QObject* sender);
    void GOAL_DELETEClick(QObject* sender);

protected:
    void FormClose(TCloseAction& action) override;

private:
    void RefreshGoals();
};

} // namespace dotarix
