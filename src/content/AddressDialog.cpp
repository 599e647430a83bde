/*
 * A modal dialog that edits an address kept in a line edit's "ExtendedProperties" lines. The
 * address holds state, region, district and municipality keys from code lists, their texts and the
 * post code. Prepare reads these parts from the target edit, fills and selects the combo boxes and
 * sets the domestic or foreign mode. Choosing a unit cascades through code prefixes, five
 * characters for a region and six for a district, to narrow the lower lists and select the higher
 * ones. The filling_ flag stops the handlers while boxes are filled in code. Accept checks
 * required parts and writes them back, ShowAddressDialog runs the dialog for a form, and
 * PresetAddressState sets a state key without showing it.
 */
#include "content/AddressDialog.h"

#include "controls/NaxContracts.h"
#include "document/AppState.h"
#include "document/DocumentCountries.h"
#include "engines/dataset/CzechCollation.h"
#include "engines/dataset/Dataset.h"
#include "forms/DotarixForm.h"
#include "forms/FieldBinding.h"
#include "forms/ScaleFormToScreen.h"
#include "platform/Prompts.h"
#include "programme/ProgrammeFamilies.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace dotarix {

namespace {

// Copies the rows of a code list without disturbing the cursor or the filter that a form
// may be using on it.
QVector<TAdresaForm::Unit> ReadUnits(
    const char* list, const char* keyField, const char* codeField, bool emptyRow, bool sortByName)
{
    QVector<TAdresaForm::Unit> units;
    // The empty row has a null key and an empty code. ShowUnits keeps it in every narrowed list,
    // and SelectKey picks it for a null key.
    if (emptyRow)
        units.append({ QVariant(), QString(), QString() });
    Dataset* table = AppState::Instance().StaticDataList().Find(QLatin1String(list));
    // A missing list or key field gives only the optional empty row.
    if (!table || !table->FindField(QLatin1String(keyField)))
        return units;
    // The position and filter are saved here and restored after the copy; an empty table has no
    // position to keep.
    const Bookmark position = table->IsEmpty() ? Bookmark() : table->GetBookmark();
    const bool filtered = table->Filtered();
    // Switching the filter off copies every row, whatever filter a form has set.
    table->SetFiltered(false);
    const Field* key = table->FieldByName(QLatin1String(keyField));
    // A missing name or code field gives empty strings in every row.
    const Field* name = table->FindField(QStringLiteral("NAZEV_C"));
    const Field* code = table->FindField(QLatin1String(codeField));
    const qsizetype firstRow = units.size();
    for (table->First(); !table->Eof(); table->Next())
        units.append(
            { key->Value(), name ? name->AsString() : QString(), code ? code->AsString() : QString() });
    table->SetFiltered(filtered);
    // Regions, districts and municipalities are picked by name, in the order a Czech reader
    // looks for them; the empty row stays first.
    if (sortByName) {
        const QCollator collator = CzechCollator();
        std::stable_sort(units.begin() + firstRow, units.end(),
            [&collator](const TAdresaForm::Unit& a, const TAdresaForm::Unit& b) {
                return collator.compare(a.Name, b.Name) < 0;
            });
    }
    // The saved row is restored only when the table has rows and the bookmark still points to one.
    if (!table->IsEmpty() && table->BookmarkValid(position))
        table->GotoBookmark(position);
    return units;
}

bool Blank(const QString& text)
{
    return text.trimmed().isEmpty();
}

// Two keys match when both are null or invalid, or when both have the same string form, so the
// integer 4 matches the text "4".
bool SameKey(const QVariant& a, const QVariant& b)
{
    const bool aNull = !a.isValid() || a.isNull();
    const bool bNull = !b.isValid() || b.isNull();
    if (aNull || bNull)
        return aNull && bNull;
    return a.toString() == b.toString();
}

// Whitespace-only text gives a null key; otherwise the trimmed text is the key.
QVariant KeyFromText(const QString& text)
{
    return Blank(text) ? QVariant() : QVariant(text.trimmed());
}

QString KeyText(const QVariant& key)
{
    return !key.isValid() || key.isNull() ? QString() : key.toString();
}

} // namespace

