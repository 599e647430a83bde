// One keystroke in a source amount of the financing page (the whole page is recomputed),
// against setting as many numeric edits' values directly as the page has financing edits.

#include "content/MainForm.h"
#include "controls/ControlSettings.h"
#include "controls/NaxNumEdit.h"
#include "document/AppState.h"
#include "forms/FormShell.h"
#include "programme/ProgrammeConfigurationLoader.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTabWidget>

#include <memory>

namespace dotarix {
namespace {

// SROP shows every group of the financing page: public, private, other, the applicant's own
// money and the costs.
std::unique_ptr<TMainForm> FinancingForm()
{
    // Builds the SROP application form in New mode, sizes and shows it, and opens the
    // FINANCIAL_FUNDS page. It then gives six source amounts the value 12345.67, so the keystroke
    // benchmark edits an amount that already has digits.
    AppState::Reset();
    ControlSettings::Instance().Reset();
    FormShell() = FormShellHooks();
    AppState& state = AppState::Instance();
    state.Configuration()
        = LoadProgrammeConfiguration(QStringLiteral(DOTARIX_INSTALL_TREE "/srop/SROP.opini"),
            [&state](const QString& windowDefs) { state.WindowDefinitionList().LoadFromFile(windowDefs); });
    state.StaticDataList().LoadFromFile(state.Configuration().StaticDataPath);
    state.DocumentDataList().LoadFromFile(QStringLiteral(DOTARIX_INSTALL_TREE "/defs/AppData.dsl"));
    std::unique_ptr<TMainForm> form(TDotarixForm::Create<TMainForm>(nullptr, -1, OpenMode::New));
    form->resize(1000, 640);
    form->show();
    form->PageControl()->setCurrentWidget(form->Component<QWidget>(QStringLiteral("FINANCIAL_FUNDS")));
    for (const char* name : { "FIF_EU_CONTRIBUTION", "FIF_SB_PUBLIC", "FIF_PRIVATE_APPLICANT",
             "FIF_EIB_FUNDS", "FIF_APPLICANT_FUNDS", "FIF_DISCLAIMED_COSTS" })
        form->SetEditValue(QLatin1String(name), 12345.67);
    return form;
}

// Searches the whole form recursively and keeps every numeric edit whose object name starts with
// FIF_. Both benchmarks use this count.
QList<TNaxNumEdit*> FinancingEdits(const TMainForm& form)
{
    QList<TNaxNumEdit*> edits;
    for (TNaxNumEdit* edit : form.findChildren<TNaxNumEdit*>()) {
        if (edit->objectName().startsWith(QLatin1String("FIF_")))
            edits.append(edit);
    }
    return edits;
}

// sendEvent delivers the press and the release synchronously. All the handling, including whatever
// the page recomputes, finishes before the call returns, so the timed loop includes it.
void SendKey(QWidget* target, int key, const QString& text)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &release);
}

void BM_KeystrokeInASourceAmount(benchmark::State& state)
{
    std::unique_ptr<TMainForm> form = FinancingForm();
    auto* amount = form->Component<TNaxNumEdit>(QStringLiteral("FIF_PRIVATE_APPLICANT"));
    amount->setFocus();
    // Position 2 lies inside the integer part of 12345.67, so the typed digit changes the amount's
    // magnitude.
    amount->setCursorPosition(2);
    bool digit = true;
    // Backspace removes the digit typed on the previous iteration, because the cursor has moved
    // past it. The amount therefore returns to its starting value every two iterations and never
    // grows.
    for (auto _ : state) {
        // A digit in the integer part, then its deletion: every keystroke changes the amount.
        if (digit)
            SendKey(amount, Qt::Key_5, QStringLiteral("5"));
        else
            SendKey(amount, Qt::Key_Backspace, QString());
        digit = !digit;
    }
    state.counters["edits"] = double(FinancingEdits(*form).size());
}

// Makes as many plain numeric edits as the page has FIF_ edits. They sit on the same page but are
// bound to no field, so setting them involves nothing but the edit itself.
void BM_SetAsManyEditsDirectly(benchmark::State& state)
{
    std::unique_ptr<TMainForm> form = FinancingForm();
    auto* page = form->Component<QWidget>(QStringLiteral("FINANCIAL_FUNDS"));
    const qsizetype count = FinancingEdits(*form).size();
    QList<TNaxNumEdit*> plain;
    for (qsizetype i = 0; i < count; ++i) {
        auto* edit = new TNaxNumEdit(page);
        edit->SetDecimals(2);
        plain.append(edit);
    }
    double value = 1;
    for (auto _ : state) {
        // Alternates 2 and 1 so that every iteration really changes the value. The first iteration
        // sets 24691.34, the next 12345.67.
        value = value == 1 ? 2 : 1;
        for (TNaxNumEdit* edit : plain)
            edit->SetValue(value * 12345.67);
    }
    state.counters["edits"] = double(count);
}

BENCHMARK(BM_KeystrokeInASourceAmount)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_SetAsManyEditsDirectly)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

} // namespace
} // namespace dotarix
