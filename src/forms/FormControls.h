#pragma once

// The choice, lookup and grid controls the form engine creates and drives. Where the
// control library provides a class it is used; otherwise a plain widget with the same
// contracts stands in, so forms can be built and bound meanwhile.

#if __has_include("controls/NaxCheckBox.h")
#include "controls/NaxCheckBox.h"
#define DOTARIX_FORMS_LIBRARY_CHECKBOX 1
#endif
#if __has_include("controls/Nax2ComboBox.h")
#include "controls/Nax2ComboBox.h"
#define DOTARIX_FORMS_LIBRARY_COMBOBOX 1
#endif
#if __has_include("controls/NaxDBLookupComboBox.h")
#include "controls/NaxDBLookupComboBox.h"
#define DOTARIX_FORMS_LIBRARY_LOOKUP 1
#endif
#if __has_include("controls/NaxDBGrid.h")
#include "controls/NaxDBGrid.h"
#define DOTARIX_FORMS_LIBRARY_GRID 1
#endif
#if __has_include("controls/NaxCheckBoxGrid.h")
#include "controls/NaxCheckBoxGrid.h"
#define DOTARIX_FORMS_LIBRARY_CHECKBOXGRID 1
#endif

#include "forms/StandInControls.h"

#include <QVariant>

namespace dotarix {

class DataSource;

#ifndef DOTARIX_FORMS_LIBRARY_CHECKBOX
using TNaxCheckBox = StandInCheckBox;
#endif
#ifndef DOTARIX_FORMS_LIBRARY_COMBOBOX
using TNax2ComboBox = StandInComboBox;
#endif
#ifndef DOTARIX_FORMS_LIBRARY_LOOKUP
using TNaxDBLookupComboBox = StandInLookupComboBox;
#endif
#ifndef DOTARIX_FORMS_LIBRARY_GRID
using TNaxDBGrid = StandInDBGrid;
using TNaxCustomDBGrid = StandInDBGrid;
#endif
#ifndef DOTARIX_FORMS_LIBRARY_CHECKBOXGRID
using TNaxCheckBoxGrid = StandInCheckBoxGrid;
#endif

struct GridColumn {
    QString fieldName;
    QString title;
    int width = 64;
    bool visible = true;
    Qt::Alignment alignment = Qt::AlignLeft;
};

bool IsLookupComboBox(const QObject* control);
bool IsDBGrid(const QObject* control);
void SetLookupListSource(QWidget* lookup, DataSource* source, const QString& keyField, const QString& listField);
DataSource* LookupListSource(const QWidget* lookup);
void SetLookupKeyValue(QWidget* lookup, const QVariant& key);
QVariant LookupKeyValue(const QWidget* lookup);
// The text of the chosen list row as the control shows it.
QString LookupText(const QWidget* lookup);
void SetGridDataSource(QWidget* grid, DataSource* source);
DataSource* GridDataSource(const QWidget* grid);
void SetGridColumns(QWidget* grid, const QList<GridColumn>& columns);

} // namespace dotarix
