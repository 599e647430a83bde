/*
 * Partner detail dialog, plus the dialog for a partner's working-programme rows. On first show it
 * sets up which tabs and controls the current programme needs. The neighbour tick box and the
 * chosen state then drive which fields are enabled and required. Cost-share rows are built as
 * controls at run time, and their percentages are recomputed whenever an amount changes.
 * Working-programme rows and temporary cost rows made while the dialog is open belong to no
 * partner until SaveData hands them the partner's key. If the dialog closes unsaved,
 * CleanUpUnsaved removes or restores them. Controls find their rows through the STATIC_ID_FIELD
 * and STATIC_ID_VALUE extended properties that BindRows writes before each load and save.
 */
#include "content/PartnerDialog.h"

#include "programme/ProgrammeFamilies.h"

#include "content/AddressDialog.h"
#include "content/SubjectControls.h"
#include "content/SubjectDialogs.h"
#include "content/ValidatorsOnExit.h"
#include "controls/NaxCheckBox.h"
#include "controls/NaxContracts.h"
#include "controls/NaxDBLookupComboBox.h"
#include "controls/NaxMaskEdit.h"
#include "controls/NaxNumEdit.h"
#include "document/AppState.h"
#include "document/DocumentAccess.h"
#include "document/DocumentCountries.h"
#include "engines/dataset/Dataset.h"
#include "engines/dataset/Field.h"
#include "forms/ChildRecords.h"
#include "forms/FieldBinding.h"
#include "forms/ListCommands.h"
#include "platform/Prompts.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QTabWidget>

#include <algorithm>

