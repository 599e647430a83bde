#pragma once

#include "forms/DotarixForm.h"

#include <QString>

#include <functional>

namespace dotarix {

// The form classes built from definitions, by class name, so that one can be created from
// its name alone. The program registers each at start-up.
using FormFactory = std::function<TDotarixForm*(QWidget* owner, double key, OpenMode mode)>;

void RegisterFormClass(const QString& className, FormFactory factory);

template <typename Form> void RegisterFormClass(const QString& className)
{
    RegisterFormClass(className, [](QWidget* owner, double key, OpenMode mode) -> TDotarixForm* {
        return TDotarixForm::Create<Form>(owner, key, mode);
    });
}

bool IsFormClassRegistered(const QString& className);
// Creates a registered form with its key and mode; an unknown class fails with
// "Class %s not found". Letter case is ignored.
TDotarixForm* CreateFormByName(const QString& className, QWidget* owner, double key, OpenMode mode);

} // namespace dotarix