TAdresaForm::TAdresaForm(QWidget* owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("AdresaForm"));
    setWindowTitle(QStringLiteral("Detail adresy"));
    const auto lookup = [this](const char* name) {
        auto* box = new QComboBox(this);
        box->setObjectName(QLatin1String(name));
        box->setMaxVisibleItems(16);
        return box;
    };
    const auto edit = [this](const char* name, int maxLength) {
        auto* line = new QLineEdit(this);
        line->setObjectName(QLatin1String(name));
        line->setMaxLength(maxLength);
        return line;
    };
    cbKraj_ = lookup("cbKraj");
    cbOkres_ = lookup("cbOkres");
    cbObec_ = lookup("cbObec");
    cbStat_ = lookup("cbStat");
    eKraj_ = edit("eKraj", 32);
    eOkres_ = edit("eOkres", 32);
    eObec_ = edit("eObec", 48);
    ePSC_ = edit("ePSC", 20);
    bOK_ = new QPushButton(QStringLiteral("&OK"), this);
    bOK_->setObjectName(QStringLiteral("bOK"));
    bOK_->setDefault(true);
    bCancel_ = new QPushButton(QStringLiteral("&Storno"), this);
    bCancel_->setObjectName(QStringLiteral("bCancel"));

    auto* choice = new QGroupBox(QStringLiteral("Výběr z číselníků"), this);
    auto* choiceGrid = new QGridLayout(choice);
    const struct {
        const char* caption;
        QComboBox* box;
    } rows[] = { { "Stát", cbStat_ }, { "Kraj", cbKraj_ }, { "Okres", cbOkres_ }, { "Obec", cbObec_ } };
    for (int i = 0; i < 4; ++i) {
        choiceGrid->addWidget(new QLabel(QString::fromUtf8(rows[i].caption), choice), i, 0);
        choiceGrid->addWidget(rows[i].box, i, 1);
    }
    choiceGrid->setColumnStretch(1, 1);
    auto* texts = new QGroupBox(QStringLiteral("Textová data"), this);
    auto* textGrid = new QGridLayout(texts);
    textGrid->addWidget(new QLabel(QStringLiteral("Kraj"), texts), 0, 0);
    textGrid->addWidget(eKraj_, 0, 1);
    textGrid->addWidget(new QLabel(QStringLiteral("Okres"), texts), 1, 0);
    textGrid->addWidget(eOkres_, 1, 1);
    textGrid->addWidget(new QLabel(QStringLiteral("Obec"), texts), 2, 0);
    textGrid->addWidget(eObec_, 2, 1);
    textGrid->addWidget(new QLabel(QStringLiteral("PSČ"), texts), 3, 0);
    textGrid->addWidget(ePSC_, 3, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bOK_);
    buttons->addWidget(bCancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(choice);
    layout->addWidget(texts);
    layout->addLayout(buttons);
    // A fixed dialog border: the dialog keeps the size its contents need.
    setFixedSize(std::max(420, sizeHint().width()), sizeHint().height());

    // LoadLists runs again in Prepare once area_ is known; this call fills the boxes for a dialog
    // not yet prepared.
    LoadLists();

    // Each cascade is skipped while filling_ is set. After it runs, the chosen names are copied
    // into the edits and the district rule is applied to the first five characters of the chosen
    // box's code.
    const auto chosen = [this](void (TAdresaForm::*cascade)(), QComboBox* box) {
        if (filling_)
            return;
        (this->*cascade)();
        CopyChoiceTexts();
        ApplyDistrictRule(CodeOf(box).left(5), "CZ011");
    };
    connect(cbKraj_, &QComboBox::activated, this,
        [chosen, this] { chosen(&TAdresaForm::RegionChosen, cbKraj_); });
    connect(cbOkres_, &QComboBox::activated, this,
        [chosen, this] { chosen(&TAdresaForm::DistrictChosen, cbOkres_); });
    connect(cbObec_, &QComboBox::activated, this,
        [chosen, this] { chosen(&TAdresaForm::MunicipalityChosen, cbObec_); });
    connect(cbStat_, &QComboBox::activated, this, [this] {
        if (filling_)
            return;
        // Key 4 keeps the parts: the domestic state of the delivered code lists.
        ApplyStateMode(KeyOf(cbStat_).toString() != QLatin1String("4"));
        MarkModified();
    });
    for (QLineEdit* line : { eKraj_, eOkres_, eObec_ }) {
        // For a foreign address, typing a region, district or municipality text unselects the
        // matching box, with filling_ set so no cascade runs. For a domestic address only the
        // municipality edit can be typed into, and its box is kept.
        connect(line, &QLineEdit::textEdited, this, [this, line] {
            if (!Domestic()) {
                filling_ = true;
                SelectKey(line == eKraj_ ? cbKraj_ : line == eOkres_ ? cbOkres_ : cbObec_, QVariant());
                filling_ = false;
            }
            MarkModified();
        });
    }
    connect(ePSC_, &QLineEdit::textEdited, this, [this] { MarkModified(); });
    connect(bOK_, &QPushButton::clicked, this, &TAdresaForm::bOKClick);
    connect(bCancel_, &QPushButton::clicked, this, &QWidget::close);
}

