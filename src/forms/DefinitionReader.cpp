/*
 * Builds a form from a parsed definition tree. Read names the form, marks it as reading, applies
 * the root's properties, walks the child entries recursively (finding inherited components or
 * creating new ones through the registry) and then calls Finish. Each property passes through a
 * fixed chain: event binding, a table of special appliers keyed by the lower-case name, a generic
 * meta-property write, an ignore list, and otherwise an error. Cross-component references, tab
 * orders, provider links, anchors and created datasets and labels are collected in member lists
 * during the walk and settled in Finish, once every component exists and its design size is known.
 */
#include "forms/DefinitionReader.h"

#include "controls/Nax2DateEdit.h"
#include "controls/NaxContracts.h"
#include "controls/NaxMaskEdit.h"
#include "controls/NaxRadioGroup.h"
#include "engines/dataset/DataSource.h"
#include "engines/dataset/Dataset.h"
#include "forms/ComponentRegistry.h"
#include "forms/ControlLayout.h"
#include "forms/DotarixForm.h"
#include "forms/EventWiring.h"
#include "forms/FormControls.h"
#include "forms/FormHandlers.h"
#include "forms/FormShell.h"
#include "forms/PropertyValues.h"
#include "forms/ReaderError.h"
#include "forms/ToolkitComponents.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMetaProperty>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>

#include <set>

