/*
 * Maps component class names to factories that create the Qt object standing in for each class.
 * The singleton's constructor fills the map once from a fixed table. Control entries make widgets
 * under a widget parent, NonVisual entries make plain objects under any parent, and persistent
 * field entries make TPersistentField objects of a fixed field type. A few classes get their own
 * factory that also sets up frames or a content widget. Names are stored lowercased, so Find
 * matches in any letter case, while ClassNames returns them in their registered spelling.
 */
#include "forms/ComponentRegistry.h"

#include "controls/Nax2DateEdit.h"
#include "controls/NaxEdit.h"
#include "controls/NaxMaskEdit.h"
#include "controls/NaxMemo.h"
#include "controls/NaxNumEdit.h"
#include "controls/NaxRadioGroup.h"
#include "engines/dataset/DataSource.h"
#include "engines/dataset/Dataset.h"
#include "forms/FormControls.h"
#include "forms/ToolkitComponents.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>

namespace dotarix {

namespace {

template <typename Widget> ComponentClass Control(const char* name)
{
    // The flag true marks the class as visual. The parent is cast to QWidget; a parent that is not
    // a widget casts to nullptr, and the widget is then created without a parent.
    return { QString::fromLatin1(name), true,
        [](QObject* parent) -> QObject* { return new Widget(qobject_cast<QWidget*>(parent)); } };
}

template <typename Component> ComponentClass NonVisual(const char* name)
{
    // Non-visual components keep the QObject parent as given, so they are owned by it whatever its
    // type.
    return { QString::fromLatin1(name), false,
        [](QObject* parent) -> QObject* { return new Component(parent); } };
}

ComponentClass PersistentFieldClass(const char* name, FieldType type)
{
    // The field type is captured by value, so each field class name makes a TPersistentField of
    // its own type from the one class.
    return { QString::fromLatin1(name), false,
        [type](QObject* parent) -> QObject* { return new TPersistentField(type, parent); } };
}

QObject* CreateScrollBox(QObject* parent)
{
    auto* box = new QScrollArea(qobject_cast<QWidget*>(parent));
    // The content widget carries the box's children; with widget resizing off it keeps its own
    // size, and the box scrolls when the content is larger than the view.
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("qt_scrollarea_content"));
    box->setWidget(content);
    box->setWidgetResizable(false);
    box->setFrameShape(QFrame::StyledPanel);
    return box;
}

QObject* CreateStaticText(QObject* parent)
{
    auto* label = new QLabel(qobject_cast<QWidget*>(parent));
    label->setFrameShape(QFrame::NoFrame);
    return label;
}

QObject* CreateBevel(QObject* parent)
{
    auto* bevel = new QFrame(qobject_cast<QWidget*>(parent));
    bevel->setFrameShape(QFrame::Box);
    bevel->setFrameShadow(QFrame::Sunken);
    return bevel;
}

QObject* CreatePageControl(QObject* parent)
{
    auto* pages = new QTabWidget(qobject_cast<QWidget*>(parent));
    pages->setDocumentMode(false);
    // Scroll buttons keep every tab reachable when the tabs do not fit the width.
    pages->setUsesScrollButtons(true);
    return pages;
}

} // namespace

ComponentRegistry& ComponentRegistry::Instance()
{
    // The function-local static is built on first use, so the table is registered once; C++
    // guarantees this initialisation runs once even with concurrent first calls.
    static ComponentRegistry registry;
    return registry;
}

ComponentRegistry::ComponentRegistry()
{
    // Each row pairs a class name with whether it is visual and a factory; names that need a
    // tailored widget supply their own factory function.
    const ComponentClass table[] = {
        Control<TNaxEdit>("TNaxEdit"),
        Control<TNaxNumEdit>("TNaxNumEdit"),
        Control<TNaxMaskEdit>("TNaxMaskEdit"),
        Control<TNaxMemo>("TNaxMemo"),
        Control<TNax2DateEdit>("TNax2DateEdit"),
        Control<TNaxRadioGroup>("TNaxRadioGroup"),
        Control<TNaxCheckBox>("TNaxCheckBox"),
        Control<TNax2ComboBox>("TNax2ComboBox"),
        Control<TNaxDBLookupComboBox>("TNaxDBLookupComboBox"),
        Control<TNaxDBGrid>("TNaxDBGrid"),
        Control<TNaxCheckBoxGrid>("TNaxCheckBoxGrid"),
        Control<QLabel>("TLabel"),
        { QStringLiteral("TStaticText"), true, CreateStaticText },
        Control<QPushButton>("TButton"),
        Control<QGroupBox>("TGroupBox"),
        Control<TRadioGroup>("TRadioGroup"),
        { QStringLiteral("TPageControl"), true, CreatePageControl },
        Control<QWidget>("TTabSheet"),
        { QStringLiteral("TScrollBox"), true, CreateScrollBox },
        { QStringLiteral("TBevel"), true, CreateBevel },
        Control<TShape>("TShape"),
        NonVisual<TOpenDialog>("TOpenDialog"),
        NonVisual<TActionManager>("TActionManager"),
        NonVisual<TAction>("TAction"),
        NonVisual<Dataset>("TClientDataSet"),
        NonVisual<TDataSetProvider>("TDataSetProvider"),
        NonVisual<DataSource>("TDataSource"),
        PersistentFieldClass("TStringField", FieldType::String),
        PersistentFieldClass("TBCDField", FieldType::BCD),
        PersistentFieldClass("TIntegerField", FieldType::Integer),
        PersistentFieldClass("TMemoField", FieldType::Memo),
    };
    for (const ComponentClass& componentClass : table)
        Register(componentClass);
}

void ComponentRegistry::Register(const ComponentClass& componentClass)
{
    // The key is the lowercased name, while the stored value keeps the original spelling for
    // ClassNames.
    classes_.insert(componentClass.name.toLower(), componentClass);
}

const ComponentClass* ComponentRegistry::Find(const QString& name) const
{
    const auto it = classes_.constFind(name.toLower());
    // An unknown name gives nullptr rather than a default class.
    return it == classes_.constEnd() ? nullptr : &it.value();
}

QStringList ComponentRegistry::ClassNames() const
{
    QStringList names;
    for (const ComponentClass& componentClass : classes_)
        names.append(componentClass.name);
    // Names are sorted ignoring case, the same way lookups compare them.
    names.sort(Qt::CaseInsensitive);
    return names;
}

} // namespace dotarix
