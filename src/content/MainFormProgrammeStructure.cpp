/*
 * Keeps the programme structure lookups (priority, measure and sub-measure, each as a number and a
 * name) in step, and filters the code lists that depend on them. A name handler copies its key to
 * the number control and calls the number handler. The number handler copies the key back to the
 * name, filters the next level's list and clears the levels below. RefreshMeasureDependents
 * filters the measure, sub-measure, aid-area and support-subject lists again and reruns the
 * refreshes that follow the measure. It keeps earlier choices only while they are still offered,
 * and it saves and restores the modified flag so that filtering alone does not mark the document
 * as changed. The sector and sub-sector handlers keep those two lookups consistent.
 */
#include "content/MainForm.h"

#include "controls/NaxContracts.h"
#include "controls/NaxDBLookupComboBox.h"
#include "document/AppState.h"
#include "document/DocumentAccess.h"
#include "engines/dataset/DataSource.h"
#include "engines/dataset/Dataset.h"
#include "engines/dataset/Field.h"
#include "programme/ProgrammeFamilies.h"

#include <QLocale>

#include <algorithm>

namespace dotarix {

namespace {

// Object names of the lookup controls that the handlers read and write.
const QString kPriority = QStringLiteral("PRG_PRIORITY_NUMBER");
const QString kPriorityName = QStringLiteral("PRG_PRIORITY_NAME");
const QString kMeasure = QStringLiteral("PRG_MEASURE_NUMBER");
const QString kMeasureName = QStringLiteral("PRG_MEASURE_NAME");
const QString kSubMeasure = QStringLiteral("PRG_SUB_MEASURE_NUMBER");
const QString kSubMeasureName = QStringLiteral("PRG_SUB_MEASURE_NAME");
const QString kAidArea = QStringLiteral("PRG_FOI");
const QString kSupportSubject = QStringLiteral("tdblcPRJ_PREDMET_PODPORY");
const QString kSector = QStringLiteral("PRJ_SEGMENT");
const QString kSubSector = QStringLiteral("PRJ_SUBSEGMENT");

// An invalid variant and a null one both count as no value.
bool IsNull(const QVariant& value)
{
    return !value.isValid() || value.isNull();
}

// Code lists come from the static data, and a list that is not active is treated as missing.
Dataset* CodeList(const QString& name)
{
    Dataset* list = AppState::Instance().StaticDataList().Find(name);
    return list && list->Active() ? list : nullptr;
}

// The same rule for document tables: one that is not active counts as missing.
Dataset* DocumentList(const QString& name)
{
    Dataset* table = AppState::Instance().DocumentDataList().Find(name);
    return table && table->Active() ? table : nullptr;
}

// A key as filters write it: the number in its shortest form (12, not 12.0).
QString KeyText(const QVariant& key)
{
    // A numeric key is written in the C locale with up to 15 significant digits, so 12.0 becomes
    // "12" and the decimal point is always '.'. A key with no value gives empty text, so callers
    // switch the filter off in that case.
    bool ok = false;
    const double number = key.toDouble(&ok);
    return ok ? QLocale::c().toString(number, 'g', 15) : key.toString();
}

// Sets a code list's filter, switching filtering on only when asked; a list that should
// not be filtered keeps its filter text but shows every row.
void FilterCodeList(const QString& listName, const QString& filter, bool on)
{
    Dataset* list = CodeList(listName);
    if (!list)
        return;
    // Switching off keeps the old filter text and only stops it from applying.
    if (!on) {
        list->SetFiltered(false);
        return;
    }
    list->SetFiltered(false);
    list->SetFilter(filter);
    list->SetFiltered(true);
}

// Whether the list a lookup offers (as now filtered) has a row with the key.
bool ListOffers(const TNaxDBLookupComboBox& lookup, const QVariant& key)
{
    // Returns false when the lookup has no source, its list is not active, or the list lacks the
    // lookup's key field.
    DataSource* source = lookup.ListSource();
    Dataset* list = source ? source->DataSet() : nullptr;
    Field* keyField = list && list->Active() ? list->FindField(lookup.KeyField()) : nullptr;
    if (!keyField)
        return false;
    const int rows = list->RecordCount();
    for (int row = 0; row < rows; ++row) {
        // Rows are read by index, and SameKey decides whether two keys are equal.
        if (TNaxDBLookupComboBox::SameKey(list->RecordValue(row, keyField->Index()), key))
            return true;
    }
    return false;
}

// Marks the rows of a document table whose key the code list (already filtered) offers.
void MarkValidRows(const QString& tableName, const QString& keyName, const QString& listName,
    const QString& listKeyName, const QVariant& measure)
{
    // Marks the rows whose key appears in the list filtered by measure, then shows only those
    // rows. Without a measure every row stays unmarked, so the table shows none.
    Dataset* table = DocumentList(tableName);
    if (!table || !table->FindField(QStringLiteral("TEMP_VALIDITY")))
        return;
    // Every row is first set to false, so a row the list does not offer stays hidden.
    SetFieldInAllRows(*table, QString(), QStringLiteral("TEMP_VALIDITY"), false);
    // Filtering is switched off so the loop below visits every row.
    table->SetFiltered(false);
    Dataset* list = CodeList(listName);
    if (!IsNull(measure) && list) {
        FilterCodeList(listName, QStringLiteral("ID_OPATRENI = ") + KeyText(measure), true);
        Field* key = table->FieldByName(keyName);
        Field* validity = table->FieldByName(QStringLiteral("TEMP_VALIDITY"));
        Field* listKey = list->FieldByName(listKeyName);
        QList<QVariant> offered;
        // The offered keys are collected once, not searched again for each table row.
        for (int row = 0; row < list->RecordCount(); ++row)
            offered.append(list->RecordValue(row, listKey->Index()));
        for (table->First(); !table->Eof(); table->Next()) {
            const QVariant value = key->Value();
            const bool valid = std::any_of(offered.cbegin(), offered.cend(),
                [&value](const QVariant& o) { return TNaxDBLookupComboBox::SameKey(o, value); });
            if (valid) {
                // Only valid rows are edited and posted; the others already hold false.
                table->Edit();
                validity->SetValue(true);
                PostOrCancel(*table);
            }
        }
        table->First();
    }
    // Example: the list offers keys 3 and 5, and the table holds rows 3 and 4, so only row 3 is
    // shown.
    ApplyFilter(*table, QStringLiteral("TEMP_VALIDITY = TRUE"));
}

} // namespace

// Reads a control's database value. A control that is missing, does not offer a database value, or
// holds null gives an invalid variant, which IsNull catches.
QVariant TMainForm::LookupKey(const QString& name) const
{
    auto* value = dynamic_cast<INaxDBValue*>(FindComponent(name));
    if (!value)
        return QVariant();
    const QVariant key = value->GetDBValue();
    return IsNull(key) ? QVariant() : key;
}

// A missing control, or one without a database value, is left alone.
void TMainForm::SetLookupKey(const QString& name, const QVariant& key)
{
    if (auto* value = dynamic_cast<INaxDBValue*>(FindComponent(name)))
        value->SetDBValue(key);
}

namespace {

// True only when the lookup exists and shows some text.
bool ShowsText(const TMainForm& form, const QString& name)
{
    auto* lookup = form.Component<TNaxDBLookupComboBox>(name);
    return lookup && !lookup->Text().isEmpty();
}

// Filters the measure list by the priority. The filter is on only when the priority lookup shows
// text and holds a key; otherwise every measure is offered.
void FilterMeasures(const TMainForm& form)
{
    FilterCodeList(QStringLiteral("OPATRENI"),
        QStringLiteral("ID_PRIORITA = ") + KeyText(form.LookupKey(kPriority)),
        ShowsText(form, kPriority) && !IsNull(form.LookupKey(kPriority)));
}

void FilterSubMeasures(const TMainForm& form)
{
    // Filters the sub-measure list by the measure. The filter is on only when the priority lookup
    // shows text and a measure key is set.
    FilterCodeList(QStringLiteral("PODOPATRENI"),
        QStringLiteral("ID_OPATRENI = ") + KeyText(form.LookupKey(kMeasure)),
        ShowsText(form, kPriority) && !IsNull(form.LookupKey(kMeasure)));
}

// The measure's share of the EU, the state and the regions in the public co-financing,
// copied into the document; null when the measure has no ratio.
void CopyFundingRatio(const QVariant& measure)
{
    // Filters the ratio list by the measure and copies its three percentages into the current row
    // of the funding summary. When no row with a measure is found, the three fields are set to
    // null.
    try {
        Dataset* ratios = CodeList(QStringLiteral("POMER_FIN"));
        Dataset* summary = DocumentList(QStringLiteral("FUNDING_SUMMARY"));
        // A missing list, or a summary with no row, leaves everything as it was.
        if (!ratios || !summary || summary->IsEmpty())
            return;
        FilterCodeList(
            QStringLiteral("POMER_FIN"), QStringLiteral("ID_OPATRENI = ") + KeyText(measure), true);
        ratios->First();
        Field* ratioMeasure = ratios->FindField(QStringLiteral("ID_OPATRENI"));
        const bool found = !ratios->IsEmpty() && ratioMeasure && !IsNull(ratioMeasure->Value());
        summary->Edit();
        for (const char* name : { "PERC_EU", "PERC_SR", "PERC_NRP" }) {
            // Each field is set on its own, so a failure in one does not stop the rest.
            try {
                const QString field = QLatin1String(name);
                summary->FieldByName(field)->SetValue(
                    found ? ratios->FieldByName(field)->Value() : QVariant());
            } catch (const std::exception&) {
                // a field that cannot take the ratio keeps its value; the others still follow
            }
        }
        PostOrCancel(*summary);
    } catch (const std::exception&) {
        // the ratio is a help for the second financing page, not a condition of the choice
    }
}

} // namespace

void TMainForm::PRG_PRIORITY_NAMEClick(QObject*)
{
    // Copies the key to the number control and runs the number handler, so both controls have the
    // same effects.
    SetLookupKey(kPriority, LookupKey(kPriorityName));
    PRG_PRIORITY_NUMBERClick(FindComponent(kPriority));
}

void TMainForm::PRG_PRIORITY_NUMBERClick(QObject*)
{
    SetLookupKey(kPriorityName, LookupKey(kPriority));
    FilterMeasures(*this);
    // A new priority clears every lower level, the support subject included.
    for (const QString& name : { kMeasure, kMeasureName, kSubMeasure, kSubMeasureName, kSupportSubject })
        SetLookupKey(name, QVariant());
    SetEnabledControl(kMeasure, true);
    SetEnabledControl(kMeasureName, true);
}

void TMainForm::PRG_MEASURE_NAMEClick(QObject*)
{
    SetLookupKey(kMeasure, LookupKey(kMeasureName));
    PRG_MEASURE_NUMBERClick(FindComponent(kMeasure));
}

void TMainForm::PRG_MEASURE_NUMBERClick(QObject*)
{
    // A null measure clears the name too, and the sub-measure lists are left as they were.
    const QVariant measure = LookupKey(kMeasure);
    SetLookupKey(kMeasureName, measure);
    if (IsNull(measure))
        return;
    FilterSubMeasures(*this);
    SetLookupKey(kSubMeasure, QVariant());
    SetLookupKey(kSubMeasureName, QVariant());
    Dataset* subMeasures = CodeList(QStringLiteral("PODOPATRENI"));
    // Sub-measure is required and enabled only when the measure's filtered list has rows.
    const bool offered = subMeasures && !subMeasures->IsEmpty();
    for (const QString& name : { kSubMeasure, kSubMeasureName }) {
        SetRequired(name, offered);
        SetEnabledControl(name, offered);
    }
    // The ratio is copied before RefreshMeasureDependents, which goes on to ApplyFundingRatios.
    CopyFundingRatio(measure);
    RefreshMeasureDependents();
}

void TMainForm::PRG_SUB_MEASURE_NAMEClick(QObject*)
{
    SetLookupKey(kSubMeasure, LookupKey(kSubMeasureName));
    RefreshMeasureDependents();
}

void TMainForm::PRG_SUB_MEASURE_NUMBERClick(QObject*)
{
    // Copies the number's key to the name, then refreshes whatever depends on the measure.
    SetLookupKey(kSubMeasureName, LookupKey(kSubMeasure));
    RefreshMeasureDependents();
}

void TMainForm::RefreshMeasureDependents()
{
    // Choices are remembered only for lookups that are shown. The before values are read in every
    // case, for the comparison at the end.
    const QVariant subject = ControlShown(kSupportSubject) ? LookupKey(kSupportSubject) : QVariant();
    const QVariant area = ControlShown(kAidArea) ? LookupKey(kAidArea) : QVariant();
    const QVariant subjectBefore = LookupKey(kSupportSubject);
    const QVariant areaBefore = LookupKey(kAidArea);
    // The lists clear their choice while they are filtered again; only a choice that is
    // really lost changes the document.
    const bool modifiedBefore = Modified();
    // Each list is filtered again only when its parent key is set.
    if (!IsNull(LookupKey(kPriority)))
        FilterMeasures(*this);
    if (!IsNull(LookupKey(kMeasure)))
        FilterSubMeasures(*this);

    FilterAidAreas();
    FilterSupportSubjects();
    // Filtering clears the aid area and the support subject, so the flag from before is put back.
    SetModified(modifiedBefore);
    // The attachments, indicators and periods of the measure follow it.
    RefreshRequiredAttachments();
    RefreshIndicatorValidity();
    RefreshPeriodCosts(true);
    RefreshActivityValidity();
    ApplyFundingRatios();
    RefreshActivityAimValidity();
    // The flag after these steps counts as the real state, because the steps may change the
    // document themselves.
    const bool modifiedBySteps = Modified();

    // A choice survives a change of measure exactly when it is still offered.
    for (const auto& [name, kept] :
        { std::pair { kSupportSubject, subject }, std::pair { kAidArea, area } }) {
        auto* lookup = Component<TNaxDBLookupComboBox>(name);
        if (!lookup || !ControlShown(name))
            continue;
        // Example: subject 7 was chosen and the new list still offers 7, so 7 is set again;
        // otherwise the lookup is cleared.
        SetLookupKey(name, !IsNull(kept) && ListOffers(*lookup, kept) ? kept : QVariant());
    }
    // When both choices end as they began, the flag from the steps is put back, so setting them
    // again does not count as a change. A lost choice keeps the change flag.
    if (TNaxDBLookupComboBox::SameKey(LookupKey(kSupportSubject), subjectBefore)
        && TNaxDBLookupComboBox::SameKey(LookupKey(kAidArea), areaBefore))
        SetModified(modifiedBySteps);
}

// Clears the aid area and limits its list to the measure, plus either the chosen sub-measure or
// rows without one. Example: measure 4 and sub-measure 9 give "(ID_OPATRENI = 4) AND
// (ID_PODOPATRENI = 9)".
void TMainForm::FilterAidAreas()
{
    const QVariant measure = LookupKey(kMeasure);
    if (IsNull(measure))
        return;
    SetLookupKey(kAidArea, QVariant());
    const QVariant subMeasure = LookupKey(kSubMeasure);
    FilterCodeList(QStringLiteral("OBLASTI_POMOCI"),
        QStringLiteral("(ID_OPATRENI = ") + KeyText(measure) + QStringLiteral(") AND ")
            + (IsNull(subMeasure)
                    ? QStringLiteral("(ID_PODOPATRENI IS NULL )")
                    : QStringLiteral("(ID_PODOPATRENI = ") + KeyText(subMeasure) + QStringLiteral(")")),
        true);
}

void TMainForm::FilterSupportSubjects()
{
    const QVariant measure = LookupKey(kMeasure);
    if (IsNull(measure))
        return;
    try {
        // Clears the subject before its list changes. Example: measure 4 and sub-measure 9 give
        // "(ID_OPATRENI = 4)OR (ID_PODOPATRENI = 9)", while without a sub-measure only the
        // measure's rows that have no sub-measure remain.
        SetLookupKey(kSupportSubject, QVariant());
        const QVariant subMeasure = LookupKey(kSubMeasure);
        // Aid areas narrow to the sub-measure; subjects of support widen by it.
        FilterCodeList(QStringLiteral("PREDMET_PODPORY"),
            QStringLiteral("(ID_OPATRENI = ") + KeyText(measure) + QStringLiteral(")")
                + (IsNull(subMeasure) ? QStringLiteral("AND (ID_PODOPATRENI IS NULL )")
                                      : QStringLiteral("OR (ID_PODOPATRENI = ") + KeyText(subMeasure)
                            + QStringLiteral(")")),
            true);
    } catch (const std::exception&) {
        // the list stays as it was
    }
}

void TMainForm::RefreshActivityValidity()
{
    const QVariant measure = LookupKey(kMeasure);
    // Activities and goal groups are checked against their own code lists for the same measure.
    MarkValidRows(QStringLiteral("PRJ_DSC_ACTIVITIES"), QStringLiteral("ID_PRJ_DSC_ACTIVITIES"),
        QStringLiteral("CINNOSTI"), QStringLiteral("ID_CINNOSTI"), measure);
    MarkValidRows(QStringLiteral("PRJ_DSC_GOAL_GROUPS"), QStringLiteral("ID_PRJ_DSC_GOAL_GROUPS"),
        QStringLiteral("CILOVE_SKUPINY"), QStringLiteral("ID_CILOVE_SKUPINY"), measure);
}

void TMainForm::RefreshActivityAimValidity()
{
    try {
        // Aims are valid when their own ID_OPATRENI equals the measure; without a measure no aim
        // is shown. The aim code list is filtered to the same measure.
        Dataset* aims = DocumentList(QStringLiteral("ACTIVITY_AIM"));
        if (!aims || !aims->FindField(QStringLiteral("TEMP_VALIDITY")))
            return;
        SetFieldInAllRows(*aims, QString(), QStringLiteral("TEMP_VALIDITY"), false);
        aims->SetFiltered(false);
        const QVariant measure = LookupKey(kMeasure);
        if (!IsNull(measure)) {
            FilterCodeList(QStringLiteral("ZAMERENI_AKTIVIT"),
                QStringLiteral("ID_OPATRENI = ") + KeyText(measure), true);
            SetFieldInAllRows(*aims, QStringLiteral("ID_OPATRENI = ") + KeyText(measure),
                QStringLiteral("TEMP_VALIDITY"), true);
        }
        ApplyFilter(*aims, QStringLiteral("TEMP_VALIDITY = TRUE"));
    } catch (const std::exception&) {
        // the aims keep the validity they had
    }
}

void TMainForm::PRJ_SEGMENTClick(QObject*)
{
    // Does nothing while the sub-sector lookup is hidden. A null sector clears the sector and
    // offers every sub-sector; otherwise only the sector's sub-sectors are offered. The sub-sector
    // is always cleared.
    if (!ControlShown(kSubSector))
        return;
    const QVariant sector = LookupKey(kSector);
    if (IsNull(sector)) {
        SetLookupKey(kSector, QVariant());
        FilterCodeList(QStringLiteral("PODSEKTORY"), QString(), false);
    } else {
        FilterCodeList(QStringLiteral("PODSEKTORY"), QStringLiteral("ID_SEKTORY = ") + KeyText(sector), true);
    }
    SetLookupKey(kSubSector, QVariant());
}

void TMainForm::PRJ_SUBSEGMENTClick(QObject*)
{
    const QVariant subSector = LookupKey(kSubSector);
    Dataset* subSectors = CodeList(QStringLiteral("PODSEKTORY"));
    if (IsNull(subSector) || !subSectors)
        return;
    // Finds the sector that owns the chosen sub-sector. A value that does not convert to an
    // integer leaves the sector null.
    const QVariant sector
        = subSectors->Lookup(QStringLiteral("ID_PODSEKTORY"), subSector, QStringLiteral("ID_SEKTORY"));
    bool ok = false;
    const int key = sector.toInt(&ok);
    SetLookupKey(kSector, ok ? QVariant(key) : QVariant());
}

void TMainForm::AfterLoadProgrammeStructure()
{
    // Monitoring, or a hidden sector or sub-sector lookup, stops after the measure refresh.
    RefreshMeasureDependents();
    if (IsMonitoring(Config()) || !ControlShown(kSector) || !ControlShown(kSubSector))
        return;
    // The sub-sector list starts unfiltered, so the loaded sub-sector is offered and names
    // its sector.
    const QVariant subSector = LookupKey(kSubSector);
    FilterCodeList(QStringLiteral("PODSEKTORY"), QString(), false);
    // With the list unfiltered, the handler can find the sector of the loaded sub-sector.
    PRJ_SUBSEGMENTClick(FindComponent(kSubSector));
    if (!IsNull(subSector)) {
        if (Dataset* subSectors = CodeList(QStringLiteral("PODSEKTORY"))) {
            // The sector is then set again with the value the list returns, without the integer
            // conversion; a null result clears it.
            const QVariant sector = subSectors->Lookup(
                QStringLiteral("ID_PODSEKTORY"), subSector, QStringLiteral("ID_SEKTORY"));
            SetLookupKey(kSector, IsNull(sector) ? QVariant() : sector);
        }
    }
}

} // namespace dotarix
