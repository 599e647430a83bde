#pragma once

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QString>
#include <QStringList>
#include <QTabBar>
#include <QTabWidget>
#include <QWidget>

namespace dotarix::test {

// What a person would see wrong on a built form: a visible control outside its parent, two
// visible controls of one parent overlapping where neither holds the other, and a label or
// button too small for its text in its font. Only the controls of the form count, not the
// parts Qt builds inside its own widgets (their names begin with "qt_" or are empty, and the
// scroll buttons of a tab bar with more pages than room).
inline QStringList LayoutProblems(const QWidget* root)
{
    const auto isControl = [root](const QWidget* widget) {
        const QString name = widget->objectName();
        return widget != root && !name.isEmpty() && !name.startsWith(QLatin1String("qt_"))
            && !qobject_cast<const QTabBar*>(widget->parentWidget()) && widget->isVisibleTo(root);
    };
    // The page of a scroll box may be larger than the box: it scrolls.
    const auto scrolls = [](const QWidget* widget) {
        const QWidget* viewport = widget->parentWidget();
        return viewport && qobject_cast<const QScrollArea*>(viewport->parentWidget())
            && qobject_cast<const QScrollArea*>(viewport->parentWidget())->widget() == widget;
    };
    const auto describe = [](const QWidget* widget) {
        const QRect g = widget->geometry();
        return QStringLiteral("%1 [%2,%3 %4x%5]")
            .arg(widget->objectName())
            .arg(g.x())
            .arg(g.y())
            .arg(g.width())
            .arg(g.height());
    };
    QStringList problems;
    const QList<QWidget*> widgets = root->findChildren<QWidget*>();
    for (const QWidget* widget : widgets) {
        if (!isControl(widget))
            continue;
        const QWidget* parent = widget->parentWidget();
        if (parent && !scrolls(widget) && !parent->rect().contains(widget->geometry()))
            problems << QStringLiteral("%1 lies outside %2 [%3x%4]")
                            .arg(describe(widget), parent->objectName())
                            .arg(parent->width())
                            .arg(parent->height());

        // Text cut off at its font: what the text needs against what the control gives it.
        QString text;
        int room = 0;
        if (const auto* label = qobject_cast<const QLabel*>(widget); label && !label->wordWrap()
            && label->textFormat() != Qt::RichText && !label->text().contains(u'<')
            && label->pixmap().isNull()) {
            text = label->text();
            room = label->contentsRect().width();
        } else if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
            text = button->text();
            room = button->width() - (qobject_cast<const QPushButton*>(button) ? 4 : 18);
        }
        text.remove(u'&');
        const QStringList lines = text.split(u'\n');
        for (const QString& line : lines) {
            const int needed = QFontMetrics(widget->font()).horizontalAdvance(line.trimmed());
            if (!line.trimmed().isEmpty() && needed > room)
                problems << QStringLiteral("%1: \"%2\" needs %3 px, has %4")
                                .arg(describe(widget), line)
                                .arg(needed)
                                .arg(room);
        }
    }
    // Overlaps among the controls of one parent.
    for (const QWidget* parent : widgets + QList<QWidget*> { const_cast<QWidget*>(root) }) {
        QList<const QWidget*> children;
        for (const QObject* child : parent->children())
            if (const auto* widget = qobject_cast<const QWidget*>(child); widget && isControl(widget))
                children << widget;
        for (int i = 0; i < children.size(); ++i)
            for (int j = i + 1; j < children.size(); ++j) {
                const QRect a = children[i]->geometry();
                const QRect b = children[j]->geometry();
                if (a.intersects(b) && !a.contains(b) && !b.contains(a))
                    problems
                        << QStringLiteral("%1 overlaps %2").arg(describe(children[i]), describe(children[j]));
            }
    }
    return problems;
}

} // namespace dotarix::test