namespace dotarix {

namespace {

const QString kWorkingProgram = QStringLiteral("WORKING_PROGRAM");
const QString kSubjectPart = QStringLiteral("ID_SUBJECT_PART");
// Object name prefixes of the amount and percentage edits that BuildCostShares creates, followed
// by the cost row key.
const QString kCostPrefix = QStringLiteral("tnePC_TOTAL_COSTS_");
const QString kPercentPrefix = QStringLiteral("tnePC_PERCENT_");
// Height in pixels of one cost-share row; rows are stacked with no gap.
constexpr int kCostRowHeight = 25;

Dataset* Table(const QString& name)
{
    return AppState::Instance().DocumentDataList().Find(name);
}

QVariant StateKey(qint64 key)
{
    // A negative country key gives a null value, which leaves the state combo with no choice.
    return key < 0 ? QVariant() : QVariant(key);
}

void CheckEdit(QObject* sender, ValidationResult (*check)(const QString&))
{
    // Only line edits are checked; any other sender is ignored.
    if (auto* edit = qobject_cast<QLineEdit*>(sender))
        ReportOnEdit(edit, check(ValueForCheck(edit)));
}

QString Key(double key)
{
    // Seventeen significant digits keep every distinct double key distinct, and whole keys print
    // without a fraction (42 gives "42"). The same text is used in object names and row bindings,
    // so both agree.
    return QString::number(key, 'g', 17);
}

// Clears the flag on every way out.
class Applying {
public:
    // Sets the flag for the guard's lifetime and restores its previous value, so a nested guard
    // leaves an outer one still set. The click handlers below check this flag to ignore changes
    // made by the code itself.
    explicit Applying(bool& flag)
        : flag_(flag)
        , was_(flag)
    {
        flag_ = true;
    }
    ~Applying() { flag_ = was_; }
    Applying(const Applying&) = delete;
    Applying& operator=(const Applying&) = delete;

private:
    bool& flag_;
    bool was_;
};

} // namespace

TPARTNER::TPARTNER(QWidget* owner)
    : TDotarixDetail(owner)
{
}

void TPARTNER::BindRows(const PartnerRows& rows)
{
    // Each component with extended properties is pointed at one of the partner's rows, chosen by
    // its DATASET property. Components bound to any other table are left as they are.
    for (QObject* component : Components()) {
        auto* properties = dynamic_cast<INaxExtendedProperties*>(component);
        if (!properties)
            continue;
        QStringList lines = properties->GetExtendedProperties();
        const QString table = ExtendedProperty(lines, QStringLiteral("DATASET")).toUpper();
        const QString kind = ExtendedProperty(lines, QStringLiteral("ADDRESS_KIND")).toUpper();
        QString field;
        double key = -1;
        if (table == u"SUBJECT") {
            field = QStringLiteral("ID_SUBJECT");
            key = rows.subject;
        } else if (table == u"ADDRESS") {
            field = QStringLiteral("ID_ADDRESS");
            // ADDRESS_KIND "S" selects the statutory address and "SECOND" the second address; any
            // other kind, or none, selects the seat address.
            key = kind == u"S" ? rows.statutory : kind == u"SECOND" ? rows.second : rows.seat;
        } else if (table == u"PERSONS") {
            field = QStringLiteral("ID_PERSON");
            // For persons only "S" is told apart; every other kind binds to the seat contact
            // person.
            key = kind == u"S" ? rows.statutoryPerson : rows.seatPerson;
        } else {
            continue;
        }
        SetExtendedProperty(lines, QStringLiteral("STATIC_ID_FIELD"), field);
        SetExtendedProperty(lines, QStringLiteral("STATIC_ID_VALUE"), Key(key));
        component->setProperty("ExtendedProperties", lines);
    }
}

void TPARTNER::LoadData()
{
    // The rows are found and bound before the base load, so each control reads its value from this
    // partner's rows.
    BindRows(FindPartnerRows(RecordKey(), Config()));
    TDotarixDetail::LoadData();
}

void TPARTNER::FormShow(QObject* sender)
{
    // Set-up runs only on the first show. The guard keeps the neighbour and state handlers from
    // reacting while controls are set in code.
    if (!Shown()) {
        Applying applying(applying_);
        const ProgrammeConfiguration& config = Config();
        const bool newPartner = FormMode() == OpenMode::New;
        const bool i3a = IsI3AFamily(config);
        // The blocks of the programmes that have them.
        const bool polish = ContactPersonsHaveOwnAddress(config);
        const bool equal = config.IsOPName({ QStringLiteral("EQUAL") });
        if (QTabWidget* tabs = Component<QTabWidget>(QStringLiteral("pcPartner"))) {
            const auto show = [tabs, this](const char* name, bool shown) {
                if (auto* page = Component<QWidget>(QLatin1String(name)); page && tabs->indexOf(page) >= 0)
                    tabs->setTabVisible(tabs->indexOf(page), shown);
            };
            show("tsPartnerCosts", HasPartnerCostShares(config));
            show("tsStatutory", polish || equal);
            show("tsSecondAddress", polish || equal);
            if (auto* page = Component<QWidget>(QStringLiteral("tsSecondAddress"));
                page && tabs->indexOf(page) >= 0)
                tabs->setTabText(tabs->indexOf(page),
                    polish ? QStringLiteral("Kontaktní adresa") : QStringLiteral("Doručovací adresa"));
            show("tsKvalPresHranSpol", false);
            show("tsWorkingProgram", IsHumanResourcesProgramme(config));
            show("tsEqualRounds", equal);
            // The dialog always opens on the first tab, whichever tabs are hidden.
            tabs->setCurrentIndex(0);
        }
        // The neighbour tick box and the local authority class fields appear only in the I3A
        // family of programmes.
        for (const char* name : { "PAR_BAVARIAN", "tePAR_BAV_LOC_AUT_CLASS", "ltePAR_BAV_LOC_AUT_CLASS" }) {
            if (auto* widget = Component<QWidget>(QLatin1String(name)))
                widget->setVisible(i3a);
        }
        auto* state = Component<TNaxDBLookupComboBox>(QStringLiteral("tbdlcSTATE"));
        if (state
            && config.IsOPName({ QStringLiteral("I3A-Rakousko"), QStringLiteral("I3A-Rakousko_DF"),
                QStringLiteral("I3A-Bavorsko"), QStringLiteral("I3A-Bavorsko_DF"),
                QStringLiteral("I3A-Sasko") }))
            SetControlEnabled(state, false);
        if (newPartner) {
            // A new partner starts with the Czech state. The one programme that presets the
            // neighbour tick box then switches the state to Germany and locks the tick box.
            if (state)
                state->SetKeyValue(StateKey(DocumentCountries().Cze));
            if (config.IsOPName({ QStringLiteral("I3A-Bavorsko_DF") })) {
                if (state)
                    state->SetKeyValue(StateKey(DocumentCountries().Deu));
                if (auto* neighbour = Component<TNaxCheckBox>(QStringLiteral("PAR_BAVARIAN"))) {
                    neighbour->SetChecked(true);
                    SetControlEnabled(neighbour, false);
                }
            }
            if (HasPartnerCostShares(config))
                CreateTemporaryPartnerCosts();
        }
        // Runs after the temporary cost rows are made, so a new partner's rows are among those
        // built.
        BuildCostShares();
        RefreshWorkingProgram();
        // A new partner takes the neighbour's values at once; a stored one keeps its own.
        ApplyNeighbour(newPartner);
        // PAR_LEGALClick has an empty body, so this call changes nothing.
        PAR_LEGALClick(this);
        // A stored state the programme does not allow is cleared with a word why, unless viewed.
        ApplyState(FormMode() != OpenMode::View);
    }
    TDotarixDetail::FormShow(sender);
    if (auto* name = Component<QWidget>(QStringLiteral("PAR_SUBJECT_NAME")); name && name->isEnabled())
        name->setFocus();
}

void TPARTNER::ApplyNeighbour(bool setValues)
{
    const ProgrammeConfiguration& config = Config();
    if (!IsI3AFamily(config))
        return;
    auto* neighbour = Component<TNaxCheckBox>(QStringLiteral("PAR_BAVARIAN"));
    const bool ticked = neighbour && neighbour->Checked();
    const bool viewing = FormMode() == OpenMode::View;
    auto* legal = Component<QWidget>(QStringLiteral("PAR_LEGAL"));
    // The same controls are reached through the value interface so they can be cleared; a control
    // without that interface is only enabled or disabled.
    auto* legalValue = dynamic_cast<INaxDBValue*>(legal);
    auto* local = Component<QWidget>(QStringLiteral("tePAR_BAV_LOC_AUT_CLASS"));
    auto* localValue = dynamic_cast<INaxDBValue*>(local);
    const bool saskoShortened = config.IsOPName({ QStringLiteral("I3A-Sasko_DF") });
    if (ticked) {
        // When ticked, the legal form is cleared, disabled and made optional, except in
        // I3A-Sasko_DF, where it keeps its current state. The local authority class becomes
        // required instead. Unticked reverses both.
        if (!saskoShortened && legal) {
            if (setValues && legalValue)
                legalValue->SetDBValue(QVariant());
            SetControlEnabled(legal, false);
            legal->setProperty("RequiredField", false);
        }
        if (local) {
            SetControlEnabled(local, !viewing);
            local->setProperty("RequiredField", true);
        }
    } else {
        if (legal) {
            SetControlEnabled(legal, !viewing);
            legal->setProperty("RequiredField", true);
        }
        if (local) {
            if (setValues && localValue)
                localValue->SetDBValue(QVariant());
            SetControlEnabled(local, false);
            local->setProperty("RequiredField", false);
        }
    }
    // Only when values are set: unticked gives the Czech state; ticked gives the state that
    // matches the programme, and a programme not listed keeps the Czech state.
    if (setValues) {
        qint64 stateKey = DocumentCountries().Cze;
        if (ticked) {
            const CountryIdentifiers& countries = DocumentCountries();
            if (IsProgrammeOrShortened(config, QStringLiteral("I3A-Rakousko")))
                stateKey = countries.Aut;
            else if (IsProgrammeOrShortened(
                         config, { QStringLiteral("I3A-Bavorsko"), QStringLiteral("I3A-Sasko") }))
                stateKey = countries.Deu;
            else if (IsProgrammeOrShortened(config, QStringLiteral("I3A-Slovensko")))
                stateKey = countries.Svk;
            else if (IsProgrammeOrShortened(config, QStringLiteral("I3A-Polsko")))
                stateKey = countries.Pol;
        }
        if (auto* state = Component<TNaxDBLookupComboBox>(QStringLiteral("tbdlcSTATE")))
            state->SetKeyValue(StateKey(stateKey));
    }
    if (QTabWidget* tabs = Component<QTabWidget>(QStringLiteral("pcPartner"))) {
        auto* page = Component<QWidget>(QStringLiteral("tsKvalPresHranSpol"));
        // The tab is shown only for a ticked neighbour in the three programmes listed.
        if (page && tabs->indexOf(page) >= 0)
            tabs->setTabVisible(tabs->indexOf(page),
                ticked
                    && config.IsOPName({ QStringLiteral("I3A-Rakousko"), QStringLiteral("I3A-Slovensko"),
                        QStringLiteral("I3A-Slovensko_DF") }));
    }
    if (config.IsOPName({ QStringLiteral("I3A-Polsko_DF") })) {
        if (auto* ico = Component<TNaxMaskEdit>(QStringLiteral("PAR_ICO"))) {
            // The text is taken before the mask changes, and put back when stored values must
            // stay.
            const QString text = ico->text();
            ico->SetEditMask(ticked ? QStringLiteral("!900000000;1;_") : QStringLiteral("!90000000;1;_"));
            ico->setProperty("RequiredField", ticked);
            if (!setValues)
                ico->setText(text);
        }
    }
}

void TPARTNER::PAR_BAVARIANClick(QObject*)
{
    // Ignored before the first show and while the code itself is changing controls.
    if (applying_ || !Shown())
        return;
    {
        // The guard covers only the neighbour step; ApplyState below runs outside it and may
        // itself show a warning.
        Applying applying(applying_);
        ApplyNeighbour(true);
    }
    ApplyState(true);
}

void TPARTNER::ApplyState(bool reportForeign)
{
    auto* state = Component<TNaxDBLookupComboBox>(QStringLiteral("tbdlcSTATE"));
    if (!state)
        return;
    const ProgrammeConfiguration& config = Config();
    const CountryIdentifiers& countries = DocumentCountries();
    QVariant key = state->KeyValue();
    const auto is = [&key](qint64 wanted) {
        // A negative wanted key never matches, so a country missing from the document counts as no
        // match.
        return wanted >= 0 && key.isValid() && !key.isNull() && key.toLongLong() == wanted;
    };
    // In I3A-Sasko_DF any state other than Czechia or Germany is cleared. The clearing is done
    // under the guard, so the combo's own click handler does not run ApplyState a second time.
    if (config.IsOPName({ QStringLiteral("I3A-Sasko_DF") }) && key.isValid() && !key.isNull()
        && !is(countries.Cze) && !is(countries.Deu)) {
        {
            Applying applying(applying_);
            state->SetKeyValue(QVariant());
        }
        key = QVariant();
        if (reportForeign)
            Prompts::Current().MessageBox(QStringLiteral("Zvolte jiný stát"),
                QStringLiteral("Pro partnera lze zvolit pouze stát Česko nebo Německo"), PromptIcon::Warning,
                PromptButton::Ok, PromptButton::Ok);
    }
    const bool viewing = FormMode() == OpenMode::View;
    // A cleared or empty state counts as foreign, so the tax payer number then becomes required.
    const bool domestic = is(countries.Cze);
    if (auto* tax = Component<QWidget>(QStringLiteral("PAR_TAX_PAYER_NUMBER"))) {
        SetControlEnabled(tax, !domestic && !viewing);
        tax->setProperty("RequiredField", !domestic);
    }
    if (config.IsOPName({ QStringLiteral("JPD3-GP") })) {
        if (auto* ico = Component<QWidget>(QStringLiteral("PAR_ICO")))
            ico->setProperty("RequiredField", domestic);
    }
}

void TPARTNER::tbdlcSTATEClick(QObject*)
{
    if (applying_ || !Shown())
        return;
    ApplyState(true);
}

void TPARTNER::PAR_LEGALClick(QObject*) { }

void TPARTNER::ChooseStateFor(const QString& addressEdit, bool onlyWhenNoState)
{
    auto* edit = Component<QLineEdit>(addressEdit);
    if (!edit)
        return;
    auto* state = Component<TNaxDBLookupComboBox>(QStringLiteral("tbdlcSTATE"));
    // The partner's state is offered as the address dialog's state. The last flag limits this to
    // an address that has no state yet.
    PresetAddressState(edit, state ? state->KeyValue() : QVariant(), onlyWhenNoState);
    ChooseAddress(*this, edit);
}

void TPARTNER::bAddressClick(QObject*)
{
    ChooseStateFor(QStringLiteral("eAddress"), false);
}

void TPARTNER::bAddress2Click(QObject*)
{
    ChooseStateFor(QStringLiteral("eAddress2"), false);
}

void TPARTNER::bPAR_STA_ADDRESSClick(QObject*)
{
    ChooseStateFor(QStringLiteral("tePAR_STA_ADDRESS"), true);
}

void TPARTNER::bAddress3Click(QObject*)
{
    ChooseStateFor(QStringLiteral("eAddress3"), true);
}

void TPARTNER::CheckOrientNo(QObject* sender)
{
    CheckEdit(sender, CheckHouseNumber);
}

void TPARTNER::CheckBIN(QObject* sender)
{
    CheckEdit(sender, CheckCompanyNumber);
}

void TPARTNER::CheckTIN(QObject* sender)
{
    CheckEdit(sender, CheckTaxNumber);
}

void TPARTNER::CheckPhone(QObject* sender)
{
    CheckEdit(sender, CheckPhoneNumber);
}

// --- cost shares -------------------------------------------------------------------------

void TPARTNER::BuildCostShares()
{
    auto* box = Component<QWidget>(QStringLiteral("pnlPartnerCosts"));
    Dataset* costs = Table(QStringLiteral("PARTNER_COSTS"));
    // Nothing is built unless the dialog has the panel, the document has the cost table and the
    // programme uses cost shares.
    if (!box || !costs || !HasPartnerCostShares(Config()))
        return;
    // Rows go into the scrolling part of a scroll box.
    auto* scroll = qobject_cast<QScrollArea*>(box);
    QWidget* area = scroll && scroll->widget() ? scroll->widget() : box;
    // The box is not laid out before its tab is first shown: leave room for its frame and
    // a vertical scroll bar.
    const int width = scroll ? box->width() - 24 : box->width();
    // A new partner has no key yet, so its rows are looked up with key -1.
    const double owner = FormMode() == OpenMode::New ? -1 : RecordKey();
    struct Row {
        double key;
        double order;
        QString name;
    };
    QList<Row> rows;
    {
        const QString filter = costs->Filter();
        const bool filtered = costs->Filtered();
        // The cost rows are read under a temporary filter on the partner key; the table's own
        // filter is put back afterwards.
        ApplyFilter(*costs, KeyFilter(QStringLiteral("ID_PARTNER"), owner));
        for (costs->First(); !costs->Eof(); costs->Next())
            rows.append({ costs->FieldByName(QStringLiteral("ID_PARTNER_COSTS"))->AsFloat(),
                costs->FieldByName(QStringLiteral("ID_PROJECT_COST"))->AsFloat(),
                costs->FieldByName(QStringLiteral("TEMP_COST_NAME"))->AsString() });
        costs->SetFilter(filter);
        costs->SetFiltered(filtered);
    }
    // A stable sort keeps rows with the same project cost in the order the table returned them.
    std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.order < b.order; });
    const bool viewing = FormMode() == OpenMode::View;
    int n = 0;
    for (const Row& row : rows) {
        auto* panel = new QFrame(area);
        panel->setObjectName(QStringLiteral("P_") + Key(row.key));
        // Rows sit n × 25 px down. For a width of 400 the label is 170 wide, the amount runs from
        // 180 to 300 and the percentage from 308 to 392.
        panel->setGeometry(0, n * kCostRowHeight, width, kCostRowHeight);
        ++n;
        auto* label = new QLabel(QStringLiteral("%1. %2").arg(n).arg(row.name), panel);
        label->setGeometry(4, 4, width - 230, 17);
        auto* amount = new TNaxNumEdit(panel);
        amount->setObjectName(kCostPrefix + Key(row.key));
        amount->setGeometry(width - 220, 2, 120, 21);
        // The amount edit is bound to the TOTAL_COSTS field of its own row; the percentage edit
        // has no binding and is filled only by RecomputeCostShares.
        amount->SetExtendedProperties({ QStringLiteral("DATASET=PARTNER_COSTS"),
            QStringLiteral("FIELD=TOTAL_COSTS"), QStringLiteral("STATIC_ID_FIELD=ID_PARTNER_COSTS"),
            QStringLiteral("STATIC_ID_VALUE=") + Key(row.key) });
        auto* share = new TNaxNumEdit(panel);
        share->setObjectName(kPercentPrefix + Key(row.key));
        share->setGeometry(width - 92, 2, 84, 21);
        share->SetReadOnly(true);
        share->setFocusPolicy(Qt::NoFocus);
        AddComponent(panel);
        AddComponent(amount);
        AddComponent(share);
        // Loads the stored amount into the new edit at once, since the base class load has already
        // run.
        LoadControl(*this, amount);
        if (viewing)
            amount->SetReadOnly(true);
        panel->show();
        // These keys are how RecomputeCostShares finds the edits again by name.
        costKeys_.append(row.key);
    }
    // The area is at least 1 px high even with no rows; with three rows it is 75 px.
    area->resize(width, std::max(n * kCostRowHeight, 1));
    RecomputeCostShares();
}

