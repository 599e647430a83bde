#pragma once

#include <QMap>
#include <QString>

namespace dotarix {

struct HelpTopic {
    QString Title;
    QString Text; // paragraphs separated by an empty line
};

// The help of an installation: topics by context number; topic 1000 is the contents.
class HelpBundle {
public:
    static constexpr int kContentsTopic = 1000;

    // Reads the help file; a file that cannot be read gives an empty bundle.
    static HelpBundle Load(const QString& path);
    static HelpBundle Parse(const QString& text);

    bool IsEmpty() const { return topics_.isEmpty(); }
    const HelpTopic* Topic(int context) const;
    // The topic a help keyword leads to: the first whose title holds the keyword, else the
    // first whose text does (letter case ignored); 0 when none does.
    int KeywordTopic(const QString& keyword) const;
    const QMap<int, HelpTopic>& Topics() const { return topics_; }

private:
    QMap<int, HelpTopic> topics_;
};

} // namespace dotarix