void TAdresaForm::LoadLists()
{
    // Regions, districts and municipalities get an empty first row and are sorted by name; states
    // get neither.
    regions_ = ReadUnits("KRAJE", "ID_KRAJE", "KOD_NUTS", true, true);
    districts_ = ReadUnits("NUTS_IV", "ID_NUTS_IV", "KOD_NUTS", true, true);
    towns_ = ReadUnits("ZUJ", "ID_ZUJ", "KOD_NUTS", true, true);
    // The code list puts the neighbouring states first on purpose.
    states_ = ReadUnits("STATY", "ID_STATY", "KOD_STATU", false, false);
    filling_ = true;
    ShowUnits(cbKraj_, regions_, QString(), QVariant());
    ShowUnits(cbOkres_, districts_, QString(), QVariant());
    ShowUnits(cbObec_, towns_, QString(), QVariant());
    ShowUnits(cbStat_, states_, QString(), QVariant());
    filling_ = false;
}

// Finds a box by the object name given in the constructor, such as "cbKraj"; the result is null
// when there is none.
QComboBox* TAdresaForm::Lookup(const char* name) const
{
    return findChild<QComboBox*>(QLatin1String(name));
}

QLineEdit* TAdresaForm::TextEdit(const char* name) const
{
    return findChild<QLineEdit*>(QLatin1String(name));
}

// The empty row (empty code) stays in every narrowed list.
void TAdresaForm::ShowUnits(
    QComboBox* box, const QVector<Unit>& units, const QString& prefix, const QVariant& key)
{
    // The earlier filling_ value is restored rather than cleared, so a call made inside an outer
    // filling block leaves that block guarded.
    const bool wasFilling = filling_;
    filling_ = true;
    box->clear();
    // A unit is shown when its code starts with prefix, ignoring case, and lies in area_. For
    // example, prefix "AB1" keeps "AB12" and drops "AC12", and an empty prefix keeps every unit.
    for (const Unit& unit : units)
        if (unit.Code.isEmpty() || (unit.Code.startsWith(prefix, Qt::CaseInsensitive) && InArea(unit)))
            box->addItem(unit.Name, QVariantList { unit.Key, unit.Code });
    // The box is cleared above, so the selection is made again from key; a key not in the narrowed
    // list leaves no selection.
    SelectKey(box, key);
    filling_ = wasFilling;
}

bool TAdresaForm::InArea(const Unit& unit) const
{
    // An empty area_ admits every unit; otherwise the code must start with one of its prefixes.
    // Prepare sets area_ only for the project address town in the JPD2 family.
    if (area_.isEmpty())
        return true;
    return std::any_of(area_.begin(), area_.end(),
        [&unit](const QString& code) { return unit.Code.startsWith(code, Qt::CaseInsensitive); });
}

void TAdresaForm::ApplyDistrictRule(const QString& regionCode, const char* lockedCode)
{
    // View mode leaves every box as Prepare disabled it.
    if (mode_ == OpenMode::View)
        return;
    const bool jpd2 = IsJpd2Family(AppState::Instance().Configuration());
    // The district box is enabled only for a domestic address, and in the JPD2 family not when
    // regionCode equals lockedCode. Every caller passes "CZ011" and the first five characters of a
    // chosen code.
    cbOkres_->setEnabled(Domestic() && !(jpd2 && regionCode == QLatin1String(lockedCode)));
}