void TPARTNER::RecomputeCostShares()
{
    double sum = 0;
    for (const double key : costKeys_) {
        if (auto* amount = Component<TNaxNumEdit>(kCostPrefix + Key(key))) {
            try {
                // Value throws while the text is not yet a number; that amount then adds nothing
                // to the sum.
                sum += amount->Value();
            } catch (const Error&) {
                // a half-typed number counts as nothing yet
            }
        }
    }
    for (const double key : costKeys_) {
        auto* amount = Component<TNaxNumEdit>(kCostPrefix + Key(key));
        auto* share = Component<TNaxNumEdit>(kPercentPrefix + Key(key));
        if (!amount || !share)
            continue;
        double value = 0;
        try {
            value = amount->Value();
        } catch (const Error&) {
        }
        // Each percentage is its amount's part of the sum, e.g. 300 and 100 give 75 and 25. When
        // the sum is 0, every percentage is 0.
        share->SetValue(sum == 0 ? 0 : value * 100 / sum);
    }
    if (auto* total = Component<TNaxNumEdit>(QStringLiteral("tneSUM_PARTNER_COSTS")))
        total->SetValue(sum);
    double own = 0;
    if (auto* ownCost = Component<TNaxNumEdit>(QStringLiteral("tnePAR_OWN_COST"))) {
        try {
            own = ownCost->Value();
        } catch (const Error&) {
        }
    }
    // The difference is the summed amounts minus the partner's own cost.
    if (auto* difference = Component<TNaxNumEdit>(QStringLiteral("tnePAR_COSTS_DIFF")))
        difference->SetValue(sum - own);
}

