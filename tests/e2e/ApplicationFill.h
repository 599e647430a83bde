#pragma once

// What the end-to-end flows of OPRLZ-GP share: reading the records of a decrypted export, and
// filling what the data check of the final save asks of an application.

#include "content/MainForm.h"
#include "controls/NaxCheckBox.h"
#include "controls/NaxContracts.h"
#include "controls/NaxDBLookupComboBox.h"
#include "document/AppState.h"
#include "document/DocumentAccess.h"
#include "engines/dataset/DataSource.h"
#include "engines/dataset/Dataset.h"
#include "engines/dataset/Field.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLineEdit>
#include <QMap>
#include <QTabWidget>
#include <QXmlStreamReader>

namespace dotarix::test {

// The records of a decrypted export per table: for each, its elements by name.
inline QMap<QString, QList<QMap<QString, QString>>> ExportRecords(const QString& xml)
{
    QMap<QString, QList<QMap<QString, QString>>> records;
    QXmlStreamReader reader(xml);
    int depth = 0;
    QString table;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            ++depth;
            if (depth == 3) {
                table = reader.name().toString();
                records[table].append(QMap<QString, QString>());
            } else if (depth == 4) {
                records[table].last().insert(reader.name().toString(), reader.readElementText());
                --depth;
            }
        } else if (reader.isEndElement()) {
            --depth;
        }
    }
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    return records;
}

// The user picks a row of a lookup's list, as a click does.
inline void PickRow(TNaxDBLookupComboBox& lookup, int row)
{
    lookup.setCurrentIndex(row);
    emit lookup.activated(row);
}

// Picks on the programme page the first priority and measure whose indicators include every
// kind, and enters one indicator of each kind from that measure's list with a planned value.
inline void FillIndicators(TMainForm& form)
{
    Dataset* indicators = AppState::Instance().StaticDataList().Find(QStringLiteral("UKAZATEL"));
    ASSERT_NE(indicators, nullptr);
    const auto offered = [&form, indicators] {
        form.RefreshIndicatorValidity(); // narrows the list to the chosen measure
        QMap<int, QVariant> firstOfKind;
        for (indicators->First(); indicators->Active() && !indicators->Eof(); indicators->Next()) {
            const int kind = indicators->FieldByName(QStringLiteral("ID_TYP_UKAZATELE"))->AsInteger();
            if (kind >= 1 && kind <= 3 && !firstOfKind.contains(kind))
                firstOfKind.insert(kind, indicators->FieldByName(QStringLiteral("ID_UKAZATEL"))->Value());
        }
        return firstOfKind;
    };
    auto* priority
        = qobject_cast<TNaxDBLookupComboBox*>(form.FindComponent(QStringLiteral("PRG_PRIORITY_NUMBER")));
    auto* measure
        = qobject_cast<TNaxDBLookupComboBox*>(form.FindComponent(QStringLiteral("PRG_MEASURE_NUMBER")));
    ASSERT_NE(measure, nullptr);
    QMap<int, QVariant> chosen;
    const int priorities = priority ? priority->ListSource()->DataSet()->RecordCount() : 1;
    for (int p = 0; p < priorities && chosen.size() < 3; ++p) {
        if (priority)
            PickRow(*priority, p);
        const int measures = measure->ListSource()->DataSet()->RecordCount();
        for (int m = 0; m < measures && chosen.size() < 3; ++m) {
            PickRow(*measure, m);
            chosen = offered();
        }
    }
    ASSERT_EQ(chosen.size(), 3);
    for (const QVariant& indicator : chosen) {
        AppendWithNextKey(QStringLiteral("INDICATOR_VALUE"), QStringLiteral("ID_INDICATOR_VALUE"), -1, 0);
        SetDocumentValue(QStringLiteral("INDICATOR_VALUE.ID_INDICATOR"), indicator);
        SetDocumentValue(QStringLiteral("INDICATOR_VALUE.PLANNED_VALUE"), 10);
        SetDocumentValue(QStringLiteral("INDICATOR_VALUE.TEMP_VALIDITY"), true);
    }
    form.RefreshIndicatorValidity();
}

// Enters the first activity and the first goal group that the chosen measure offers, as the
// two-list windows do: rows of another measure would not count.
inline void EnterActivityAndGoalGroup(TMainForm& form)
{
    form.RefreshActivityValidity(); // narrows both lists to the chosen measure
    const struct {
        const char* table;
        const char* list;
        const char* listKey;
    } kinds[] = { { "PRJ_DSC_ACTIVITIES", "CINNOSTI", "ID_CINNOSTI" },
        { "PRJ_DSC_GOAL_GROUPS", "CILOVE_SKUPINY", "ID_CILOVE_SKUPINY" } };
    for (const auto& kind : kinds) {
        Dataset* list = AppState::Instance().StaticDataList().Find(QLatin1String(kind.list));
        ASSERT_NE(list, nullptr) << kind.list;
        list->First();
        ASSERT_FALSE(list->Eof()) << "the measure offers no " << kind.list;
        const QVariant offered = list->FieldByName(QLatin1String(kind.listKey))->Value();
        Dataset& rows = DocumentTable(QLatin1String(kind.table));
        rows.SetFiltered(false);
        rows.Append();
        rows.FieldByName(QStringLiteral("ID_") + QLatin1String(kind.table))->SetValue(offered);
        rows.Post();
    }
    form.RefreshActivityValidity();
}

