/*
 * Moves values between the form's data controls and the document's tables, driven by the
 * extended-property lines each control carries. LoadControl reads the named field of the named
 * table into the control, after filtering the table to a selector row when the control names one.
 * SaveControl writes the value back: it edits the current row, or inserts one into an empty table
 * only when the control holds a value, and then posts the row or cancels it. For address controls,
 * kAddressParts maps property names to table fields. Loading copies the row's parts into the
 * control's lines, saving writes them back, and ShowAddressParts pushes them to sibling controls
 * bound to the same row.
 */
#include "forms/FieldBinding.h"

#include "controls/NaxContracts.h"
#include "document/DocumentAccess.h"
#include "engines/dataset/Dataset.h"
#include "forms/DotarixForm.h"
#include "forms/FormControls.h"

#include <QWidget>

namespace dotarix {

namespace {

// One part of an address: the extended property that carries it on the control, the table field
// that stores it, and whether saving passes its text through TextToValue instead of writing the
// text as it is.
struct AddressPart {
    const char* property;
    const char* field;
    bool nullWhenBlank;
};

constexpr AddressPart kAddressParts[] = {
    { "ADDRESS_KRAJ", "KRAJ", false },
    { "ADDRESS_KRAJ_ID", "ID_KRAJ", true },
    { "ADDRESS_OKRES", "NUTS_IV", false },
    { "ADDRESS_OKRES_ID", "ID_NUTS_IV", true },
    { "ADDRESS_OBEC", "TOWN", false },
    { "ADDRESS_OBEC_ID", "ID_TOWN", true },
    { "ADDRESS_STAT_ID", "ID_STATE", true },
    { "ADDRESS_PSC", "PSC", true },
};

// ID_STATE is the only part a table may lack; a missing part of any other name is looked up with
// FieldByName, so its absence is reported.
bool IsOptionalAddressField(const char* field)
{
    return qstrcmp(field, "ID_STATE") == 0;
}

bool IsTrue(const QStringList& lines, const char* name)
{
    // Exact, case-sensitive match: "true" or "Yes" does not count.
    return ExtendedProperty(lines, QLatin1String(name)) == QLatin1String("TRUE");
}

// Filters the table to the selector's row when the control names one.
bool ApplySelector(Dataset& table, const QString& idField, const QString& idValue)
{
    if (idField.isEmpty() || idValue.isEmpty())
        return false;
    // For STATIC_ID_FIELD ID_X and STATIC_ID_VALUE 42 the filter text is ID_X=42; the result tells
    // SaveControl whether to stamp that key on a row it inserts.
    table.SetFilter(idField + QLatin1Char('=') + idValue);
    table.SetFiltered(true);
    return true;
}

QString FieldText(const Field& field)
{
    try {
        // A null field, and a field whose AsString throws Error, both give an empty string, so one
        // unreadable part does not stop the address copy.
        return field.IsNull() ? QString() : field.AsString();
    } catch (const Error&) {
        return QString();
    }
}

} // namespace

void LoadControl(TDotarixForm& form, QWidget* control)
{
    auto* properties = dynamic_cast<INaxExtendedProperties*>(control);
    auto* value = dynamic_cast<INaxDBValue*>(control);
    if (!properties || !value)
        return;
    QStringList lines = properties->GetExtendedProperties();
    if (IsTrue(lines, "ONLY_SAVE"))
        return;
    try {
        const QString tableName = ExtendedProperty(lines, QStringLiteral("DATASET"));
        const QString fieldName = ExtendedProperty(lines, QStringLiteral("FIELD"));
        // A control without both DATASET and FIELD has nothing to load and keeps its value.
        if (tableName.isEmpty() || fieldName.isEmpty())
            return;
        Dataset& table = DocumentTable(tableName);
        ApplySelector(table, ExtendedProperty(lines, QStringLiteral("STATIC_ID_FIELD")),
            ExtendedProperty(lines, QStringLiteral("STATIC_ID_VALUE")));
        const Field* field = table.FieldByName(fieldName);
        // An empty table gives the control an invalid QVariant instead of a field value.
        value->SetDBValue(table.IsEmpty() ? QVariant() : field->Value());

        if (ExtendedProperty(lines, QStringLiteral("FIELD_TYPE")) == QLatin1String("ADDRESS")) {
            for (const AddressPart& part : kAddressParts) {
                const Field* addressField = table.FindField(QLatin1String(part.field));
                if (!addressField && IsOptionalAddressField(part.field))
                    continue;
                if (!addressField)
                    addressField = table.FieldByName(QLatin1String(part.field)); // reports the missing field
                const QString text = table.IsEmpty() ? QString() : FieldText(*addressField);
                SetExtendedProperty(lines, QLatin1String(part.property), text);
            }
            // The parts go back as the whole ExtendedProperties list, which SaveControl and
            // ShowAddressParts read later.
            control->setProperty("ExtendedProperties", lines);
        }
    } catch (const std::exception& error) {
        // Any std::exception, such as a missing table or field, ends this control's load and is
        // logged on the form instead of propagating.
        form.AppendLoadError(ErrorMessage(error));
    }
}

void SaveControl(QWidget* control)
{
    auto* properties = dynamic_cast<INaxExtendedProperties*>(control);
    auto* value = dynamic_cast<INaxDBValue*>(control);
    if (!properties || !value)
        return;
    const QStringList lines = properties->GetExtendedProperties();
    if (IsTrue(lines, "ONLY_LOAD"))
        return;
    const QString tableName = ExtendedProperty(lines, QStringLiteral("DATASET"));
    const QString fieldName = ExtendedProperty(lines, QStringLiteral("FIELD"));
    const QString textFieldName = ExtendedProperty(lines, QStringLiteral("TEXTFIELD"));
    // A save needs DATASET and at least one of FIELD or TEXTFIELD.
    if (tableName.isEmpty() || (fieldName.isEmpty() && textFieldName.isEmpty()))
        return;
    Dataset& table = DocumentTable(tableName);
    const QString idField = ExtendedProperty(lines, QStringLiteral("STATIC_ID_FIELD"));
    const QString idValue = ExtendedProperty(lines, QStringLiteral("STATIC_ID_VALUE"));
    const bool selector = ApplySelector(table, idField, idValue);

    const QVariant dbValue = value->GetDBValue();
    if (table.IsEmpty()) {
        // An empty control never creates a row.
        if (!dbValue.isValid() || dbValue.isNull())
            return;
        table.Insert();
    } else {
        table.Edit();
    }
    try {
        // Only a row inserted here gets the selector key, so that it matches the filter
        // ApplySelector set.
        if (selector && table.State() == DatasetState::Insert)
            table.FieldByName(idField)->SetAsString(idValue);
        if (!fieldName.isEmpty())
            table.FieldByName(fieldName)->SetValue(dbValue);
        if (auto* lookup = qobject_cast<TNaxDBLookupComboBox*>(control); lookup && !textFieldName.isEmpty()) {
            const QString text = lookup->Text();
            // An empty shown text is stored as a null QVariant, not as an empty string.
            table.FieldByName(textFieldName)->SetValue(text.isEmpty() ? QVariant() : QVariant(text));
        }
        if (ExtendedProperty(lines, QStringLiteral("FIELD_TYPE")) == QLatin1String("ADDRESS")) {
            for (const AddressPart& part : kAddressParts) {
                Field* addressField = table.FindField(QLatin1String(part.field));
                if (!addressField && IsOptionalAddressField(part.field))
                    continue;
                if (!addressField)
                    addressField = table.FieldByName(QLatin1String(part.field));
                const QString text = ExtendedProperty(lines, QLatin1String(part.property));
                // Example: a blank ADDRESS_PSC goes through TextToValue, while a blank
                // ADDRESS_OBEC is written as an empty string.
                addressField->SetValue(part.nullWhenBlank ? TextToValue(text) : QVariant(text));
            }
        }
        table.Post();
    } catch (...) {
        // A row half written by a failing control must not be posted by the next move.
        if (table.State() == DatasetState::Edit || table.State() == DatasetState::Insert)
            table.Cancel();
        throw;
    }
}

void ShowAddressParts(TDotarixForm& form, QWidget* addressControl)
{
    auto* source = dynamic_cast<INaxExtendedProperties*>(addressControl);
    if (!source)
        return;
    const QStringList lines = source->GetExtendedProperties();
    if (ExtendedProperty(lines, QStringLiteral("FIELD_TYPE")) != QLatin1String("ADDRESS"))
        return;
    // The parts of the same row; rows not saved yet have no key, and then only the address
    // kind tells the blocks of one dialog apart.
    const auto sameRow = [&lines](const QStringList& other) {
        // All four keys must match, ignoring case; a key that is blank on both controls compares
        // equal.
        for (const char* key : { "DATASET", "STATIC_ID_FIELD", "STATIC_ID_VALUE", "ADDRESS_KIND" })
            if (ExtendedProperty(other, QLatin1String(key))
                    .compare(ExtendedProperty(lines, QLatin1String(key)), Qt::CaseInsensitive)
                != 0)
                return false;
        return true;
    };
    // findChildren walks every descendant widget of the form, not just its direct children.
    for (QWidget* control : form.findChildren<QWidget*>()) {
        auto* properties = dynamic_cast<INaxExtendedProperties*>(control);
        auto* value = dynamic_cast<INaxDBValue*>(control);
        if (control == addressControl || !properties || !value)
            continue;
        const QStringList other = properties->GetExtendedProperties();
        if (!sameRow(other))
            continue;
        const QString fieldName = ExtendedProperty(other, QStringLiteral("FIELD"));
        for (const AddressPart& part : kAddressParts) {
            // A control whose FIELD names an address part, in any letter case, receives that part;
            // controls bound to other fields are left alone.
            if (fieldName.compare(QLatin1String(part.field), Qt::CaseInsensitive) != 0)
                continue;
            const QString text = ExtendedProperty(lines, QLatin1String(part.property));
            value->SetDBValue(part.nullWhenBlank ? TextToValue(text) : QVariant(text));
        }
    }
}

} // namespace dotarix