void TPARTNER::tnePAR_OWN_COSTChange(QObject*)
{
    // Only recomputes when there are cost rows or a difference field to show.
    if (!costKeys_.isEmpty() || Component<QWidget>(QStringLiteral("tnePAR_COSTS_DIFF")))
        RecomputeCostShares();
}

void TPARTNER::DataChanged(QObject* sender)
{
    TDotarixDetail::DataChanged(sender);
    // Only the amount edits made by BuildCostShares have names with this prefix, so only their
    // edits trigger a recompute.
    if (sender && sender->objectName().startsWith(kCostPrefix, Qt::CaseInsensitive))
        RecomputeCostShares();
}

// --- working programme -------------------------------------------------------------------

void TPARTNER::RefreshWorkingProgram()
{
    Dataset* program = Table(kWorkingProgram);
    if (!program || !program->FindField(kSubjectPart))
        return;
    // Narrows the table to this partner's child rows; the last flag tells it that the partner is
    // new.
    FilterChildRecords(*program, kSubjectPart, RecordKey(), FormMode() == OpenMode::New);
    const bool hasRows = !program->IsEmpty();
    UpdateListButtons(FormMode(), hasRows, Component<QWidget>(QStringLiteral("WORKING_PROGRAM_NEW")),
        Component<QWidget>(QStringLiteral("WORKING_PROGRAM_EDIT")),
        Component<QWidget>(QStringLiteral("WORKING_PROGRAM_VIEW")),
        Component<QWidget>(QStringLiteral("WORKING_PROGRAM_DELETE")));
}