QVariant TAdresaForm::KeyOf(const QComboBox* box)
{
    // No current item (index -1), or an item without list data, gives a null key.
    const QVariantList data = box->currentData().toList();
    return data.isEmpty() ? QVariant() : data.first();
}

QString TAdresaForm::CodeOf(const QComboBox* box)
{
    const QVariantList data = box->currentData().toList();
    return data.size() < 2 ? QString() : data.at(1).toString();
}

void TAdresaForm::SelectKey(QComboBox* box, const QVariant& key)
{
    // The first item whose key matches is selected; with no match the index becomes -1 and the box
    // shows nothing.
    for (int i = 0; i < box->count(); ++i) {
        const QVariantList data = box->itemData(i).toList();
        if (!data.isEmpty() && SameKey(data.first(), key)) {
            box->setCurrentIndex(i);
            return;
        }
    }
    box->setCurrentIndex(-1);
}

QVariant TAdresaForm::UnitKeyByCode(const QVector<Unit>& units, const QString& code) const
{
    // The whole unnarrowed list is searched for an exact code, ignoring case; an empty or unknown
    // code gives a null key.
    if (code.isEmpty())
        return QVariant();
    for (const Unit& unit : units)
        if (unit.Code.compare(code, Qt::CaseInsensitive) == 0)
            return unit.Key;
    return QVariant();
}

void TAdresaForm::RegionChosen()
{
    // Both lower lists are narrowed by the region's first five code characters and lose their
    // selection. The empty region row gives an empty prefix, so every unit in area_ is shown.
    const QString prefix = CodeOf(cbKraj_).left(5);
    ShowUnits(cbOkres_, districts_, prefix, QVariant());
    ShowUnits(cbObec_, towns_, prefix, QVariant());
}

void TAdresaForm::DistrictChosen()
{
    const QString code = CodeOf(cbOkres_);
    // Choosing the empty district shows every municipality again and leaves the region as it is.
    if (code.isEmpty()) {
        ShowUnits(cbObec_, towns_, QString(), QVariant());
        return;
    }
    ShowUnits(cbObec_, towns_, code.left(6), QVariant());
    // The key is read before ShowUnits clears and refills the district box.
    const QVariant district = KeyOf(cbOkres_);
    ShowUnits(cbOkres_, districts_, CodeOf(cbKraj_).left(5), district);
    filling_ = true;
    // The region is found from the district code's first five characters in the full region list.
    SelectKey(cbKraj_, UnitKeyByCode(regions_, code.left(5)));
    filling_ = false;
}

// A municipality code gives its region from the first five characters and its district from the
// first six: "AB123456" gives "AB123" and "AB1234". Both keys are read before the boxes are
// refilled. The region is selected before the last ShowUnits call so the district list is narrowed
// by the new region.
void TAdresaForm::MunicipalityChosen()
{
    const QString code = CodeOf(cbObec_);
    const QVariant town = KeyOf(cbObec_);
    const QVariant district = UnitKeyByCode(districts_, code.left(6));
    filling_ = true;
    SelectKey(cbKraj_, UnitKeyByCode(regions_, code.left(5)));
    filling_ = false;
    ShowUnits(cbObec_, towns_, code.left(6), town);
    ShowUnits(cbOkres_, districts_, CodeOf(cbKraj_).left(5), district);
}

bool TAdresaForm::Domestic() const
{
    // The state key must convert to an integer that DocumentCountries calls domestic; no selected
    // state gives false.
    const QVariant key = KeyOf(cbStat_);
    bool ok = false;
    const qint64 value = key.toLongLong(&ok);
    return ok && DocumentCountries().IsDomestic(value);
}