namespace dotarix {

namespace {

// Presentation settings of the definitions' platform that have no counterpart here.
const std::set<QString>& IgnoredProperties()
{
    // Entries are lower case because IsIgnored receives the lowered property name. Some names
    // here, such as readonly or helpkeyword, also have appliers; the list is consulted last, so it
    // only catches what those appliers and the generic path declined.
    static const std::set<QString> names = { QStringLiteral("parentfont"), QStringLiteral("parentcolor"),
        QStringLiteral("parentshowhint"), QStringLiteral("showhint"), QStringLiteral("ctl3d"),
        QStringLiteral("parentctl3d"), QStringLiteral("autosize"), QStringLiteral("transparent"),
        QStringLiteral("bevelinner"), QStringLiteral("bevelouter"), QStringLiteral("bevelkind"),
        QStringLiteral("bevelwidth"), QStringLiteral("borderstyle"), QStringLiteral("bordericons"),
        QStringLiteral("borderwidth"), QStringLiteral("oldcreateorder"), QStringLiteral("pixelsperinch"),
        QStringLiteral("textheight"), QStringLiteral("scaled"), QStringLiteral("position"),
        QStringLiteral("formstyle"), QStringLiteral("keypreview"), QStringLiteral("autoscroll"),
        QStringLiteral("designsize"), QStringLiteral("explicitleft"), QStringLiteral("explicittop"),
        QStringLiteral("explicitwidth"), QStringLiteral("explicitheight"), QStringLiteral("helptype"),
        QStringLiteral("helpkeyword"), QStringLiteral("imemode"), QStringLiteral("imename"),
        QStringLiteral("dragcursor"), QStringLiteral("dragkind"), QStringLiteral("dragmode"),
        QStringLiteral("cursor"), QStringLiteral("charcase"), QStringLiteral("ownerdraw"),
        QStringLiteral("parentbidimode"), QStringLiteral("bidimode"), QStringLiteral("showaccelchar"),
        QStringLiteral("fullrepaint"), QStringLiteral("locked"), QStringLiteral("usedockmanager"),
        QStringLiteral("docksite"), QStringLiteral("windowstate"), QStringLiteral("defaultmonitor"),
        QStringLiteral("shortcut"), QStringLiteral("imageindex"), QStringLiteral("images"),
        QStringLiteral("hottrack"), QStringLiteral("multiline"), QStringLiteral("tabheight"),
        QStringLiteral("tabwidth"), QStringLiteral("raggedright"), QStringLiteral("scrollopposite"),
        QStringLiteral("autocomplete"), QStringLiteral("autodropdown"), QStringLiteral("dropdowncount"),
        QStringLiteral("itemheight"), QStringLiteral("hideselection"), QStringLiteral("oemconvert"),
        QStringLiteral("wantreturns"), QStringLiteral("wanttabs"), QStringLiteral("scrollbars"),
        QStringLiteral("defaultrowheight"), QStringLiteral("options"), QStringLiteral("fixedcolor"),
        QStringLiteral("titlefont.charset"), QStringLiteral("titlefont.color"),
        QStringLiteral("titlefont.height"), QStringLiteral("titlefont.name"),
        QStringLiteral("titlefont.style"), QStringLiteral("popupmenu"), QStringLiteral("params"),
        QStringLiteral("aggregates"), QStringLiteral("storedefs"), QStringLiteral("currency"),
        QStringLiteral("displayformat"), QStringLiteral("editformat"), QStringLiteral("actionbars"),
        QStringLiteral("style"), QStringLiteral("highlighted"), QStringLiteral("category"),
        QStringLiteral("autoedit"), QStringLiteral("resolvetotableofrecords"), QStringLiteral("updatemode"),
        QStringLiteral("passwordchar"), QStringLiteral("wordwrap"), QStringLiteral("layout"),
        QStringLiteral("alignwithmargins"), QStringLiteral("doublebuffered"),
        QStringLiteral("parentdoublebuffered"), QStringLiteral("sorted"), QStringLiteral("readonly"),
        QStringLiteral("ctl3d"), QStringLiteral("ondestroy") };
    return names;
}

bool IsIgnored(const QString& lower)
{
    // IsIgnored runs only after ApplySpecial and ApplyGeneric both fail, so an entry silences a
    // name only on components that have no use for it, e.g. "readonly" on a control that is not a
    // persistent field.
    if (IgnoredProperties().count(lower))
        return true;
    // A prefix drops a whole group of nested sub-properties, e.g. "margins.left" or
    // "constraints.maxwidth".
    static const char* const prefixes[] = { "horzscrollbar.", "vertscrollbar.", "constraints.", "margins.",
        "padding.", "touch.", "glassframe.", "titlefont." };
    for (const char* prefix : prefixes) {
        if (lower.startsWith(QLatin1String(prefix)))
            return true;
    }
    return false;
}

QTabWidget* TabWidgetOf(const QWidget* page)
{
    // A QTabWidget keeps its pages in an internal QStackedWidget, so a page's parent is that stack
    // and the stack's parent is the tab widget. Any other arrangement yields null, meaning the
    // widget is not a tab page.
    const QWidget* stack = page ? page->parentWidget() : nullptr;
    if (!qobject_cast<const QStackedWidget*>(stack))
        return nullptr;
    return qobject_cast<QTabWidget*>(stack->parentWidget());
}

// The widget that holds the children of a control.
QWidget* ContentOf(QObject* component)
{
    // A scroll area holds its children on its inner widget rather than on itself. Non-widget
    // components give null, and callers then fall back to the form.
    if (auto* box = qobject_cast<QScrollArea*>(component))
        return box->widget();
    return qobject_cast<QWidget*>(component);
}

int FindMetaProperty(const QObject* object, const QString& name)
{
    const QMetaObject* meta = object->metaObject();
    // An exact-case match is tried first. Otherwise the scan runs from the last index backward,
    // and since a subclass's properties come after its bases', a property of the most derived
    // class wins over a base-class property of the same name.
    const int exact = meta->indexOfProperty(name.toLatin1().constData());
    if (exact >= 0)
        return exact;
    for (int i = meta->propertyCount() - 1; i >= 0; --i) {
        if (QString::fromLatin1(meta->property(i).name()).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

bool IsPointerType(const QMetaType& type)
{
    // Properties holding a QObject pointer cannot be filled from text while reading, so they are
    // queued as references and resolved in Finish.
    return type.flags().testFlag(QMetaType::PointerToQObject);
}

int ModalResultOf(const PropertyValue& value)
{
    // Integers pass through unchanged; names map to numbers, e.g. "mrOK" gives 1 and "mrYes" gives
    // 6. An unknown name throws.
    if (value.IsInteger())
        return int(value.ToInteger());
    const QString name = TextOf(value).toLower();
    static const QHash<QString, int> results = { { QStringLiteral("mrnone"), 0 },
        { QStringLiteral("mrok"), 1 }, { QStringLiteral("mrcancel"), 2 }, { QStringLiteral("mrabort"), 3 },
        { QStringLiteral("mrretry"), 4 }, { QStringLiteral("mrignore"), 5 }, { QStringLiteral("mryes"), 6 },
        { QStringLiteral("mrno"), 7 } };
    const auto it = results.find(name);
    if (it == results.end())
        throw ReaderError::InvalidPropertyValue();
    return it.value();
}

unsigned AnchorsOf(const PropertyValue& value)
{
    // The value must be a set such as [akLeft, akRight], which gives 1 | 4 = 5. An empty set gives
    // 0, and an unknown side throws.
    if (value.Tag() != ValueTag::Set)
        throw ReaderError::InvalidPropertyValue();
    unsigned anchors = 0;
    for (const QString& side : value.ToSet()) {
        const QString lower = side.toLower();
        if (lower == QLatin1String("akleft"))
            anchors |= AnchorLeft;
        else if (lower == QLatin1String("aktop"))
            anchors |= AnchorTop;
        else if (lower == QLatin1String("akright"))
            anchors |= AnchorRight;
        else if (lower == QLatin1String("akbottom"))
            anchors |= AnchorBottom;
        else
            throw ReaderError::InvalidPropertyValue();
    }
    return anchors;
}

void SetGeometryPart(QWidget* widget, const QString& lower, int value)
{
    QRect rect = widget->geometry();
    // Left and top move the rectangle and keep its size; width and height keep the top-left corner
    // and turn negative sizes into 0. Any other name sets the height, and callers pass only these
    // four.
    if (lower == QLatin1String("left"))
        rect.moveLeft(value);
    else if (lower == QLatin1String("top"))
        rect.moveTop(value);
    else if (lower == QLatin1String("width"))
        rect.setWidth(std::max(value, 0));
    else
        rect.setHeight(std::max(value, 0));
    widget->setGeometry(rect);
}

// Sizes and positions beyond any screen are cut, so that a damaged definition cannot make
// a window ask for a huge backing store.
int ClampGeometry(const QString& lower, int value)
{
    // Example: left -10000 becomes -8192, width 20000 becomes 8192, and width -5 becomes 0.
    constexpr int kLimit = 8192;
    if (lower == QLatin1String("left") || lower == QLatin1String("top"))
        return std::clamp(value, -kLimit, kLimit);
    return std::clamp(value, 0, kLimit);
}

// The definitions give a form's outer size; the frame of their platform takes 8 pixels of
// the width and 27 of the height.
constexpr int kFrameWidth = 8;
// Example: a root Width of 408 and Height of 327 give the form an inner size of 400x300.
// ClientWidth and ClientHeight are used without this subtraction.
constexpr int kFrameHeight = 27;

} // namespace

void WireClick(TDotarixForm& form, QAbstractButton* button)
{
    // The marker property makes wiring idempotent, so a second call for the same button does not
    // add another connection that would fire OnClick twice. The form is the connection context, so
    // the connection goes away when the form is destroyed.
    if (button->property("_dotarix_click").toBool())
        return;
    button->setProperty("_dotarix_click", true);
    QObject::connect(button, &QAbstractButton::clicked, &form,
        [&form, button] { form.FireEvent(button, QStringLiteral("OnClick")); });
}

DefinitionReader::DefinitionReader(TDotarixForm& form)
    : form_(form)
{
}

QString DefinitionReader::UniqueFormName(const QString& name) const
{
    // An empty name is returned as it is and never checked against other forms.
    if (name.isEmpty())
        return name;
    // A candidate is taken when any other live TNaxForm in the application has that name, compared
    // without case; the form being read is skipped.
    auto taken = [this](const QString& candidate) {
        const QWidgetList widgets = QApplication::allWidgets();
        for (QWidget* widget : widgets) {
            if (widget != &form_ && qobject_cast<TNaxForm*>(widget)
                && widget->objectName().compare(candidate, Qt::CaseInsensitive) == 0)
                return true;
        }
        return false;
    };
    if (!taken(name))
        return name;
    // Example: if other forms already use "Main" and "Main_1", the result is "Main_2".
    for (int suffix = 1;; ++suffix) {
        const QString candidate = QStringLiteral("%1_%2").arg(name).arg(suffix);
        if (!taken(candidate))
            return candidate;
    }
}

void DefinitionReader::Read(const ObjectNode& root)
{
    form_.setObjectName(UniqueFormName(root.Name));
    // The reading flag stays set for the whole read and is cleared on both the success and the
    // failure path. The catch block rethrows, so the caller still receives the ReaderError.
    form_.setProperty(kReadingDefinition, true);
    try {
        ApplyProperties(&form_, root);
        for (const ObjectNode& child : root.Children)
            ReadEntry(child, &form_);
        // Finish runs only after every entry has been read, so a reference may name an entry that
        // appears later in the definition.
        Finish();
    } catch (...) {
        form_.setProperty(kReadingDefinition, QVariant());
        throw;
    }
    form_.setProperty(kReadingDefinition, QVariant());
}

void DefinitionReader::ReadEntry(const ObjectNode& node, QObject* parentComponent)
{
    QObject* component = nullptr;
    // An inherited entry reuses a component the form already has under that name and only
    // overrides its properties. If no such component exists, the read fails.
    if (node.IsInherited()) {
        component = form_.FindComponent(node.Name);
        if (!component)
            throw ReaderError::AncestorNotFound(node.Name);
    } else {
        component = CreateComponent(node, parentComponent);
    }
    ApplyProperties(component, node);
    for (const ObjectNode& child : node.Children)
        ReadEntry(child, component);
}

QObject* DefinitionReader::CreateComponent(const ObjectNode& node, QObject* parentComponent)
{
    const ComponentClass* componentClass = ComponentRegistry::Instance().Find(node.ClassName);
    if (!componentClass)
        throw ReaderError::ClassNotFound(node.ClassName);
    // Names must be unique within the form. Nameless components are allowed and may repeat, but
    // they are not added to the form's components, so nothing can refer to them.
    if (!node.Name.isEmpty() && form_.FindComponent(node.Name))
        throw ReaderError::DuplicateName(node.Name);

    QObject* component = nullptr;
    if (componentClass->visual) {
        // Visual components are parented to the parent entry's content widget, or to the form when
        // the parent is not a widget.
        QWidget* container = ContentOf(parentComponent);
        if (!container)
            container = &form_;
        const bool isTabSheet = node.ClassName.compare(QLatin1String("TTabSheet"), Qt::CaseInsensitive) == 0;
        auto* tabs = qobject_cast<QTabWidget*>(container);
        // A TTabSheet directly inside a tab widget is created without a parent and passed to
        // addTab, which puts it into the tab widget's stack, where TabWidgetOf later finds it.
        // Example: a 400x300 tab widget gives a 392x272 page. A TTabSheet anywhere else is created
        // like any other control.
        if (isTabSheet && tabs) {
            auto* page = qobject_cast<QWidget*>(componentClass->create(nullptr));
            // The page's design size: the page control less its tabs and frame.
            page->resize(std::max(tabs->width() - 8, 0), std::max(tabs->height() - 28, 0));
            tabs->addTab(page, QString());
            component = page;
        } else {
            component = componentClass->create(container);
        }
    } else {
        // Fields belong to their dataset, actions to their manager, the rest to the form.
        QObject* owner = &form_;
        // For a TPersistentField below, DataSet becomes the parent entry when that is a dataset
        // and null otherwise, because qobject_cast yields null.
        if (qobject_cast<Dataset*>(parentComponent) || qobject_cast<TActionManager*>(parentComponent))
            owner = parentComponent;
        component = componentClass->create(owner);
        if (auto* field = qobject_cast<TPersistentField*>(component))
            field->DataSet = qobject_cast<Dataset*>(parentComponent);
    }
    component->setObjectName(node.Name);
    component->setProperty("_dotarix_class", componentClass->name);
    if (!node.Name.isEmpty())
        form_.AddComponent(component);
    // Datasets and labels are remembered for Finish, which opens the datasets and widens the
    // labels.
    if (qobject_cast<Dataset*>(component))
        datasets_.append(component);
    if (auto* label = qobject_cast<QLabel*>(component))
        labels_.append(label);
    return component;
}

void DefinitionReader::ApplyProperties(QObject* component, const ObjectNode& node)
{
    for (const Property& property : node.Properties)
        ApplyProperty(component, property.Name, property.Value);
}

void DefinitionReader::ApplyProperty(QObject* component, const QString& name, const PropertyValue& value)
{
    // An "On..." property is treated as an event only when its value is a bare identifier and the
    // component has no real property of that name. A meta-property named like an event is
    // therefore written through the normal path.
    const QString lower = name.toLower();
    if (lower.startsWith(QLatin1String("on")) && value.Tag() == ValueTag::Ident
        && FindMetaProperty(component, name) < 0) {
        ApplyEvent(component, name, value);
        return;
    }
    // Special appliers may decline by returning false, e.g. for the wrong kind of component; the
    // generic meta-property path comes next. Only a name that both decline and that is not on the
    // ignore list throws, reported with the definition's spelling.
    if (ApplySpecial(component, name, lower, value))
        return;
    if (ApplyGeneric(component, name, value))
        return;
    if (IsIgnored(lower))
        return;
    throw ReaderError::PropertyDoesNotExist(name);
}

bool DefinitionReader::ApplySpecial(
    QObject* component, const QString& name, const QString& lower, const PropertyValue& value)
{
    auto* widget = qobject_cast<QWidget*>(component);
    // The SpecialProperty holds the component, its widget view (null for non-widgets), whether it
    // is the form itself, and the owning tab widget when the component is a tab page, along with
    // both spellings of the name.
    const SpecialProperty property { component, widget, component == &form_,
        widget ? TabWidgetOf(widget) : nullptr, name, lower, value };
    // Several names share one applier, which then branches on p.lower. Returning true consumes the
    // property; returning false passes it on to ApplyGeneric.
    static const QHash<QString, Applier> appliers = {
        { QStringLiteral("left"), &DefinitionReader::ApplyGeometry },
        { QStringLiteral("top"), &DefinitionReader::ApplyGeometry },
        { QStringLiteral("width"), &DefinitionReader::ApplyGeometry },
        { QStringLiteral("height"), &DefinitionReader::ApplyGeometry },
        { QStringLiteral("clientwidth"), &DefinitionReader::ApplyClientSize },
        { QStringLiteral("clientheight"), &DefinitionReader::ApplyClientSize },
        { QStringLiteral("caption"), &DefinitionReader::ApplyCaption },
        { QStringLiteral("hint"), &DefinitionReader::ApplyHint },
        { QStringLiteral("visible"), &DefinitionReader::ApplyVisible },
        { QStringLiteral("enabled"), &DefinitionReader::ApplyEnabled },
        { QStringLiteral("tabvisible"), &DefinitionReader::ApplyTabVisible },
        { QStringLiteral("pageindex"), &DefinitionReader::ApplyPageIndex },
        { QStringLiteral("taborder"), &DefinitionReader::ApplyTabOrder },
        { QStringLiteral("tabstop"), &DefinitionReader::ApplyTabStop },
        { QStringLiteral("align"), &DefinitionReader::ApplyAlign },
        { QStringLiteral("anchors"), &DefinitionReader::ApplyAnchors },
        { QStringLiteral("color"), &DefinitionReader::ApplyColor },
        { QStringLiteral("alignment"), &DefinitionReader::ApplyAlignment },
        { QStringLiteral("focuscontrol"), &DefinitionReader::ApplyReference },
        { QStringLiteral("fieldlabel"), &DefinitionReader::ApplyReference },
        { QStringLiteral("datasource"), &DefinitionReader::ApplyReference },
        { QStringLiteral("dataset"), &DefinitionReader::ApplyReference },
        { QStringLiteral("activepage"), &DefinitionReader::ApplyReference },
        { QStringLiteral("columns"), &DefinitionReader::ApplyColumnsProperty },
        { QStringLiteral("fielddefs"), &DefinitionReader::ApplyFieldDefsProperty },
        { QStringLiteral("default"), &DefinitionReader::ApplyButtonRole },
        { QStringLiteral("cancel"), &DefinitionReader::ApplyButtonRole },
        { QStringLiteral("modalresult"), &DefinitionReader::ApplyButtonRole },
        { QStringLiteral("brush.color"), &DefinitionReader::ApplyShapePaint },
        { QStringLiteral("pen.color"), &DefinitionReader::ApplyShapePaint },
        { QStringLiteral("pen.width"), &DefinitionReader::ApplyShapePaint },
        { QStringLiteral("brush.style"), &DefinitionReader::ApplyShapePaint },
        { QStringLiteral("pen.style"), &DefinitionReader::ApplyShapePaint },
        { QStringLiteral("shape"), &DefinitionReader::ApplyFrameShape },
        { QStringLiteral("fieldname"), &DefinitionReader::ApplyFieldDef },
        { QStringLiteral("size"), &DefinitionReader::ApplyFieldDef },
        { QStringLiteral("precision"), &DefinitionReader::ApplyFieldDef },
        { QStringLiteral("required"), &DefinitionReader::ApplyFieldDef },
        { QStringLiteral("displaylabel"), &DefinitionReader::ApplyFieldDef },
        { QStringLiteral("displaywidth"), &DefinitionReader::ApplyFieldDef },
        { QStringLiteral("readonly"), &DefinitionReader::ApplyFieldDef },
        { QStringLiteral("index"), &DefinitionReader::ApplyFieldDef },
        { QStringLiteral("maxvalue"), &DefinitionReader::ApplyFieldDef },
        { QStringLiteral("minvalue"), &DefinitionReader::ApplyFieldDef },
        { QStringLiteral("editmask"), &DefinitionReader::ApplyFieldDef },
        { QStringLiteral("fixedchar"), &DefinitionReader::ApplyFieldDef },
        { QStringLiteral("blobtype"), &DefinitionReader::ApplyFieldDef },
        { QStringLiteral("active"), &DefinitionReader::ApplyDatasetSetting },
        { QStringLiteral("indexfieldnames"), &DefinitionReader::ApplyDatasetSetting },
        { QStringLiteral("filter"), &DefinitionReader::ApplyDatasetSetting },
        { QStringLiteral("filtered"), &DefinitionReader::ApplyDatasetSetting },
        { QStringLiteral("providername"), &DefinitionReader::ApplyDatasetSetting },
        { QStringLiteral("windowcode"), &DefinitionReader::ApplyWindowCode },
        { QStringLiteral("helpcontext"), &DefinitionReader::ApplyHelp },
        { QStringLiteral("helpkeyword"), &DefinitionReader::ApplyHelp },
        { QStringLiteral("helptype"), &DefinitionReader::ApplyHelp },
        { QStringLiteral("text"), &DefinitionReader::ApplyEditText },
    };
    if (const auto applier = appliers.constFind(lower); applier != appliers.constEnd())
        return (this->*applier.value())(property);
    // Names not in the table are matched by shape: "Font.Size" goes to ApplyFont and
    // "Items.Strings" to ApplyStrings.
    if (lower.startsWith(QLatin1String("font.")))
        return ApplyFont(property);
    if (lower.endsWith(QLatin1String(".strings")))
        return ApplyStrings(property);
    return false;
}

bool DefinitionReader::ApplyGeometry(const SpecialProperty& p)
{
    // Geometry of non-visual components and of tab pages is consumed without effect; pages are
    // sized by their tab widget.
    if (!p.widget || p.page)
        return true; // design positions of non-visual components; pages follow their control
    const int number = ClampGeometry(p.lower, IntegerOf(p.value));
    // For the form itself only Width and Height count, each less the frame; Left and Top are
    // dropped.
    if (p.isRoot) {
        if (p.lower == QLatin1String("width"))
            form_.resize(std::max(number - kFrameWidth, 0), form_.height());
        else if (p.lower == QLatin1String("height"))
            form_.resize(form_.width(), std::max(number - kFrameHeight, 0));
        return true;
    }
    SetGeometryPart(p.widget, p.lower, number);
    return true;
}

bool DefinitionReader::ApplyClientSize(const SpecialProperty& p)
{
    // ClientWidth and ClientHeight are taken as the inner size as they are. On a non-widget they
    // throw rather than fall through to the generic path.
    if (!p.widget)
        throw ReaderError::InvalidPropertyValue();
    const int number = ClampGeometry(p.lower, IntegerOf(p.value));
    if (p.lower == QLatin1String("clientwidth"))
        p.widget->resize(number, p.widget->height());
    else
        p.widget->resize(p.widget->width(), number);
    return true;
}

bool DefinitionReader::ApplyCaption(const SpecialProperty& p)
{
    const QString text = TextOf(p.value);
    // Targets are tried in this order: the form's title, the tab text for pages, then button,
    // label, group box and action. Any other kind declines, so a Caption meta-property can still
    // take the value.
    if (p.isRoot)
        form_.setWindowTitle(text);
    else if (p.page)
        p.page->setTabText(p.page->indexOf(p.widget), text);
    else if (auto* button = qobject_cast<QAbstractButton*>(p.component))
        button->setText(text);
    else if (auto* label = qobject_cast<QLabel*>(p.component))
        label->setText(text);
    else if (auto* group = qobject_cast<QGroupBox*>(p.component))
        group->setTitle(text);
    else if (auto* action = qobject_cast<QAction*>(p.component))
        action->setText(text);
    else
        return false;
    return true;
}

bool DefinitionReader::ApplyHint(const SpecialProperty& p)
{
    if (p.widget)
        p.widget->setToolTip(TextOf(p.value));
    else if (auto* action = qobject_cast<QAction*>(p.component))
        action->setToolTip(TextOf(p.value));
    // A component that is neither a widget nor an action declines the hint.
    return p.widget || qobject_cast<QAction*>(p.component);
}

bool DefinitionReader::ApplyVisible(const SpecialProperty& p)
{
    const bool visible = BooleanOf(p.value);
    // The form's own Visible and a tab page's Visible are consumed without effect; pages are shown
    // or hidden through TabVisible.
    if (auto* action = qobject_cast<QAction*>(p.component))
        action->setVisible(visible);
    else if (auto* field = qobject_cast<TPersistentField*>(p.component))
        field->Visible = visible;
    else if (p.widget && !p.isRoot && !p.page)
        p.widget->setVisible(visible);
    return true;
}

bool DefinitionReader::ApplyEnabled(const SpecialProperty& p)
{
    const bool enabled = BooleanOf(p.value);
    if (auto* action = qobject_cast<QAction*>(p.component))
        action->setEnabled(enabled);
    else if (auto* source = qobject_cast<DataSource*>(p.component))
        source->SetEnabled(enabled);
    else if (p.widget && !p.isRoot)
        SetControlEnabled(p.widget, enabled);
    return true;
}

bool DefinitionReader::ApplyTabVisible(const SpecialProperty& p)
{
    if (!p.page)
        throw ReaderError::InvalidPropertyValue();
    // The page's current index within its tab widget picks the tab whose visibility changes.
    p.page->setTabVisible(p.page->indexOf(p.widget), BooleanOf(p.value));
    return true;
}

bool DefinitionReader::ApplyPageIndex(const SpecialProperty& p)
{
    if (!p.page)
        throw ReaderError::InvalidPropertyValue();
    // The clamp uses the page count at this moment, because later pages are added as their entries
    // are read. Example: with 3 pages so far, PageIndex 5 becomes 2 and -1 becomes 0.
    const int target = std::clamp(IntegerOf(p.value), 0, p.page->count() - 1);
    p.page->tabBar()->moveTab(p.page->indexOf(p.widget), target);
    return true;
}

bool DefinitionReader::ApplyTabOrder(const SpecialProperty& p)
{
    // Tab orders are only collected here; Finish sorts and chains them once all controls exist.
    if (p.widget && !p.isRoot)
        tabOrders_.append({ p.widget, IntegerOf(p.value) });
    return true;
}

bool DefinitionReader::ApplyTabStop(const SpecialProperty& p)
{
    // Only a false TabStop changes anything; true leaves the widget's own focus policy.
    if (p.widget && !BooleanOf(p.value))
        p.widget->setFocusPolicy(Qt::NoFocus);
    return true;
}

bool DefinitionReader::ApplyAlign(const SpecialProperty& p)
{
    // The alignment takes effect at once: the parent is arranged immediately and rearranged on
    // every later resize.
    if (p.widget && !p.isRoot && !p.page)
        ControlLayout::SetAlign(p.widget, AlignFromName(TextOf(p.value)));
    return true;
}

bool DefinitionReader::ApplyAnchors(const SpecialProperty& p)
{
    // Anchors are parked in a dynamic property rather than applied, because SetAnchors measures
    // the gaps from the parent's current size, which is only final in Finish.
    if (p.widget && !p.isRoot && !p.page)
        p.widget->setProperty("_dotarix_pending_anchors", AnchorsOf(p.value));
    return true;
}

bool DefinitionReader::ApplyColor(const SpecialProperty& p)
{
    if (!p.widget)
        return false;
    const QColor color = ColorFromValue(p.value);
    // Order of preference: a QColor property named Color, then a shape's brush, then the palette
    // background. The palette is only changed when the color differs from the application's window
    // color, so controls in the default color keep auto-fill off.
    const int index = FindMetaProperty(p.component, QStringLiteral("Color"));
    if (index >= 0 && p.component->metaObject()->property(index).metaType().id() == QMetaType::QColor) {
        p.component->metaObject()->property(index).write(p.component, color);
    } else if (auto* shape = qobject_cast<TShape*>(p.component)) {
        shape->SetBrushColor(color);
    } else if (color.isValid() && color != QApplication::palette().color(QPalette::Window)) {
        QPalette palette = p.widget->palette();
        palette.setColor(p.widget->backgroundRole(), color);
        p.widget->setPalette(palette);
        p.widget->setAutoFillBackground(true);
    }
    return true;
}

bool DefinitionReader::ApplyFont(const SpecialProperty& p)
{
    if (!p.widget)
        return false;
    QFont font = p.widget->font();
    QColor color;
    // mid(5) strips "font.", e.g. "Font.Style" becomes "Style". A font color is written to the
    // window-text, text and button-text roles, so labels, edits and buttons all show it.
    if (!ApplyFontProperty(font, color, p.name.mid(5), p.value))
        return false;
    p.widget->setFont(font);
    if (color.isValid()) {
        QPalette palette = p.widget->palette();
        palette.setColor(QPalette::WindowText, color);
        palette.setColor(QPalette::Text, color);
        palette.setColor(QPalette::ButtonText, color);
        p.widget->setPalette(palette);
    }
    return true;
}

bool DefinitionReader::ApplyStrings(const SpecialProperty& p)
{
    // Dropping the last 8 characters removes ".strings", e.g. "Items.Strings" becomes "Items". A
    // found property that rejects the list throws.
    const QString target = p.name.left(p.name.size() - 8);
    const int index = FindMetaProperty(p.component, target);
    if (index < 0)
        return false;
    if (!p.component->metaObject()->property(index).write(p.component, StringListOf(p.value)))
        throw ReaderError::InvalidPropertyValue();
    return true;
}

bool DefinitionReader::ApplyAlignment(const SpecialProperty& p)
{
    const Qt::Alignment alignment = AlignmentFromValue(p.value);
    // A label keeps its vertical alignment and takes only the horizontal part from the value.
    if (auto* label = qobject_cast<QLabel*>(p.component))
        label->setAlignment(
            (alignment & Qt::AlignHorizontal_Mask) | (label->alignment() & Qt::AlignVertical_Mask));
    else if (auto* edit = qobject_cast<QLineEdit*>(p.component))
        edit->setAlignment(alignment);
    return true; // grids and fields: no per-control alignment here
}

bool DefinitionReader::ApplyReference(const SpecialProperty& p)
{
    // A nil value means no reference. Otherwise the target name is stored with the lower-case
    // property name, which ResolveReference compares against.
    if (p.value.Tag() != ValueTag::Nil)
        references_.append({ p.component, p.lower, TextOf(p.value) });
    return true;
}

bool DefinitionReader::ApplyColumnsProperty(const SpecialProperty& p)
{
    // A value that is not a collection declines here and goes on to the generic path.
    if (p.value.Tag() != ValueTag::Collection)
        return false;
    ApplyColumns(p.component, p.value);
    return true;
}

bool DefinitionReader::ApplyFieldDefsProperty(const SpecialProperty& p)
{
    if (!qobject_cast<Dataset*>(p.component))
        return false;
    ApplyFieldDefs(p.component, p.value);
    return true;
}

bool DefinitionReader::ApplyButtonRole(const SpecialProperty& p)
{
    auto* button = qobject_cast<QPushButton*>(p.component);
    if (!button)
        return false;
    // Default sets both default and autoDefault. A true Cancel connects the button to reject, and
    // a false one connects nothing. A ModalResult of 0 connects nothing. Example: mrYes (6) closes
    // the form with Accepted and mrAbort (3) with Rejected.
    if (p.lower == QLatin1String("default")) {
        button->setDefault(BooleanOf(p.value));
        button->setAutoDefault(BooleanOf(p.value));
    } else if (p.lower == QLatin1String("cancel")) {
        if (BooleanOf(p.value))
            QObject::connect(button, &QPushButton::clicked, &form_, &QDialog::reject);
    } else if (const int result = ModalResultOf(p.value); result != 0) {
        QPointer<TDotarixForm> form(&form_);
        QObject::connect(button, &QPushButton::clicked, &form_, [form, result] {
            if (form)
                form->done(result == 1 || result == 6 ? QDialog::Accepted : QDialog::Rejected);
        });
    }
    return true;
}

bool DefinitionReader::ApplyShapePaint(const SpecialProperty& p)
{
    auto* shape = qobject_cast<TShape*>(p.component);
    if (!shape)
        return false;
    // Brush and pen styles reach this applier as well and are consumed without effect.
    if (p.lower == QLatin1String("brush.color"))
        shape->SetBrushColor(ColorFromValue(p.value));
    else if (p.lower == QLatin1String("pen.color"))
        shape->SetPenColor(ColorFromValue(p.value));
    else if (p.lower == QLatin1String("pen.width"))
        shape->SetPenWidth(IntegerOf(p.value));
    return true; // brush and pen styles: a shape is drawn solid
}

bool DefinitionReader::ApplyFrameShape(const SpecialProperty& p)
{
    // The exact-class check means only a plain QFrame takes Shape; subclasses such as QLabel
    // decline. Unknown shape names give a box.
    if (!p.widget || p.widget->metaObject() != &QFrame::staticMetaObject)
        return false;
    auto* frame = static_cast<QFrame*>(p.widget);
    const QString shapeName = TextOf(p.value).toLower();
    if (shapeName == QLatin1String("bstopline") || shapeName == QLatin1String("bsbottomline"))
        frame->setFrameShape(QFrame::HLine);
    else if (shapeName == QLatin1String("bsleftline") || shapeName == QLatin1String("bsrightline"))
        frame->setFrameShape(QFrame::VLine);
    else if (shapeName == QLatin1String("bsspacer"))
        frame->setFrameShape(QFrame::NoFrame);
    else
        frame->setFrameShape(QFrame::Box);
    return true;
}

bool DefinitionReader::ApplyFieldDef(const SpecialProperty& p)
{
    auto* field = qobject_cast<TPersistentField*>(p.component);
    if (!field)
        return false;
    // Definition values are kept on the field. Finish copies the field's def into its dataset and
    // passes the display settings on to the opened field.
    if (p.lower == QLatin1String("fieldname"))
        field->Def().name = TextOf(p.value);
    else if (p.lower == QLatin1String("size"))
        field->Def().size = IntegerOf(p.value);
    else if (p.lower == QLatin1String("precision"))
        field->Def().precision = IntegerOf(p.value);
    else if (p.lower == QLatin1String("required"))
        field->Def().required = BooleanOf(p.value);
    else if (p.lower == QLatin1String("displaylabel"))
        field->DisplayLabel = TextOf(p.value);
    else if (p.lower == QLatin1String("displaywidth"))
        field->DisplayWidth = IntegerOf(p.value);
    else if (p.lower == QLatin1String("readonly"))
        field->ReadOnly = BooleanOf(p.value);
    return true; // index, value limits, edit masks and blob types: the field's type decides
}

bool DefinitionReader::ApplyDatasetSetting(const SpecialProperty& p)
{
    auto* dataset = qobject_cast<Dataset*>(p.component);
    if (!dataset)
        return false;
    // Active is only stored as a dynamic property here. ProviderName is queued and resolved in
    // Finish.
    if (p.lower == QLatin1String("active"))
        dataset->setProperty("_dotarix_active", BooleanOf(p.value));
    else if (p.lower == QLatin1String("indexfieldnames"))
        dataset->SetIndexFieldNames(TextOf(p.value));
    else if (p.lower == QLatin1String("filter"))
        dataset->SetFilter(TextOf(p.value));
    else if (p.lower == QLatin1String("filtered"))
        dataset->SetFiltered(BooleanOf(p.value));
    else
        providers_.append({ dataset, TextOf(p.value) });
    return true;
}

bool DefinitionReader::ApplyWindowCode(const SpecialProperty& p)
{
    if (!p.isRoot)
        return false;
    form_.SetWindowCode(TextOf(p.value));
    return true;
}

bool DefinitionReader::ApplyHelp(const SpecialProperty& p)
{
    // HelpContext is stored as an integer and HelpKeyword or HelpType as text, each as a dynamic
    // property on the component.
    if (p.lower == QLatin1String("helpcontext"))
        p.component->setProperty("HelpContext", IntegerOf(p.value));
    else // kept for the help request: a control may name a keyword of the help file instead
        p.component->setProperty(
            p.lower == QLatin1String("helpkeyword") ? "HelpKeyword" : "HelpType", TextOf(p.value));
    return true;
}

bool DefinitionReader::ApplyEditText(const SpecialProperty& p)
{
    auto* edit = qobject_cast<QLineEdit*>(p.component);
    if (!edit)
        return false;
    edit->setText(TextOf(p.value));
    return true;
}

bool DefinitionReader::ApplyGeneric(QObject* component, const QString& name, const PropertyValue& value)
{
    // The generic path needs a writable meta-property found without regard to case; a missing or
    // read-only one declines.
    const int index = FindMetaProperty(component, name);
    if (index < 0)
        return false;
    const QMetaProperty property = component->metaObject()->property(index);
    if (!property.isWritable())
        return false;
    const QMetaType type = property.metaType();
    QVariant converted;
    // Pointer properties are queued with the definition's spelling of the name, so in
    // ResolveReference they reach the final meta-property branch.
    if (IsPointerType(type)) {
        if (value.Tag() != ValueTag::Nil)
            references_.append({ component, name, TextOf(value) });
        return true;
    }
    if (property.isEnumType()) {
        const QMetaEnum enumerator = property.enumerator();
        bool ok = false;
        int number = 0;
        // Set values are joined with '|', e.g. [fsBold, fsItalic] becomes "fsBold|fsItalic";
        // integers are used as they are, and anything else is looked up as one key. A failed
        // lookup throws.
        if (value.Tag() == ValueTag::Set)
            number = enumerator.keysToValue(value.ToSet().join(QLatin1Char('|')).toLatin1().constData(), &ok);
        else if (value.IsInteger())
            number = IntegerOf(value), ok = true;
        else
            number = enumerator.keyToValue(TextOf(value).toLatin1().constData(), &ok);
        if (!ok)
            throw ReaderError::InvalidPropertyValue();
        converted = number;
    } else if (type.id() == QMetaType::QColor) {
        converted = ColorFromValue(value);
    } else if (type.id() == QMetaType::QStringList) {
        converted = value.Tag() == ValueTag::Set ? value.ToSet() : StringListOf(value);
    } else if (type.id() == QMetaType::Bool) {
        converted = BooleanOf(value);
    } else if (type.id() == QMetaType::Int) {
        converted = IntegerOf(value);
    } else if (type.id() == QMetaType::Double) {
        converted = NumberOf(value);
    } else if (type.id() == QMetaType::QString) {
        converted = TextOf(value);
    } else if (type.id() == QMetaType::QVariant) {
        converted = PlainVariant(value);
    } else if (type == QMetaType::fromType<Qt::Alignment>()) {
        converted = QVariant::fromValue(AlignmentFromValue(value));
    } else {
        converted = PlainVariant(value);
    }
    // A failed write throws rather than declining, so a known property given a bad value is an
    // error and never reaches the ignore list.
    if (!property.write(component, converted))
        throw ReaderError::InvalidPropertyValue();
    return true;
}

void DefinitionReader::ApplyEvent(QObject* component, const QString& event, const PropertyValue& value)
{
    // The handler is looked up by name among the form's methods; a name the form lacks throws.
    const QString handlerName = value.ToIdent();
    const QMetaMethod handler = FindHandler(&form_, handlerName);
    if (!handler.isValid())
        throw ReaderError::InvalidPropertyValue();
    const QString lower = event.toLower();
    QPointer<TDotarixForm> form(&form_);
    // Each branch checks the handler's signature against the shape its callback needs and throws
    // on a mismatch.
    auto requireShape = [&handler](HandlerShape shape) {
        if (!HandlerFits(handler, shape))
            throw ReaderError::InvalidPropertyValue();
    };

    // OnCloseQuery on the form only has its shape checked here; the handler is recorded through
    // SetEventHandler at the end.
    if (lower == QLatin1String("onclosequery") && component == &form_) {
        requireShape(HandlerShape::CloseQuery);
    } else if (lower == QLatin1String("ongetdbvalue") || lower == QLatin1String("onsetdbvalue")
        || lower == QLatin1String("oncheckisempty")) {
        if (auto* check = qobject_cast<TNaxCheckBox*>(component)) {
            if (lower == QLatin1String("ongetdbvalue")) {
                requireShape(HandlerShape::CheckGetValue);
                // Callbacks hold the form through a QPointer. Once the form is gone they return a
                // default without calling the handler: an invalid QVariant, state 0, the unchanged
                // index, or true.
                check->OnGetDBValue = [form, handler](TNaxCheckBox* sender, TNaxCheckState state) {
                    QVariant result;
                    if (form)
                        handler.invoke(form, Qt::DirectConnection, Q_RETURN_ARG(QVariant, result),
                            Q_ARG(QObject*, static_cast<QObject*>(sender)), Q_ARG(int, int(state)));
                    return result;
                };
            } else if (lower == QLatin1String("onsetdbvalue")) {
                requireShape(HandlerShape::CheckSetValue);
                check->OnSetDBValue = [form, handler](TNaxCheckBox* sender, const QVariant& value) {
                    int state = 0;
                    if (form)
                        handler.invoke(form, Qt::DirectConnection, Q_RETURN_ARG(int, state),
                            Q_ARG(QObject*, static_cast<QObject*>(sender)), Q_ARG(QVariant, value));
                    // The handler's result is clamped to a check state between 0 and 2, e.g. 5
                    // becomes 2.
                    return TNaxCheckState(std::clamp(state, 0, 2));
                };
            } else {
                throw ReaderError::InvalidPropertyValue();
            }
        } else if (auto* combo = qobject_cast<TNax2ComboBox*>(component)) {
            if (lower == QLatin1String("ongetdbvalue")) {
                requireShape(HandlerShape::ListGetValue);
                combo->OnGetDBValue
                    = [form, handler](TNax2ComboBox* sender, const QStringList& items, int index) {
                          QVariant result;
                          if (form)
                              handler.invoke(form, Qt::DirectConnection, Q_RETURN_ARG(QVariant, result),
                                  Q_ARG(QObject*, static_cast<QObject*>(sender)), Q_ARG(QStringList, items),
                                  Q_ARG(int, index));
                          return result;
                      };
            } else if (lower == QLatin1String("onsetdbvalue")) {
                requireShape(HandlerShape::ListSetValue);
                combo->OnSetDBValue = [form, handler](TNax2ComboBox* sender, const QStringList& items,
                                          int& index, const QVariant& value) {
                    // The index is in and out; the result starts as the incoming index, so it
                    // stays unchanged when the form is gone.
                    int result = index;
                    if (form)
                        handler.invoke(form, Qt::DirectConnection, Q_RETURN_ARG(int, result),
                            Q_ARG(QObject*, static_cast<QObject*>(sender)), Q_ARG(QStringList, items),
                            Q_ARG(int, index), Q_ARG(QVariant, value));
                    index = result;
                };
            } else {
                requireShape(HandlerShape::ListIsEmpty);
                combo->OnCheckIsEmpty
                    = [form, handler](TNax2ComboBox* sender, const QStringList& items, int index) {
                          bool result = true;
                          if (form)
                              handler.invoke(form, Qt::DirectConnection, Q_RETURN_ARG(bool, result),
                                  Q_ARG(QObject*, static_cast<QObject*>(sender)), Q_ARG(QStringList, items),
                                  Q_ARG(int, index));
                          return result;
                      };
            }
        } else {
            // These three events are bound only on the check box and the combo box; on any other
            // component they throw.
            throw ReaderError::PropertyDoesNotExist(event);
        }
    } else if (lower == QLatin1String("onvalidate") && qobject_cast<TNaxMaskEdit*>(component)) {
        requireShape(HandlerShape::Validate);
        static_cast<TNaxMaskEdit*>(component)->OnValidate
            = [form, handler](TNaxMaskEdit* sender, const QString& text, int&) {
                  bool result = true;
                  if (form)
                      handler.invoke(form, Qt::DirectConnection, Q_RETURN_ARG(bool, result),
                          Q_ARG(QObject*, static_cast<QObject*>(sender)), Q_ARG(QString, text));
                  return result;
              };
    } else {
        // Any other event must have the Notify shape and be one that WireNotifyEvent can connect
        // for this component; otherwise it throws.
        requireShape(HandlerShape::Notify);
        if (!WireNotifyEvent(form_, component, event, handler))
            throw ReaderError::PropertyDoesNotExist(event);
    }
    // The binding is recorded on the form only after its shape check and wiring have succeeded.
    form_.SetEventHandler(component, event, handler);
}

void DefinitionReader::ApplyColumns(QObject* component, const PropertyValue& value)
{
    // Only grids accept Columns; any other component throws.
    auto* grid = qobject_cast<TNaxCustomDBGrid*>(component);
    if (!grid)
        throw ReaderError::InvalidPropertyValue();
    QList<TNaxColumn> columns;
    for (const CollectionItem& item : value.ToCollection()) {
        TNaxColumn column;
        bool visible = true;
        for (const Property& property : item.Properties) {
            const QString lower = property.Name.toLower();
            // Unknown item properties are skipped, and a hidden column is left out of the list
            // entirely rather than hidden. Example: three items with the second set to Visible =
            // False give two columns.
            if (lower == QLatin1String("fieldname"))
                column.FieldName = TextOf(property.Value);
            else if (lower == QLatin1String("title.caption"))
                column.Title = TextOf(property.Value);
            else if (lower == QLatin1String("width"))
                column.Width = IntegerOf(property.Value);
            else if (lower == QLatin1String("visible"))
                visible = BooleanOf(property.Value);
            else if (lower == QLatin1String("alignment"))
                column.Alignment = AlignmentFromValue(property.Value) & Qt::AlignHorizontal_Mask;
        }
        if (visible)
            columns.append(column);
    }
    grid->SetColumns(columns);
}

void DefinitionReader::ApplyFieldDefs(QObject* component, const PropertyValue& value)
{
    // The cast is backed by the qobject_cast check in ApplyFieldDefsProperty.
    auto* dataset = static_cast<Dataset*>(component);
    if (value.Tag() != ValueTag::Collection)
        throw ReaderError::InvalidPropertyValue();
    // ftWideString maps to String and ftSmallint to Integer; a type not listed throws.
    static const QHash<QString, FieldType> types = { { QStringLiteral("ftstring"), FieldType::String },
        { QStringLiteral("ftwidestring"), FieldType::String }, { QStringLiteral("ftmemo"), FieldType::Memo },
        { QStringLiteral("ftinteger"), FieldType::Integer },
        { QStringLiteral("ftsmallint"), FieldType::Integer },
        { QStringLiteral("ftlargeint"), FieldType::LargeInt },
        { QStringLiteral("ftfloat"), FieldType::Float }, { QStringLiteral("ftbcd"), FieldType::BCD },
        { QStringLiteral("ftboolean"), FieldType::Boolean }, { QStringLiteral("ftdate"), FieldType::Date },
        { QStringLiteral("ftdatetime"), FieldType::DateTime } };
    for (const CollectionItem& item : value.ToCollection()) {
        FieldDef def;
        for (const Property& property : item.Properties) {
            const QString lower = property.Name.toLower();
            if (lower == QLatin1String("name"))
                def.name = TextOf(property.Value);
            else if (lower == QLatin1String("datatype")) {
                const auto it = types.find(TextOf(property.Value).toLower());
                if (it == types.end())
                    throw ReaderError::InvalidPropertyValue();
                def.type = it.value();
            } else if (lower == QLatin1String("size"))
                def.size = IntegerOf(property.Value);
        }
        // Each item is added even when it has no Name or DataType; fields it does not give keep
        // FieldDef's defaults.
        dataset->FieldDefs().Add(def);
    }
}

void DefinitionReader::ResolveReference(const Reference& reference)
{
    QObject* component = reference.component;
    if (!component)
        return;
    // "Form.Component" names a component of another form; only this form's are known here.
    const QString targetName = reference.target.section(QLatin1Char('.'), -1);
    QObject* target = targetName.compare(form_.objectName(), Qt::CaseInsensitive) == 0
        ? static_cast<QObject*>(&form_)
        : form_.FindComponent(targetName);
    if (!target)
        throw ReaderError::InvalidPropertyValue();
    const QString& property = reference.property;
    // The property name is compared in lower case because ApplyReference stores p.lower.
    if (property == QLatin1String("focuscontrol")) {
        auto* label = qobject_cast<QLabel*>(component);
        // A FocusControl on something other than a label, or pointing at a non-widget, is consumed
        // without effect.
        if (label && qobject_cast<QWidget*>(target))
            label->setBuddy(static_cast<QWidget*>(target));
        return;
    }
    if (property == QLatin1String("activepage")) {
        auto* tabs = qobject_cast<QTabWidget*>(component);
        auto* page = qobject_cast<QWidget*>(target);
        // ActivePage must name a page of this very tab widget; anything else throws.
        if (!tabs || !page || tabs->indexOf(page) < 0)
            throw ReaderError::InvalidPropertyValue();
        tabs->setCurrentWidget(page);
        return;
    }
    if (property == QLatin1String("datasource")) {
        auto* source = qobject_cast<DataSource*>(target);
        if (!source)
            throw ReaderError::InvalidPropertyValue();
        // A grid gets the source directly; a dataset is linked to it as master with the master and
        // detail fields it already has. Otherwise the component needs a writable DataSource
        // property, or the reference throws.
        if (auto* grid = qobject_cast<TNaxCustomDBGrid*>(component)) {
            grid->SetDataSource(source);
            return;
        }
        if (auto* dataset = qobject_cast<Dataset*>(component)) {
            dataset->SetMasterSource(source, dataset->MasterFields(), dataset->DetailFields());
            return;
        }
        if (component->setProperty("DataSource", QVariant::fromValue(static_cast<QObject*>(source))))
            return;
        throw ReaderError::InvalidPropertyValue();
    }
    if (property == QLatin1String("dataset")) {
        auto* dataset = qobject_cast<Dataset*>(target);
        if (!dataset)
            throw ReaderError::InvalidPropertyValue();
        // Only data sources and providers accept a DataSet reference.
        if (auto* source = qobject_cast<DataSource*>(component))
            source->SetDataSet(dataset);
        else if (auto* provider = qobject_cast<TDataSetProvider*>(component))
            provider->SetDataSet(dataset);
        else
            throw ReaderError::InvalidPropertyValue();
        return;
    }
    // A component-typed property: FieldLabel and the like.
    const int index = FindMetaProperty(component, property);
    if (index < 0)
        throw ReaderError::InvalidPropertyValue();
    const QMetaProperty meta = component->metaObject()->property(index);
    QVariant value;
    // A property typed QWidget* needs a widget target. Any other pointer type gets the target as
    // QObject*, and a type mismatch shows up as a failed write, which throws.
    if (meta.metaType() == QMetaType::fromType<QWidget*>()) {
        auto* widgetTarget = qobject_cast<QWidget*>(target);
        if (!widgetTarget)
            throw ReaderError::InvalidPropertyValue();
        value = QVariant::fromValue(widgetTarget);
    } else {
        value = QVariant::fromValue(target);
    }
    if (!meta.write(component, value))
        throw ReaderError::InvalidPropertyValue();
}

void DefinitionReader::Finish()
{
    // References are resolved first, so data sources and providers are linked to their datasets
    // before the datasets are opened below.
    for (const Reference& reference : references_)
        ResolveReference(reference);

    // Persistent fields define their dataset's structure; datasets with a structure open.
    for (const QPointer<QObject>& object : datasets_) {
        auto* dataset = qobject_cast<Dataset*>(object);
        if (!dataset)
            continue;
        // Only direct children count; persistent fields were created with their dataset as owner.
        // A field without a FieldName throws.
        QList<TPersistentField*> fields
            = dataset->findChildren<TPersistentField*>(Qt::FindDirectChildrenOnly);
        for (TPersistentField* field : fields) {
            if (field->Def().name.isEmpty())
                throw ReaderError::InvalidPropertyValue();
            // Persistent fields are added after any entries from a FieldDefs collection, so both
            // contribute to the structure.
            dataset->FieldDefs().Add(field->Def());
        }
        // For each ProviderName of this dataset, the provider must exist in this form. Data is
        // copied only when the provider's own dataset is active; otherwise nothing is loaded.
        for (const auto& [client, providerName] : providers_) {
            if (client != dataset)
                continue;
            auto* provider = form_.Component<TDataSetProvider>(providerName);
            if (!provider)
                throw ReaderError::InvalidPropertyValue();
            if (provider->DataSet() && provider->DataSet()->Active())
                dataset->LoadFromPacket(provider->DataSet()->SaveToPacket());
        }
        // A dataset that is still closed and has at least one field def is created empty; with no
        // defs it stays closed.
        if (!dataset->Active() && dataset->FieldDefs().Count() > 0)
            dataset->CreateDataSet();
        // Display settings move to the opened field of the same name; persistent fields without a
        // match are skipped.
        for (TPersistentField* field : fields) {
            if (Field* opened = dataset->FindField(field->Def().name)) {
                if (!field->DisplayLabel.isEmpty())
                    opened->SetDisplayLabel(field->DisplayLabel);
                opened->SetVisible(field->Visible);
                opened->SetReadOnly(field->ReadOnly);
            }
        }
    }

    // Tab order: per container, by the definition's numbers.
    std::stable_sort(tabOrders_.begin(), tabOrders_.end(), [](const auto& a, const auto& b) {
        // Entries are grouped by parent widget and ordered by their number within each group; the
        // stable sort keeps the definition's order for equal numbers. Example: siblings with
        // TabOrder 2, 0, 1 are chained 0 to 1 to 2.
        if (!a.first || !b.first)
            return false;
        if (a.first->parentWidget() != b.first->parentWidget())
            return a.first->parentWidget() < b.first->parentWidget();
        return a.second < b.second;
    });
    // Only neighbours that share a parent are chained, so focus order is set within each container
    // and not across containers.
    for (qsizetype i = 1; i < tabOrders_.size(); ++i) {
        QWidget* previous = tabOrders_[i - 1].first;
        QWidget* next = tabOrders_[i].first;
        if (previous && next && previous->parentWidget() == next->parentWidget())
            QWidget::setTabOrder(previous, next);
    }

    // Labels size to their caption as they do on the definitions' platform.
    for (const QPointer<QWidget>& widget : labels_) {
        auto* label = qobject_cast<QLabel*>(widget.data());
        // Only non-wrapping, left-aligned labels grow, and only to the right; a label never
        // shrinks.
        if (label && !label->wordWrap() && (label->alignment() & Qt::AlignLeft)) {
            const int wanted = label->sizeHint().width();
            if (wanted > label->width())
                label->resize(wanted, label->height());
        }
    }

    // A scroll box's content is as large as the controls on it.
    const QList<QScrollArea*> boxes = form_.findChildren<QScrollArea*>();
    for (QScrollArea* box : boxes) {
        QWidget* content = box->widget();
        // Only content widgets with this object name are resized. Example: children reaching right
        // 599 and bottom 399 in a 300x200 viewport give 600x400 content; smaller content fills the
        // viewport.
        if (!content || content->objectName() != QLatin1String("qt_scrollarea_content"))
            continue;
        const QRect used = content->childrenRect();
        content->resize(std::max(used.right() + 1, box->viewport()->width()),
            std::max(used.bottom() + 1, box->viewport()->height()));
    }

    // Anchors last: their distances come from the final design sizes.
    const QList<QWidget*> widgets = form_.findChildren<QWidget*>();
    for (QWidget* widget : widgets) {
        const QVariant anchors = widget->property("_dotarix_pending_anchors");
        if (anchors.isValid())
            ControlLayout::SetAnchors(widget, anchors.toUInt());
    }
}

} // namespace dotarix