void TPARTNER::OpenWorkingProgram(OpenMode mode)
{
    Dataset* program = Table(kWorkingProgram);
    if (!program)
        return;
    double key = -1;
    if (mode != OpenMode::New) {
        RefreshWorkingProgram();
        // Edit and View work on the current row of the refreshed list; an empty list opens
        // nothing.
        if (program->IsEmpty())
            return;
        key = program->FieldByName(QStringLiteral("ID_WORKING_PROGRAM"))->AsFloat();
    }
    // Also after Storno: answering "Ano" to saving on the way out saves the row.
    if (RunDetailDialogWatched<TWORKING_PROGRAMDetail>(this, key, mode))
        DataChanged(this);
    RefreshWorkingProgram();
    if (mode != OpenMode::New && key >= 0)
        program->Locate(QStringLiteral("ID_WORKING_PROGRAM"), static_cast<qint64>(key));
}

void TPARTNER::WORKING_PROGRAM_NEWClick(QObject*)
{
    if (FormMode() != OpenMode::View)
        OpenWorkingProgram(OpenMode::New);
}

void TPARTNER::WORKING_PROGRAM_EDITClick(QObject*)
{
    if (FormMode() != OpenMode::View)
        OpenWorkingProgram(OpenMode::Edit);
}

void TPARTNER::WORKING_PROGRAM_VIEWClick(QObject*)
{
    OpenWorkingProgram(OpenMode::View);
}