void TAdresaForm::ApplyStateMode(bool clear)
{
    const bool domestic = Domestic();
    // For a domestic address the boxes are enabled and the region and district edits are read-only
    // and skip focus, since their text comes from the boxes. The municipality edit stays editable
    // in both modes.
    for (QComboBox* box : { cbKraj_, cbOkres_, cbObec_ })
        box->setEnabled(domestic);
    eKraj_->setReadOnly(domestic);
    eOkres_->setReadOnly(domestic);
    eKraj_->setFocusPolicy(domestic ? Qt::NoFocus : Qt::StrongFocus);
    eOkres_->setFocusPolicy(domestic ? Qt::NoFocus : Qt::StrongFocus);
    eObec_->setReadOnly(false);
    if (!domestic) {
        // With clear, a foreign address unselects all three boxes. Its post code then loses the
        // mask and takes up to 20 characters.
        if (clear) {
            filling_ = true;
            for (QComboBox* box : { cbKraj_, cbOkres_, cbObec_ })
                SelectKey(box, QVariant());
            filling_ = false;
        }
        ePSC_->setInputMask(QString());
        ePSC_->setMaxLength(20);
        return;
    }
    if (clear) {
        eKraj_->clear();
        eOkres_->clear();
        eObec_->clear();
    }
    const QString postCode = ePSC_->text();
    // Only digits and spaces under seven characters count as a plausible domestic post code. With
    // clear, any other post code is emptied; otherwise the spaces are removed so the mask places
    // them, e.g. "110 00" goes in as "11000".
    const bool plausible = postCode.size() < 7
        && std::all_of(postCode.begin(), postCode.end(), [](QChar c) { return c.isDigit() || c == u' '; });
    ePSC_->setInputMask(QStringLiteral("000 00;_"));
    ePSC_->setText(clear && !plausible ? QString() : QString(postCode).remove(u' '));
    // An empty mask is typed from its start, wherever the edit was entered.
    if (Blank(ePSC_->text()))
        ePSC_->setCursorPosition(0);
}

void TAdresaForm::CopyChoiceTexts()
{
    // An edit gets the box's shown name, or empty text when the box holds the empty row or
    // nothing. The dialog is always marked modified.
    eKraj_->setText(KeyOf(cbKraj_).isNull() ? QString() : cbKraj_->currentText());
    eOkres_->setText(KeyOf(cbOkres_).isNull() ? QString() : cbOkres_->currentText());
    eObec_->setText(KeyOf(cbObec_).isNull() ? QString() : cbObec_->currentText());
    MarkModified();
}

void TAdresaForm::MarkModified()
{
    // OK is enabled only by a change; Prepare disables it after loading.
    bOK_->setEnabled(true);
    modified_ = true;
}

