#pragma once

#include "forms/DotarixDetail.h"

namespace dotarix {

// One micro-region of the project's list (MICROREGIONS), chosen from the code list
// MIKROREGION; the list offers only micro-regions not chosen yet.
class TMICROREGION33 : public TDotarixDetail {
    Q_OBJECT
public:
    explicit TMICROREGION33(QWidget* owner = nullptr);

    bool SaveData() override;

public slots:
    void FormShow(QObject* sender) override;
};

} // namespace dotarix