void TPARTNER::WORKING_PROGRAM_DELETEClick(QObject*)
{
    Dataset* program = Table(kWorkingProgram);
    if (!program || FormMode() == OpenMode::View || program->IsEmpty() || !ConfirmDeleteRecord())
        return;
    // A row made in this dialog goes at once; a stored row is only marked until the save,
    // so that discarding the dialog can give it back.
    if (program->FieldByName(kSubjectPart)->IsNull())
        program->Delete();
    else
        MarkChildDeleted(*program, kSubjectPart);
    RefreshWorkingProgram();
    DataChanged(this);
}

// --- save and discard --------------------------------------------------------------------

bool TPARTNER::SaveData()
{
    const ProgrammeConfiguration& config = Config();
    PartnerRows rows;
    if (FormMode() == OpenMode::New) {
        // A new partner gets its rows here. The form switches to Edit, so a second save updates
        // the same subject.
        rows = AppendPartner(config);
        SetRecordKey(rows.subject);
        SetFormMode(OpenMode::Edit);
    } else {
        // Fails when the edited subject row has vanished from the document.
        if (!EditedRowExists(QStringLiteral("SUBJECT"), QStringLiteral("ID_SUBJECT"), RecordKey()))
            return false;
        rows = EnsurePartnerRows(RecordKey(), config);
    }
    // Ownerless working-programme rows and the temporary cost rows are given the subject key
    // before the controls are bound and the base save writes them.
    if (Dataset* program = Table(kWorkingProgram); program && program->FindField(kSubjectPart))
        AdoptChildRecords(*program, kSubjectPart, rows.subject);
    if (HasPartnerCostShares(config))
        AdoptTemporaryPartnerCosts(rows.subject);
    BindRows(rows);
    if (!TDotarixDetail::SaveData())
        return false;
    // Runs only after a successful base save, when the seat person holds the values just saved.
    CopyPersonIntoSubject(rows.subject, rows.seatPerson);
    RefreshWorkingProgram();
    return true;
}

