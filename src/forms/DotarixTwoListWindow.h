#pragma once

#include "forms/TwoListWindow.h"

namespace dotarix {

// The places of realisation (PROJECT_NUTS) from the territorial code list NUTS, pruned to
// what the running programme offers, sorted by name at every show.
class TDotarixTwoListWindow : public TwoListWindow {
    Q_OBJECT
public:
    // An empty caption gives "Výběr míst realizace".
    explicit TDotarixTwoListWindow(QWidget* owner, const QString& caption = QString());

protected:
    QVector<bool> OfferedRows() const override;
    void AfterShowLists() override;
};

// The municipalities of the micro-region (MICROREGION_TOWN): every unit of NUTS with a
// municipality's code.
class TMicroregion : public TwoListWindow {
    Q_OBJECT
public:
    explicit TMicroregion(QWidget* owner);
};

} // namespace dotarix
