#pragma once

#include <QPoint>
#include <QString>

#include <functional>

class QWidget;

namespace dotarix {

// One request for the help viewer, resolved from the control the user asked about.
struct HelpRequest {
    enum class Kind { Contents, Context, ContextPopup, Keyword };
    Kind kind = Kind::Contents;
    int context = 0;
    QString keyword;
    QString helpFile;
    QPoint popupAt; // global position for a pop-up topic
    QWidget* control = nullptr;
};

// The help command number for the contents of the help file.
inline constexpr int HelpCommandContents = 3;

// The process-wide help handler every form sends its requests to. Returns whether the
// request was handled. An empty handler restores the library's own (TNaxHelp).
using HelpHandler = std::function<bool(const HelpRequest& request)>;
HelpHandler SetHelpHandler(HelpHandler handler);
bool SendHelpRequest(const HelpRequest& request);

// The library's help: resolves requests and hands them to a viewer the application
// installs. Without a viewer requests are dropped.
class TNaxHelp {
public:
    using Viewer = std::function<bool(const HelpRequest& request)>;
    static void SetViewer(Viewer viewer);
    static bool Handle(const HelpRequest& request);

    // The request for F1 on a control: the first control up the parents with a help
    // context ("HelpContext" property) or keyword ("HelpKeyword"); a control whose
    // "HelpType" is "htContext" or "htKeyword" offers only that kind. Context help becomes
    // a pop-up on a form with the help button in its title bar; otherwise it goes to
    // the form's help file ("HelpFile") or else the application's.
    static HelpRequest Resolve(QWidget* control);
};

} // namespace dotarix