void TPARTNER::CleanUpUnsaved()
{
    // Runs at most once, so a second close does not undo rows again.
    if (cleanedUp_)
        return;
    cleanedUp_ = true;
    try {
        if (Dataset* program = Table(kWorkingProgram); program && program->FindField(kSubjectPart)) {
            RemoveUnsavedChildRecords(*program, kSubjectPart);
            // A new partner never stored the rows marked deleted, so they go. An existing partner
            // gets them back under its own key.
            if (FormMode() == OpenMode::New)
                RemoveDeletedChildRecords(*program, kSubjectPart);
            else
                RestoreDeletedChildRecords(*program, kSubjectPart, RecordKey());
        }
        if (HasPartnerCostShares(Config()))
            RemoveTemporaryPartnerCosts();
    } catch (const std::exception&) {
        // The rows are only what an unsaved dialog left; the document stays usable.
    }
}

void TPARTNER::done(int result)
{
    TDotarixDetail::done(result);
    // Only once the dialog really closes, after the question and the save it may lead to: what
    // is left unsaved then goes.
    if (!isVisible())
        CleanUpUnsaved();
}

// --- working programme row ---------------------------------------------------------------

TWORKING_PROGRAMDetail::TWORKING_PROGRAMDetail(QWidget* owner)
    : TDotarixDetail(owner)
{
}

void TWORKING_PROGRAMDetail::LoadData()
{
    BindControlsToRow(*this, kWorkingProgram, QStringLiteral("ID_WORKING_PROGRAM"), RecordKey());
    TDotarixDetail::LoadData();
}

bool TWORKING_PROGRAMDetail::SaveData()
{
    // Unlike the partner dialog this one fetches the table directly, without checking that it
    // exists.
    Dataset& program = DocumentTable(kWorkingProgram);
    if (FormMode() == OpenMode::New) {
        const QString filter = program.Filter();
        const bool filtered = program.Filtered();
        // The row has no partner yet: the partner's save gives it one.
        SetRecordKey(AppendWithNextKey(program, QStringLiteral("ID_WORKING_PROGRAM"), -1, 0));
        SetFormMode(OpenMode::Edit);
        program.SetFilter(filter);
        program.SetFiltered(filtered);
    }
    // Binds again so the controls write into the row just appended, under its new key.
    BindControlsToRow(*this, kWorkingProgram, QStringLiteral("ID_WORKING_PROGRAM"), RecordKey());
    return TDotarixDetail::SaveData();
}

} // namespace dotarix
