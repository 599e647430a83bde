/*
 * Builds a form that shows each data-entry control in four looks, checks the layout and saves a
 * picture of it. A five-row Dataset behind one DataSource feeds the lookup combo and the data
 * grid. A table of factories makes a fresh control for every cell of the layout, and ApplyLook
 * switches that control into one look. After the form is sized, shown and flushed, every unnamed
 * child widget is named, LayoutProblems checks the form, and the grabbed picture is saved to two
 * places.
 */
#include "../support/LayoutCheck.h"
#include "ControlsTestSupport.h"
#include "controls/Nax2ComboBox.h"
#include "controls/Nax2DateEdit.h"
#include "controls/NaxCheckBox.h"
#include "controls/NaxCheckBoxGrid.h"
#include "controls/NaxDBGrid.h"
#include "controls/NaxDBLookupComboBox.h"
#include "controls/NaxEdit.h"
#include "controls/NaxForm.h"
#include "controls/NaxMaskEdit.h"
#include "controls/NaxMemo.h"
#include "controls/NaxNumEdit.h"
#include "controls/NaxRadioGroup.h"
#include "engines/dataset/Dataset.h"

#include <QDir>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>

namespace dotarix::test {
namespace {

// Lays out one of each control in its normal, required, read-only and disabled state,
// checks that each is shown whole and apart, and saves the picture to be judged by eye.
class GalleryTest : public ControlsTest { };

// The order of these values matches the headings in states, so looks[column] always belongs to the
// heading in layout column column + 1.
enum class Look { Normal, Required, ReadOnly, Disabled };

// Normal changes nothing. Required and ReadOnly only affect controls that implement
// NaxFieldMembers or INaxReadOnly, so any other control looks the same in those columns as in
// Normal. Disabled goes through SetControlEnabled from the test support for every control.
void ApplyLook(QWidget* control, Look look)
{
    if (look == Look::Required) {
        if (auto* required = dynamic_cast<NaxFieldMembers*>(control))
            required->SetRequiredField(true);
    } else if (look == Look::ReadOnly) {
        if (auto* readOnly = dynamic_cast<INaxReadOnly*>(control))
            readOnly->SetReadOnly(true);
    } else if (look == Look::Disabled) {
        SetControlEnabled(control, false);
    }
}

TEST_F(GalleryTest, SavesOneOfEachControlInEveryState)
{
    // One dataset backs both the lookup combo and the data grid below, so both show the same five
    // records.
    auto regions = std::make_unique<Dataset>();
    regions->FieldDefs().Add(QStringLiteral("ID"), FieldType::Integer);
    regions->FieldDefs().Add(QStringLiteral("NAZEV"), FieldType::String, 60);
    regions->FieldDefs().Add(QStringLiteral("NAKLADY"), FieldType::Float);
    regions->CreateDataSet();
    regions->AppendRecord({ 1, QStringLiteral("Hlavní město Praha"), 1250000.5 });
    regions->AppendRecord({ 2, QStringLiteral("Jihomoravský kraj"), 380000.0 });
    regions->AppendRecord({ 3, QStringLiteral("Moravskoslezský kraj"), 290500.25 });
    regions->AppendRecord({ 4, QStringLiteral("Plzeňský kraj"), 170000.0 });
    regions->AppendRecord({ 5, QStringLiteral("Olomoucký kraj"), 99000.0 });
    // The cursor is put on the first record before the source is attached to any control.
    regions->First();
    // The source lives on the stack until the test ends, which is after the form is deleted. The
    // lookup and grid that keep its address are therefore gone before it is.
    DataSource source(regions.get());

    auto* form = new TNaxForm();
    form->setWindowTitle(QStringLiteral("Ovládací prvky"));
    // Row 0 holds the state headings and column 0 holds the control names. Columns 1 to 4 hold the
    // four looks in the order of looks.
    auto* layout = new QGridLayout(form);
    layout->setHorizontalSpacing(12);
    layout->setVerticalSpacing(8);
    const QStringList states { QStringLiteral("Běžný"), QStringLiteral("Povinný"),
        QStringLiteral("Jen pro čtení"), QStringLiteral("Nepřístupný") };
    // Each heading goes in column + 1 because column 0 is kept for the row names.
    for (int column = 0; column < states.size(); ++column) {
        auto* title = new QLabel(QStringLiteral("<b>%1</b>").arg(states.at(column)), form);
        layout->addWidget(title, 0, column + 1);
    }
    const Look looks[] = { Look::Normal, Look::Required, Look::ReadOnly, Look::Disabled };
    using Factory = std::function<QWidget*(QWidget*)>;
    // Each factory builds a new control with sample content under the given parent. It is called
    // once per look, so the four cells of a row never share a widget.
    const std::pair<QString, Factory> rows[] = {
        { QStringLiteral("TNaxEdit"),
            [](QWidget* parent) {
                auto* edit = new TNaxEdit(parent);
                edit->setText(QStringLiteral("Obec Dolní Lhota"));
                return edit;
            } },
        { QStringLiteral("TNaxNumEdit"),
            [](QWidget* parent) {
                auto* edit = new TNaxNumEdit(parent);
                edit->SetDecimals(2);
                edit->SetValue(1234567.5);
                return edit;
            } },
        { QStringLiteral("TNaxMaskEdit"),
            [](QWidget* parent) {
                auto* edit = new TNaxMaskEdit(parent);
                edit->SetEditMask(QStringLiteral("000 00;0;_"));
                edit->setText(QStringLiteral("37001"));
                return edit;
            } },
        { QStringLiteral("TNax2DateEdit"),
            [](QWidget* parent) {
                auto* edit = new TNax2DateEdit(parent);
                edit->SetDate(QDate(2005, 3, 7));
                return edit;
            } },
        { QStringLiteral("TNax2ComboBox"),
            [](QWidget* parent) {
                auto* combo = new TNax2ComboBox(parent);
                combo->SetStyle(TNax2ComboBox::csDropDownList);
                combo->SetItems({ QStringLiteral("muž"), QStringLiteral("žena") });
                combo->setCurrentIndex(1);
                return combo;
            } },
        { QStringLiteral("TNaxDBLookupComboBox"),
            [&source](QWidget* parent) {
                auto* lookup = new TNaxDBLookupComboBox(parent);
                lookup->SetKeyField(QStringLiteral("ID"));
                lookup->SetListField(QStringLiteral("NAZEV"));
                lookup->SetListSource(&source);
                // Key 2 is the second record's ID, so the lookup shows that record's NAZEV text.
                lookup->SetKeyValue(2);
                return lookup;
            } },
        { QStringLiteral("TNaxMemo"),
            [](QWidget* parent) {
                auto* memo = new TNaxMemo(parent);
                memo->SetText(QStringLiteral("Cílem projektu je\r\nobnova náměstí."));
                // A fixed height of 48 keeps the two-line memo from making its row taller than the
                // rest.
                memo->setFixedHeight(48);
                return memo;
            } },
        { QStringLiteral("TNaxCheckBox"),
            [](QWidget* parent) {
                auto* box = new TNaxCheckBox(QStringLiteral("&Plátce DPH"), parent);
                box->SetChecked(true);
                return box;
            } },
    };
    // Control rows start at 1, under the headings, and row keeps counting into the rows added
    // after this loop.
    int row = 1;
    for (const auto& [name, factory] : rows) {
        layout->addWidget(new QLabel(name, form), row, 0);
        // There are four columns, one per entry of looks. A minimum width of 170 is given to every
        // control before its look is applied.
        for (int column = 0; column < 4; ++column) {
            QWidget* control = factory(form);
            control->setMinimumWidth(170);
            ApplyLook(control, looks[column]);
            layout->addWidget(control, row, column + 1);
        }
        ++row;
    }

    layout->addWidget(new QLabel(QStringLiteral("Stavy zaškrtávátka"), form), row, 0);
    // The three boxes take the three check states in order, one each. A box uses the same image
    // for grayed, checked and unchecked, so each box draws a different image.
    const TNaxCheckState checkStates[] = { NaxCheck::cbChecked, NaxCheck::cbUnchecked, NaxCheck::cbGrayed };
    const TImageType images[]
        = { NaxCheck::itHookWithShadowBlue, NaxCheck::itCrossStandartRed, NaxCheck::itEnquiryCharacter };
    for (int i = 0; i < 3; ++i) {
        auto* box = new TNaxCheckBox(QStringLiteral("Stav %1").arg(i + 1), form);
        // Grayed is allowed on every box because the third one is set to cbGrayed.
        box->SetAllowGrayed(true);
        box->SetStateGrayed(images[i]);
        box->SetStateChecked(images[i]);
        box->SetStateUnChecked(images[i]);
        box->SetState(checkStates[i]);
        // Only the first box uses bmSimple, and the other two use bmNone.
        box->SetStyle(i == 0 ? TNaxCheckBox::bmSimple : TNaxCheckBox::bmNone);
        layout->addWidget(box, row, i + 1);
    }
    ++row;

    // The enabled radio group sits under the Normal heading in column 1. A shorter disabled group
    // sits in column 4, under the Disabled heading.
    auto* radio = new TNaxRadioGroup(form);
    radio->setTitle(QStringLiteral("Typ žadatele"));
    radio->SetItems(
        { QStringLiteral("Obec"), QStringLiteral("Kraj"), QStringLiteral("Nezisková organizace") });
    radio->SetItemIndex(0);
    layout->addWidget(new QLabel(QStringLiteral("TNaxRadioGroup"), form), row, 0);
    layout->addWidget(radio, row, 1);
    auto* disabledRadio = new TNaxRadioGroup(form);
    disabledRadio->setTitle(QStringLiteral("Typ žadatele"));
    disabledRadio->SetItems({ QStringLiteral("Obec"), QStringLiteral("Kraj") });
    disabledRadio->SetItemIndex(1);
    disabledRadio->setEnabled(false);
    layout->addWidget(disabledRadio, row, 4);

    // The 3 by 3 matrix spans columns 2 and 3. Cell (1,1) is set checked and (2,2) unchecked, and
    // the other cells keep their starting state.
    auto* matrix = new TNaxCheckBoxGrid(form);
    matrix->SetCols(3);
    matrix->SetRows(3);
    matrix->SetColHead({ QStringLiteral("Ano"), QStringLiteral("Ne"), QStringLiteral("Částečně") });
    matrix->SetRowHead({ QStringLiteral("Doprava"), QStringLiteral("Školství"), QStringLiteral("Zdraví") });
    matrix->SetRowHeadWidth(80);
    matrix->SetCellState(1, 1, NaxCheck::cbChecked);
    matrix->SetCellState(2, 2, NaxCheck::cbUnchecked);
    // Bit n stands for column n. The mask keeps every bit but 0 and 3, so on row 3 only column 3
    // is turned off, for example, and that one cell shows the disabled look.
    matrix->SetRowEnabledColumns(3, ~quint64(1) & ~(quint64(1) << 3));
    matrix->setFixedSize(270, 100);
    layout->addWidget(matrix, row, 2, 1, 2);
    ++row;

    auto* grid = new TNaxDBGrid(form);
    // The grid keeps this name, so the naming loop below leaves it alone. The grid spans all four
    // look columns.
    grid->setObjectName(QStringLiteral("tdbgRegions"));
    grid->SetDataSource(&source);
    grid->SetColumns({ { QStringLiteral("ID"), QStringLiteral("Kód"), 50, {} },
        { QStringLiteral("NAZEV"), QStringLiteral("Název kraje"), 220, {} },
        { QStringLiteral("NAKLADY"), QStringLiteral("Náklady"), 120, {} } });
    grid->SortByField(QStringLiteral("NAZEV"), false);
    grid->setFixedHeight(150);
    layout->addWidget(new QLabel(QStringLiteral("TNaxDBGrid"), form), row, 0);
    layout->addWidget(grid, row, 1, 1, 4);

    // The form is sized to its size hint before it is shown, so the grab covers the whole layout
    // at its natural size.
    form->resize(form->sizeHint());
    form->show();
    Flush();
    // Every control of the gallery is checked as a person would look at it: whole, inside the
    // form and apart from the others.
    int shown = 0;
    // children() lists only the form's direct children, and qobject_cast skips the layout because
    // it is not a QWidget. Each remaining unnamed widget gets a distinct name such as gallery1 or
    // gallery2 before LayoutProblems runs.
    for (QObject* child : form->children())
        if (auto* widget = qobject_cast<QWidget*>(child); widget && widget->objectName().isEmpty())
            widget->setObjectName(QStringLiteral("gallery%1").arg(++shown));
    const QStringList problems = LayoutProblems(form);
    // Every problem text is joined on its own line into the failure message, so one run reports
    // all of them.
    EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
    const QPixmap picture = form->grab();
    ASSERT_FALSE(picture.isNull());
    // The first copy goes to the directory above DOTARIX_INSTALL_TREE, and a second goes to a
    // fixed path. Each save is checked on its own.
    const QString buildRoot
        = QDir(QStringLiteral(DOTARIX_INSTALL_TREE)).absoluteFilePath(QStringLiteral(".."));
    EXPECT_TRUE(picture.save(QDir(buildRoot).absoluteFilePath(QStringLiteral("controls-gallery.png"))));
    EXPECT_TRUE(picture.save(QStringLiteral("/tmp/controls-gallery.png")));
    // The form has no parent, so it is deleted here along with all its child controls. This
    // happens while source and regions still exist.
    delete form;
}

} // namespace
} // namespace dotarix::test
