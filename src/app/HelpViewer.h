#pragma once

#include "app/HelpBundle.h"

#include <QWidget>

class QListWidget;
class QTextBrowser;

namespace dotarix {

// The help window: a list of the topics and the text of the chosen one. Titled
// "O IS " + application name so that the main window can find it again.
class THelpViewer : public QWidget {
    Q_OBJECT
public:
    THelpViewer(const QString& appName, HelpBundle bundle, QWidget* parent = nullptr);

    void ShowContents();
    // False when the bundle has no such topic; the window then shows the contents.
    bool ShowTopic(int context);
    int CurrentTopic() const { return current_; }
    int KeywordTopic(const QString& keyword) const { return bundle_.KeywordTopic(keyword); }
    QString CurrentText() const;

private:
    void Display(int context);

    HelpBundle bundle_;
    QListWidget* topics_;
    QTextBrowser* text_;
    int current_ = -1;
};

} // namespace dotarix
