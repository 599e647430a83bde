#pragma once

#include "store/ObjectNode.h"

#include <QList>
#include <QMap>
#include <QPointer>

class QAbstractButton;
class QObject;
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
    bool ApplySpecial(
        QObject* component, const QString& name, const QString& lower, const PropertyValue& value);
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
