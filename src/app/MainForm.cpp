#include "app/MainForm.h"

#include "store/AppState.h"

#include <QTabWidget>

namespace dotarix {

TMainForm::TMainForm(QWidget* owner)
    : TDotarixForm(owner)
{
}

QTabWidget* TMainForm::PageControl() const
{
    return Component<QTabWidget>(QStringLiteral("pcGroups"));
}

void TMainForm::RefreshActivePage() { }

bool TMainForm::DotarixFormCloseQuery(QObject*)
{
    return AppState::Instance().Closing;
}

bool TMainForm::CloseQuery()
{
    return DotarixFormCloseQuery(this);
}

} // namespace dotarix