void TAdresaForm::Prepare(OpenMode mode, QLineEdit* target, bool required, bool stateEditable)
{
    mode_ = mode;
    target_ = target;
    required_ = required;
    // Without a target no parts are read, so only the state box can start with a selection.
    const QStringList lines = target ? target->property("ExtendedProperties").toStringList() : QStringList();
    const auto part = [&lines](const char* name) { return ExtendedProperty(lines, QLatin1String(name)); };
    const ProgrammeConfiguration& configuration = AppState::Instance().Configuration();
    const bool jpd2 = IsJpd2Family(configuration);
    area_.clear();
    // The JPD2 project address town is limited to units whose codes start with the two listed
    // prefixes, compared ignoring case.
    if (jpd2 && part("DATASET").compare(QLatin1String("PROJECT_ADDRESS"), Qt::CaseInsensitive) == 0
        && part("FIELD").compare(QLatin1String("TOWN"), Qt::CaseInsensitive) == 0)
        area_ = QStringList { QStringLiteral("CZ010"), QStringLiteral("CZ020") };
    // area_ is set before the lists are reloaded because ShowUnits filters by it. Reloading also
    // clears every earlier selection.
    LoadLists();

    filling_ = true;
    cbStat_->setEnabled(stateEditable);
    QVariant state = KeyFromText(part("ADDRESS_STAT_ID"));
    // Without a stored state, the domestic default Cze is chosen when DocumentCountries knows it
    // (not negative).
    if (!state.isValid() && DocumentCountries().Cze >= 0)
        state = QString::number(DocumentCountries().Cze);
    SelectKey(cbStat_, state);
    SelectKey(cbKraj_, KeyFromText(part("ADDRESS_KRAJ_ID")));
    SelectKey(cbOkres_, KeyFromText(part("ADDRESS_OKRES_ID")));
    SelectKey(cbObec_, KeyFromText(part("ADDRESS_OBEC_ID")));
    eKraj_->setText(part("ADDRESS_KRAJ"));
    eOkres_->setText(part("ADDRESS_OKRES"));
    eObec_->setText(part("ADDRESS_OBEC"));
    // The mask is removed before the stored post code is set so the text goes in unchanged;
    // ApplyStateMode then sets the mask for a domestic address.
    ePSC_->setInputMask(QString());
    ePSC_->setMaxLength(20);
    ePSC_->setText(part("ADDRESS_PSC"));
    ApplyStateMode(false);
    // For the OPRLZ programme the state box is always disabled, whatever stateEditable says.
    if (configuration.IsOPName({ QStringLiteral("OPRLZ") }))
        cbStat_->setEnabled(false);
    // In a domestic JPD2 address the district box is disabled for region "CZ010" with a name
    // shown. Any branch below sets it again through ApplyDistrictRule.
    if (jpd2 && Domestic())
        cbOkres_->setEnabled(CodeOf(cbKraj_) != QLatin1String("CZ010") || cbKraj_->currentText().isEmpty());
    // The lowest chosen level narrows the lists and names the chosen units again.
    if (!KeyOf(cbObec_).isNull())
        MunicipalityChosen(), CopyChoiceTexts(), ApplyDistrictRule(CodeOf(cbObec_).left(5), "CZ011");
    else if (!KeyOf(cbOkres_).isNull())
        DistrictChosen(), CopyChoiceTexts(), ApplyDistrictRule(CodeOf(cbOkres_).left(5), "CZ011");
    else if (!KeyOf(cbKraj_).isNull())
        RegionChosen(), CopyChoiceTexts(), ApplyDistrictRule(CodeOf(cbKraj_).left(5), "CZ011");
    filling_ = false;

    const bool view = mode == OpenMode::View;
    setWindowTitle(
        view ? QStringLiteral("Detail adresy (náhled)") : QStringLiteral("Detail adresy (editace)"));
    // View mode disables every input, hides OK and renames Cancel to close.
    if (view) {
        for (QWidget* control : std::initializer_list<QWidget*> {
                 cbKraj_, cbOkres_, cbObec_, cbStat_, eKraj_, eOkres_, eObec_, ePSC_ })
            control->setEnabled(false);
        bOK_->hide();
        bCancel_->setText(QStringLiteral("&Zavřít"));
    }
    // Loading is not a change: CopyChoiceTexts above marks the dialog modified, so the flag and OK
    // are reset last.
    modified_ = false;
    bOK_->setEnabled(false);
}

bool TAdresaForm::Accept()
{
    const bool domestic = Domestic();
    QString postCode = ePSC_->text();
    // A domestic post code is stored without its space, "110 00" as "11000"; a foreign one is
    // stored as typed.
    if (domestic)
        postCode.remove(u' ');
    // The checks run in order and stop at the first failure with a warning, focusing the control
    // to fix. Region and district are required only for a domestic address, whose post code must
    // also be exactly five characters, so "1100" fails the last check.
    if (required_) {
        const struct {
            bool failed;
            const char* title;
            const char* text;
            QWidget* focus;
        } checks[] = {
            { domestic && Blank(eKraj_->text()), "Nevyplněná povinná položka (kraj)!",
                "Je třeba vyplnit pole kraj!", cbKraj_ },
            { domestic && Blank(eOkres_->text()), "Nevyplněná povinná položka (okres)!",
                "Je třeba vyplnit pole okres!", cbOkres_ },
            { Blank(eObec_->text()), "Nevyplněná povinná položka (obec)!", "Je třeba vyplnit pole obec!",
                domestic ? static_cast<QWidget*>(cbObec_) : eObec_ },
            { Blank(postCode), "Nevyplněná povinná položka (PSČ)!", "Je třeba vyplnit pole PSČ!", ePSC_ },
            { domestic && postCode.trimmed().size() != 5, "Nevyplněná povinná položka (PSČ)!",
                "Pole PSČ musí být korektně vyplněno (000 00)!", ePSC_ },
        };
        for (const auto& check : checks) {
            if (check.failed) {
                Prompts::Current().Warning(QString::fromUtf8(check.title), QString::fromUtf8(check.text));
                check.focus->setFocus();
                return false;
            }
        }
    }
    // Without a target the values are checked but not stored.
    if (!target_)
        return true;
    QStringList lines = target_->property("ExtendedProperties").toStringList();
    SetExtendedProperty(lines, QStringLiteral("ADDRESS_KRAJ"), eKraj_->text());
    SetExtendedProperty(lines, QStringLiteral("ADDRESS_OKRES"), eOkres_->text());
    SetExtendedProperty(lines, QStringLiteral("ADDRESS_OBEC"), eObec_->text());
    SetExtendedProperty(lines, QStringLiteral("ADDRESS_PSC"), postCode);
    // The state key is always stored, while a foreign address stores empty region, district and
    // municipality keys.
    SetExtendedProperty(lines, QStringLiteral("ADDRESS_STAT_ID"), KeyText(KeyOf(cbStat_)));
    SetExtendedProperty(
        lines, QStringLiteral("ADDRESS_KRAJ_ID"), domestic ? KeyText(KeyOf(cbKraj_)) : QString());
    SetExtendedProperty(
        lines, QStringLiteral("ADDRESS_OKRES_ID"), domestic ? KeyText(KeyOf(cbOkres_)) : QString());
    SetExtendedProperty(
        lines, QStringLiteral("ADDRESS_OBEC_ID"), domestic ? KeyText(KeyOf(cbObec_)) : QString());
    target_->setProperty("ExtendedProperties", lines);
    // The target edit shows the municipality text.
    target_->setText(eObec_->text());
    return true;
}

