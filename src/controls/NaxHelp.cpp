/*
 * Keeps one process-wide help handler and one help viewer in function-local statics, and turns an
 * F1 press on a control into a HelpRequest. SendHelpRequest calls the current handler. The default
 * handler, TNaxHelp::Handle, passes the request on to the installed viewer. Resolve only builds
 * the request from widget properties and does not send it.
 */
#include "controls/NaxHelp.h"

#include "controls/ControlSettings.h"

#include <QVariant>
#include <QWidget>

namespace dotarix {

namespace {
HelpHandler& CurrentHandler()
{
    // Initialised on the first call, so the handler is TNaxHelp::Handle until SetHelpHandler
    // replaces it.
    static HelpHandler handler = TNaxHelp::Handle;
    return handler;
}
TNaxHelp::Viewer& CurrentViewer()
{
    static TNaxHelp::Viewer viewer;
    return viewer;
}
} // namespace

HelpHandler SetHelpHandler(HelpHandler handler)
{
    HelpHandler previous = CurrentHandler();
    // An empty handler is swapped for TNaxHelp::Handle, so the stored handler is never left empty.
    // The previous handler is returned so the caller can put it back.
    CurrentHandler() = handler ? std::move(handler) : HelpHandler(TNaxHelp::Handle);
    return previous;
}

bool SendHelpRequest(const HelpRequest& request)
{
    // The call runs on a copy, so a handler that calls SetHelpHandler does not destroy the
    // function it is running in.
    const HelpHandler handler = CurrentHandler();
    return handler && handler(request);
}

void TNaxHelp::SetViewer(Viewer viewer)
{
    CurrentViewer() = std::move(viewer);
}

bool TNaxHelp::Handle(const HelpRequest& request)
{
    const Viewer viewer = CurrentViewer();
    return viewer && viewer(request);
}

HelpRequest TNaxHelp::Resolve(QWidget* control)
{
    HelpRequest request;
    request.control = control;
    QWidget* found = nullptr;
    for (QWidget* widget = control; widget; widget = widget->parentWidget()) {
        // A control that states its help type has only that kind of help.
        const QString type = widget->property("HelpType").toString();
        // Context is checked before keyword on the same widget, and the walk stops at the first
        // widget that has either. For example, a button with no help properties inside a group
        // whose HelpKeyword is "totals" yields a Keyword request for "totals".
        const int context = type.compare(QLatin1String("htKeyword"), Qt::CaseInsensitive) == 0
            ? 0
            : widget->property("HelpContext").toInt();
        const QString keyword = type.compare(QLatin1String("htContext"), Qt::CaseInsensitive) == 0
            ? QString()
            : widget->property("HelpKeyword").toString();
        if (context != 0) {
            request.kind = HelpRequest::Kind::Context;
            request.context = context;
            found = widget;
            break;
        }
        if (!keyword.isEmpty()) {
            request.kind = HelpRequest::Kind::Keyword;
            request.keyword = keyword;
            found = widget;
            break;
        }
    }
    QWidget* window = control ? control->window() : nullptr;
    // Keyword requests and requests with nothing found are returned without a help file; nothing
    // found stays Kind::Contents.
    if (!found || request.kind != HelpRequest::Kind::Context)
        return request;
    if (window && window->windowFlags().testFlag(Qt::WindowContextHelpButtonHint)) {
        request.kind = HelpRequest::Kind::ContextPopup;
        // The pop-up point is the centre of the widget that supplied the context, not of the
        // control pressed. For an 80×20 widget this is (40, 10), mapped to global coordinates.
        request.popupAt = found->mapToGlobal(QPoint(found->width() / 2, found->height() / 2));
        return request;
    }
    const QString formFile = window ? window->property("HelpFile").toString() : QString();
    request.helpFile = formFile.isEmpty() ? ControlSettings::Instance().ApplicationHelpFile() : formFile;
    return request;
}

} // namespace dotarix
