#pragma once

#include "forms/DotarixDetail.h"

namespace dotarix {

class Dataset;

// One indicator value of the project. The window code tells the kind offered
// ("OUTINDICATOR" outputs, "RESINDICATOR" results, anything else impacts); the list offers
// the indicators assigned to the programme choice that the project does not use yet.
// The dialog works on the current row of INDICATOR_VALUE, which its opener positions.
class TINDICATOR : public TDotarixDetail {
    Q_OBJECT
public:
    explicit TINDICATOR(QWidget* owner = nullptr);

    void PrepareLookups() override;
    bool SaveData() override;

    // The indicator list of OIN_NAME; null when the definition lacks it.
    Dataset* IndicatorList() const;

public slots:
    void FormShow(QObject* sender) override;
    void dsOIN_NAMEDataChange(QObject* sender);

protected:
    void AfterDefinition() override;
};

} // namespace dotarix