// What the data check of the final save asks of an application of this programme beyond
// its name, applicant, main contact and programme page: the whole seat address, the
// applicant's surname for its legal form, a statutory representative and a contact at the
// seat, a key activity with a ticked month (unless the test enters its own), a place and one
// option of each group. The activity and goal group follow the measure (EnterActivityAndGoalGroup).
inline void FillWhatTheCheckAsksBesideTheProgramme(TMainForm& form, bool withKeyActivity = true)
{
    form.PageControl()->setCurrentWidget(form.Component<QWidget>(QStringLiteral("APPLICANT")));
    QCoreApplication::processEvents();
    form.Component<QLineEdit>(QStringLiteral("APL_BUILDING_NAME"))->setText(QStringLiteral("1"));
    if (auto* seat = form.Component<QLineEdit>(QStringLiteral("eADDRESS_APL"))) {
        QStringList lines = seat->property("ExtendedProperties").toStringList();
        SetExtendedProperty(lines, QStringLiteral("ADDRESS_KRAJ"), QStringLiteral("Jihočeský"));
        SetExtendedProperty(lines, QStringLiteral("ADDRESS_OKRES"), QStringLiteral("Tábor"));
        SetExtendedProperty(lines, QStringLiteral("ADDRESS_OBEC"), QStringLiteral("Lhota"));
        SetExtendedProperty(lines, QStringLiteral("ADDRESS_PSC"), QStringLiteral("39001"));
        seat->setProperty("ExtendedProperties", lines);
        seat->setText(QStringLiteral("Lhota"));
    }
    SetDocumentValue(QStringLiteral("SUBJECT.SURNAME"), QStringLiteral("Starosta"));
    AppendWithNextKey(QStringLiteral("ADDRESS"), QStringLiteral("ID_ADDRESS"), -1, 10);
    SetDocumentValue(QStringLiteral("ADDRESS.ID_SUBJECT"), 1);
    SetDocumentValue(QStringLiteral("ADDRESS.TYPE"), QStringLiteral("S"));
    AppendWithNextKey(QStringLiteral("PERSONS"), QStringLiteral("ID_PERSON"), -1, 0);
    SetDocumentValue(QStringLiteral("PERSONS.ID_ADDRESS"), 1);
    SetDocumentValue(QStringLiteral("PERSONS.SURNAME"), QStringLiteral("Dvořák"));
    if (withKeyActivity) {
        const double activity
            = AppendWithNextKey(QStringLiteral("KEY_ACTIVITY"), QStringLiteral("ID_KEY_ACTIVITY"), -1, 0);
        SetDocumentValue(QStringLiteral("KEY_ACTIVITY.NAME"), QStringLiteral("Školení"));
        AppendWithNextKey(
            QStringLiteral("KEY_ACTIVITY_TIMETABLE"), QStringLiteral("ID_KEY_ACTIVITY_TIMETABLE"), -1, 0);
        SetDocumentValue(QStringLiteral("KEY_ACTIVITY_TIMETABLE.ID_KEY_ACTIVITY"), activity);
        SetDocumentValue(QStringLiteral("KEY_ACTIVITY_TIMETABLE.YEAR"), 1);
        SetDocumentValue(QStringLiteral("KEY_ACTIVITY_TIMETABLE.I"), QStringLiteral("A"));
    }
    AppendWithNextKey(QStringLiteral("PROJECT_NUTS"), QStringLiteral("ID_NUTS"), -1, 0);
    SetDocumentValue(QStringLiteral("PROJECT_NUTS.TEMP_NUTS_LEVEL"), QStringLiteral("Obec"));
    for (const char* box : { "EQG_NEUTRAL_IMPACT", "EQL_NEUTRAL_IMPACT", "INS_NEUTRAL_IMPACT",
             "LOI_NEUTRAL_IMPACT", "DEFENSIBLE_PROGRESS_NEUTRAL" }) {
        if (auto* check = form.Component<TNaxCheckBox>(QLatin1String(box)))
            check->SetChecked(true);
    }
}

// All of the above, and on the programme page a measure with an indicator of each kind, an
// activity and a goal group.
inline void FillWhatTheCheckAsks(TMainForm& form, bool withKeyActivity = true)
{
    FillWhatTheCheckAsksBesideTheProgramme(form, withKeyActivity);
    FillIndicators(form);
    EnterActivityAndGoalGroup(form);
}

} // namespace dotarix::test
