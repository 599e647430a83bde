#pragma once

#include <QDialog>

class QLabel;

namespace dotarix {

struct ProgrammeConfiguration;

// "O aplikaci": name, version, the programme's picture and a support link.
class TAboutBox : public QDialog {
    Q_OBJECT
public:
    TAboutBox(const ProgrammeConfiguration& config, const QString& versionText, QWidget* parent = nullptr);

    QString NameText() const;
    QString VersionLabelText() const;
    QString DescriptionText() const;
    // mailto: link with the subject and body that tell support what is running.
    QString SupportLink() const { return supportLink_; }

private:
    QLabel* name_;
    QLabel* version_;
    QLabel* description_;
    QString supportLink_;
};

} // namespace dotarix
