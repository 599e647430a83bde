#pragma once

#include <QMetaMethod>
#include <QObject>
#include <QString>

#include <functional>

class QObject;

namespace dotarix {

// A form class's handlers are its public slots; a definition names them. The table of
// a class is its meta-object's methods, its ancestors' included. Handler shapes by event:
//   notify events (OnClick, OnChange, OnShow, ...)   void Name(QObject* sender) or void Name()
//   OnCloseQuery                                     bool Name(QObject* sender)
//   check box OnGetDBValue                           QVariant Name(QObject* sender, int state)
//   check box OnSetDBValue                           int Name(QObject* sender, const QVariant& value)
//   combo box OnGetDBValue                           QVariant Name(QObject*, const QStringList& items, int
//   index) combo box OnSetDBValue                           int Name(QObject*, const QStringList& items, int
//   index,
//                                                             const QVariant& value)
//   combo box OnCheckIsEmpty                         bool Name(QObject*, const QStringList& items, int index)
//   masked edit OnValidate                           bool Name(QObject* sender, const QString& value)
enum class HandlerShape {
    Notify,
    CloseQuery,
    CheckGetValue,
    CheckSetValue,
    ListGetValue,
    ListSetValue,
    ListIsEmpty,
    Validate
};

// The public slot of that name; an invalid method when the class has none.
QMetaMethod FindHandler(const QObject* form, const QString& name);
bool HandlerFits(const QMetaMethod& handler, HandlerShape shape);

// Calls a notify handler with the sender (or without arguments).
void InvokeNotify(QObject* form, const QMetaMethod& handler, QObject* sender);

} // namespace dotarix

namespace dotarix {

class SignalRelay : public QObject {
    Q_OBJECT
public:
    SignalRelay(QObject* parent, std::function<void()> function);
public slots:
    void Fire();

private:
    std::function<void()> function_;
};

// Connects a signal given by its signature to a function; the connection lives as long as
// the sender.
void ConnectSignal(QObject* sender, const char* signature, std::function<void()> function);

} // namespace dotarix
