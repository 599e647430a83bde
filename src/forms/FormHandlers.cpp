/*
 * Finds a form's handlers by name among its public slots and checks each one against the signature
 * its event expects. It also calls notify handlers, with or without the sender. ConnectSignal ties
 * any signal, given by its signature, to a std::function through a SignalRelay owned by the
 * sender.
 */
#include "forms/FormHandlers.h"

#include <QObject>
#include <QStringList>
#include <QVariant>

namespace dotarix {

QMetaMethod FindHandler(const QObject* form, const QString& name)
{
    const QMetaObject* meta = form->metaObject();
    const QByteArray wanted = name.toLatin1();
    // Qt numbers ancestor methods before the derived class's own, so walking down from the last
    // index finds the most derived public slot of that name first.
    for (int i = meta->methodCount() - 1; i >= 0; --i) {
        const QMetaMethod method = meta->method(i);
        if (method.methodType() == QMetaMethod::Slot && method.access() == QMetaMethod::Public
            && method.name() == wanted)
            return method;
    }
    return QMetaMethod();
}

bool HandlerFits(const QMetaMethod& handler, HandlerShape shape)
{
    const int count = handler.parameterCount();
    auto param = [&handler](int index) { return handler.parameterMetaType(index).id(); };
    // The sender parameter must be exactly QObject*; a more specific pointer type does not fit.
    const bool senderFirst = count >= 1 && param(0) == QMetaType::QObjectStar;
    switch (shape) {
    case HandlerShape::Notify:
        return handler.returnType() == QMetaType::Void && (count == 0 || (count == 1 && senderFirst));
    case HandlerShape::CloseQuery:
        return handler.returnType() == QMetaType::Bool && count == 1 && senderFirst;
    case HandlerShape::CheckGetValue:
        return handler.returnType() == QMetaType::QVariant && count == 2 && senderFirst
            && param(1) == QMetaType::Int;
    case HandlerShape::CheckSetValue:
        return handler.returnType() == QMetaType::Int && count == 2 && senderFirst
            && param(1) == QMetaType::QVariant;
    case HandlerShape::ListGetValue:
    // Both shapes take (QObject*, QStringList, int) and differ only in returning QVariant or bool.
    case HandlerShape::ListIsEmpty:
        return handler.returnType()
            == (shape == HandlerShape::ListGetValue ? QMetaType::QVariant : QMetaType::Bool)
            && count == 3 && senderFirst && param(1) == QMetaType::QStringList && param(2) == QMetaType::Int;
    case HandlerShape::ListSetValue:
        return handler.returnType() == QMetaType::Int && count == 4 && senderFirst
            && param(1) == QMetaType::QStringList && param(2) == QMetaType::Int
            && param(3) == QMetaType::QVariant;
    case HandlerShape::Validate:
        return handler.returnType() == QMetaType::Bool && count == 2 && senderFirst
            && param(1) == QMetaType::QString;
    }
    return false;
}

void InvokeNotify(QObject* form, const QMetaMethod& handler, QObject* sender)
{
    // A handler that takes no parameters, which the Notify shape allows, is called without the
    // sender.
    if (handler.parameterCount() == 0)
        handler.invoke(form, Qt::DirectConnection);
    else
        handler.invoke(form, Qt::DirectConnection, Q_ARG(QObject*, sender));
}

} // namespace dotarix

namespace dotarix {

void ConnectSignal(QObject* sender, const char* signature, std::function<void()> function)
{
    const int signal = sender->metaObject()->indexOfSignal(signature);
    // An unknown or unnormalized signature leaves the signal unconnected, without any error.
    if (signal < 0)
        return;
    // The relay is a child of the sender, so it is deleted along with the sender, and that ends
    // the connection.
    auto* relay = new SignalRelay(sender, std::move(function));
    QObject::connect(sender, sender->metaObject()->method(signal), relay,
        relay->metaObject()->method(relay->metaObject()->indexOfSlot("Fire()")));
}

} // namespace dotarix

namespace dotarix {

SignalRelay::SignalRelay(QObject* parent, std::function<void()> function)
    : QObject(parent)
    , function_(std::move(function))
{
}

void SignalRelay::Fire()
{
    if (function_)
        function_();
}

} // namespace dotarix
