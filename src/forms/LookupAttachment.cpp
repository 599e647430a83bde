/*
 * Binds a control to its list data, read from the control's extended property lines. A lookup
 * combo box gets a DataSource over a static or document dataset, which is used as is, copied, or
 * copied and filtered. A grid gets a DataSource over a document table. Each DataSource and each
 * copy is created with the form as parent, so they live as long as the form.
 */
#include "forms/LookupAttachment.h"

#include "controls/NaxContracts.h"
#include "document/AppState.h"
#include "engines/dataset/DataSource.h"
#include "engines/dataset/Dataset.h"
#include "forms/DotarixForm.h"
#include "forms/FormControls.h"

#include <QWidget>

namespace dotarix {

namespace {

// The comparison is case-sensitive, so only a value reading exactly TRUE counts.
bool IsTrue(const QStringList& lines, const char* name)
{
    return ExtendedProperty(lines, QLatin1String(name)) == QLatin1String("TRUE");
}

// Every #OPName#, in any letter case, becomes the configured OPName in single quotes: with OPName
// ABC, "KOD = #opname#" becomes "KOD = 'ABC'". The filter is taken by value, so the caller's text
// is untouched.
QString ReplaceProgrammeCode(QString filter)
{
    const QString code = QLatin1Char('\'') + AppState::Instance().Configuration().OPName + QLatin1Char('\'');
    return filter.replace(QLatin1String("#OPName#"), code, Qt::CaseInsensitive);
}

// A null source throws. Otherwise the copy is loaded from the source's packet, so filtering it
// leaves the shared source as it is.
Dataset* SnapshotOf(TDotarixForm& form, Dataset* source, const QString& sourceName)
{
    if (!source)
        throw Error(QStringLiteral("Tabulka %1 pro výběrový seznam neexistuje.").arg(sourceName));
    auto* copy = new Dataset(&form);
    copy->LoadFromPacket(source->SaveToPacket());
    return copy;
}

void AttachList(TDotarixForm& form, TNaxDBLookupComboBox* control, const QStringList& lines)
{
    const QString sourceName = ExtendedProperty(lines, QStringLiteral("STATICDATA"));
    const QString listField = ExtendedProperty(lines, QStringLiteral("STATICCOLUMN"));
    const QString keyField = ExtendedProperty(lines, QStringLiteral("STATICID"));
    AppState& state = AppState::Instance();
    Dataset* source = IsTrue(lines, "STATICDATAFROMDOTARIXDATA") ? state.DocumentDataList().Find(sourceName)
                                                                 : state.StaticDataList().Find(sourceName);

    auto* dataSource = new DataSource(&form);
    dataSource->setObjectName(
        sourceName + QLatin1String("__") + control->objectName() + QLatin1String("DataSource"));

    Dataset* attached = nullptr;
    const QString filter = ExtendedProperty(lines, QStringLiteral("STATICDATAFILTER"));
    // STATICDATACOPY wins over a filter: the copy then stays unfiltered and STATICDATAFILTER is
    // ignored.
    if (IsTrue(lines, "STATICDATACOPY")) {
        attached = SnapshotOf(form, source, sourceName);
        attached->SetFiltered(false);
    } else if (!filter.isEmpty()) {
        attached = SnapshotOf(form, source, sourceName);
        attached->SetFilter(ReplaceProgrammeCode(filter));
        attached->SetFiltered(true);
        attached->First();
    } else {
        // Without a copy or a filter the control shares the source itself, which is null when Find
        // found nothing.
        attached = source;
    }
    if (attached && !keyField.isEmpty() && attached->Active())
        attached->FieldByName(keyField); // a wrong key field fails the construction
    dataSource->SetDataSet(attached);
    control->SetKeyField(keyField);
    control->SetListField(listField);
    control->SetListSource(dataSource);

    // Takes the key of the current record. For a filtered copy that is the first matching record,
    // since First ran above.
    if (IsTrue(lines, "SELECT_FIRST_VALUE") && attached && attached->Active() && !attached->IsEmpty())
        control->SetKeyValue(attached->FieldByName(keyField)->Value());
}

} // namespace

void AttachLookup(TDotarixForm& form, QWidget* control)
{
    auto* properties = dynamic_cast<INaxExtendedProperties*>(control);
    if (!properties)
        return;
    const QStringList lines = properties->GetExtendedProperties();
    // A lookup combo box is never also treated as a grid, and one without STATICDATA is left
    // unbound.
    if (auto* lookup = qobject_cast<TNaxDBLookupComboBox*>(control)) {
        if (!ExtendedProperty(lines, QStringLiteral("STATICDATA")).isEmpty())
            AttachList(form, lookup, lines);
        return;
    }
    if (auto* grid = qobject_cast<TNaxCustomDBGrid*>(control)) {
        const QString tableName = ExtendedProperty(lines, QStringLiteral("DATASET"));
        if (tableName.isEmpty())
            return;
        auto* dataSource = new DataSource(&form);
        dataSource->SetDataSet(AppState::Instance().DocumentDataList().Find(tableName));
        grid->SetDataSource(dataSource);
    }
}

} // namespace dotarix
