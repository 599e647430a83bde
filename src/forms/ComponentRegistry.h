#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

class QObject;
class QWidget;

namespace dotarix {

// What a definition may create: one table of component classes that feeds both the
// reader's factory and the list of supported classes.
struct ComponentClass {
    QString name;
    // Controls get the widget of the enclosing entry as parent; non-visual components the
    // object that owns them (the form, or a dataset for its fields).
    bool visual = true;
    std::function<QObject*(QObject* parent)> create;
};

class ComponentRegistry {
public:
    static ComponentRegistry& Instance();

    // Adds or replaces a class; names are compared without regard to case.
    void Register(const ComponentClass& componentClass);
    const ComponentClass* Find(const QString& name) const;
    QStringList ClassNames() const;

private:
    ComponentRegistry();
    QHash<QString, ComponentClass> classes_;
};

} // namespace dotarix