void TAdresaForm::bOKClick()
{
    // A failed Accept keeps the dialog open with focus on the control to fix.
    if (!Accept())
        return;
    modified_ = false;
    accept();
}

void TAdresaForm::keyPressEvent(QKeyEvent* event)
{
    // Escape goes through close() and so through closeEvent's save question, in place of QDialog's
    // own Escape handling.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TAdresaForm::closeEvent(QCloseEvent* event)
{
    // Only a modified dialog outside view mode asks. Cancel, or Yes with a failed Accept, keeps it
    // open; Yes with a passing Accept ends it as Accepted; No closes it without storing.
    if (modified_ && mode_ != OpenMode::View) {
        const PromptButton answer = Prompts::Current().MessageBox(QStringLiteral("Uložit změny?"),
            QStringLiteral("Chcete před zavřením okna uložit změny?"), PromptIcon::Warning,
            PromptButton::Yes | PromptButton::No | PromptButton::Cancel, PromptButton::Yes);
        if (answer == PromptButton::Cancel || (answer == PromptButton::Yes && !Accept())) {
            event->ignore();
            return;
        }
        modified_ = false;
        if (answer == PromptButton::Yes) {
            event->accept();
            done(QDialog::Accepted);
            return;
        }
    }
    modified_ = false;
    QDialog::closeEvent(event);
}

int ShowAddressDialog(TDotarixForm& form, QLineEdit* edit, bool required, bool stateEditable)
{
    // Without an edit nothing is shown and Rejected is returned.
    if (!edit)
        return QDialog::Rejected;
    TAdresaForm dialog(&form);
    dialog.Prepare(
        form.FormMode() == OpenMode::View ? OpenMode::View : OpenMode::Edit, edit, required, stateEditable);
    ScaleFormToScreen(&dialog);
    const int result = dialog.exec();
    // Only an accepted dialog makes the form show the new address parts and report the edit as
    // changed.
    if (result == QDialog::Accepted) {
        ShowAddressParts(form, edit);
        form.DataChanged(edit);
    }
    return result;
}

void PresetAddressState(QLineEdit* edit, const QVariant& stateKey, bool onlyWhenNoState)
{
    // A null or blank state key changes nothing.
    if (!edit || KeyText(stateKey).trimmed().isEmpty())
        return;
    QStringList lines = edit->property("ExtendedProperties").toStringList();
    const bool noState = Blank(ExtendedProperty(lines, QStringLiteral("ADDRESS_STAT_ID")));
    // The key is written when the edit has no state yet. When it has one, the key is written only
    // if onlyWhenNoState is false and the edit's text is blank; for example, a stored state with
    // empty text and onlyWhenNoState false is replaced.
    if (!noState && (onlyWhenNoState || !Blank(edit->text())))
        return;
    SetExtendedProperty(lines, QStringLiteral("ADDRESS_STAT_ID"), KeyText(stateKey).trimmed());
    edit->setProperty("ExtendedProperties", lines);
}

} // namespace dotarix
