/*
 * A help window with the bundle's topic list beside a text browser. Each list item carries its
 * topic number in Qt::UserRole; choosing an item calls Display, and Display also moves the list
 * selection back to the topic it showed. current_ holds the topic on screen, or -1 when none could
 * be shown.
 */
#include "app/HelpViewer.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QTextBrowser>

namespace dotarix {

THelpViewer::THelpViewer(const QString& appName, HelpBundle bundle, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , bundle_(std::move(bundle))
    , topics_(new QListWidget(this))
    , text_(new QTextBrowser(this))
{
    setObjectName(QStringLiteral("HelpViewer"));
    setWindowTitle(QStringLiteral("O IS ") + appName);
    resize(640, 480);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(topics_, 1);
    layout->addWidget(text_, 3);
    for (auto it = bundle_.Topics().cbegin(); it != bundle_.Topics().cend(); ++it) {
        auto* item = new QListWidgetItem(it.value().Title, topics_);
        item->setData(Qt::UserRole, it.key());
    }
    // A null item arrives when the list loses its current item; nothing is displayed then.
    connect(topics_, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
        if (item)
            Display(item->data(Qt::UserRole).toInt());
    });
}

void THelpViewer::ShowContents()
{
    Display(HelpBundle::kContentsTopic);
}

bool THelpViewer::ShowTopic(int context)
{
    if (!bundle_.Topic(context)) {
        ShowContents();
        return false;
    }
    Display(context);
    return true;
}

QString THelpViewer::CurrentText() const
{
    return text_->toPlainText();
}

void THelpViewer::Display(int context)
{
    const HelpTopic* topic = bundle_.Topic(context);
    // An unknown number falls back to the lowest-numbered topic, so ShowContents shows something
    // even without topic 1000; only an empty bundle gets the "not available" text.
    if (!topic && !bundle_.IsEmpty()) {
        context = bundle_.Topics().firstKey();
        topic = bundle_.Topic(context);
    }
    current_ = topic ? context : -1;
    if (!topic) {
        text_->setPlainText(QStringLiteral("Nápověda není k dispozici."));
        return;
    }
    QString html = QStringLiteral("<h2>") + topic->Title.toHtmlEscaped() + QStringLiteral("</h2>");
    // Paragraphs split at a blank line, are escaped, and single newlines become <br>; "a\nb\n\nc"
    // gives <p>a<br>b</p><p>c</p>.
    for (const QString& paragraph : topic->Text.split(QStringLiteral("\n\n")))
        html += QStringLiteral("<p>") + paragraph.toHtmlEscaped().replace(u'\n', QStringLiteral("<br>"))
            + QStringLiteral("</p>");
    text_->setHtml(html);
    for (int i = 0; i < topics_->count(); ++i) {
        if (topics_->item(i)->data(Qt::UserRole).toInt() == context) {
            // The blocker keeps currentItemChanged from calling Display a second time.
            const QSignalBlocker block(topics_);
            topics_->setCurrentRow(i);
        }
    }
}

} // namespace dotarix
