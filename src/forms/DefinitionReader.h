#pragma once

#include "store/ObjectNode.h"

#include <QList>
#include <QMap>
#include <QPointer>

class QAbstractButton;
class QObject;
class QTabWidget;
class QWidget;

namespace dotarix {

class TDotarixForm;

// Connects a button's clicks to the OnClick handler in the form's event table.
void WireClick(TDotarixForm& form, QAbstractButton* button);

// Builds the content of a form from the typed tree of its window definition: creates the
// components of each entry through the class registry, applies their properties in stream
// order, wires handler names to the form class's handlers, and resolves component
// references once the whole tree exists.
class DefinitionReader {
public:
    explicit DefinitionReader(TDotarixForm& form);
    void Read(const ObjectNode& root);

private:
    struct Reference {
        QPointer<QObject> component;
        QString property;
        QString target;
    };

    void ReadEntry(const ObjectNode& node, QObject* parentComponent);
    QObject* CreateComponent(const ObjectNode& node, QObject* parentComponent);
    void ApplyProperties(QObject* component, const ObjectNode& node);
    void ApplyProperty(QObject* component, const QString& name, const PropertyValue& value);
    // Properties the toolkit's own meta-properties do not cover, one small applier each, found
    // by the property's lower-case name. An applier answers false when the property means
    // nothing special for this kind of component, and the generic property path is tried.
    struct SpecialProperty {
        QObject* component;
        QWidget* widget;
        bool isRoot;
        QTabWidget* page; // the page control when the component is one of its pages
        const QString& name;
        const QString& lower;
        const PropertyValue& value;
    };
    using Applier = bool (DefinitionReader::*)(const SpecialProperty&);
    bool ApplySpecial(
        QObject* component, const QString& name, const QString& lower, const PropertyValue& value);
    bool ApplyGeometry(const SpecialProperty& p);
    bool ApplyClientSize(const SpecialProperty& p);
    bool ApplyCaption(const SpecialProperty& p);
    bool ApplyHint(const SpecialProperty& p);
    bool ApplyVisible(const SpecialProperty& p);
    bool ApplyEnabled(const SpecialProperty& p);
    bool ApplyTabVisible(const SpecialProperty& p);
    bool ApplyPageIndex(const SpecialProperty& p);
    bool ApplyTabOrder(const SpecialProperty& p);
    bool ApplyTabStop(const SpecialProperty& p);
    bool ApplyAlign(const SpecialProperty& p);
    bool ApplyAnchors(const SpecialProperty& p);
    bool ApplyColor(const SpecialProperty& p);
    bool ApplyFont(const SpecialProperty& p);
    bool ApplyStrings(const SpecialProperty& p);
    bool ApplyAlignment(const SpecialProperty& p);
    bool ApplyReference(const SpecialProperty& p);
    bool ApplyColumnsProperty(const SpecialProperty& p);
    bool ApplyFieldDefsProperty(const SpecialProperty& p);
    bool ApplyButtonRole(const SpecialProperty& p);
    bool ApplyShapePaint(const SpecialProperty& p);
    bool ApplyFrameShape(const SpecialProperty& p);
    bool ApplyFieldDef(const SpecialProperty& p);
    bool ApplyDatasetSetting(const SpecialProperty& p);
    bool ApplyWindowCode(const SpecialProperty& p);
    bool ApplyHelp(const SpecialProperty& p);
    bool ApplyEditText(const SpecialProperty& p);
    bool ApplyGeneric(QObject* component, const QString& name, const PropertyValue& value);
    void ApplyEvent(QObject* component, const QString& event, const PropertyValue& value);
    void ApplyColumns(QObject* component, const PropertyValue& value);
    void ApplyFieldDefs(QObject* component, const PropertyValue& value);
    void ResolveReference(const Reference& reference);
    void Finish();
    QString UniqueFormName(const QString& name) const;

    TDotarixForm& form_;
    QList<Reference> references_;
    QMap<QObject*, QRect> geometry_;
    QList<QPair<QPointer<QWidget>, int>> tabOrders_;
    QList<QPointer<QObject>> datasets_;
    QList<QPair<QPointer<QObject>, QString>> providers_;
    QList<QPointer<QWidget>> labels_;
};

} // namespace dotarix
