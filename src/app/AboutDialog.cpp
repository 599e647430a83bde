/*
 * Builds the about dialog from the loaded programme configuration and a version text: name,
 * version and description labels, the programme's picture, a support mailto link and an OK button.
 * The three text labels are kept as members so the accessors read back exactly what is shown. The
 * support link is built once here and stored for SupportLink().
 */
#include "app/AboutDialog.h"

#include "app/ToolBarIcons.h"
#include "forms/ScaleFormToScreen.h"
#include "programme/ProgrammeConfiguration.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QUrlQuery>

namespace dotarix {

namespace {
const char* const kSupportAddress = "podpora@dotarix.cz";
}

TAboutBox::TAboutBox(const ProgrammeConfiguration& config, const QString& versionText, QWidget* parent)
    : QDialog(parent)
    , name_(new QLabel(this))
    , version_(new QLabel(this))
    , description_(new QLabel(this))
{
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("O aplikaci"));
    // The KALU programme gets a combined title; any other shows its AppName, or the default name
    // when AppName is empty.
    const bool kalu = config.AppName == QLatin1String("KALU");
    const QString appName = config.AppName.isEmpty() ? QStringLiteral("Dotarix") : config.AppName;
    name_->setText(kalu ? QStringLiteral("KALU (Dotarix)") : appName);
    QFont big = name_->font();
    // The title font is 1.6 times the label's default size, e.g. 9 pt becomes 14.4 pt.
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    name_->setFont(big);
    version_->setText(QStringLiteral("Verze: ") + appName + u' ' + versionText);
    // KRAJ_JC selects both the second description text and the "region" picture; every other
    // programme gets the first text and the "eu" picture.
    const bool region = config.IsOPName({ QStringLiteral("KRAJ_JC") });
    description_->setText(region
            ? QStringLiteral("aplikace pro zadávání žádostí o pomoc z rozpočtu Jihočeského kraje")
            : QStringLiteral("aplikace pro zadávání žádostí o pomoc ze strukturálních fondů EU"));
    description_->setWordWrap(true);

    auto* picture = new QLabel(this);
    picture->setPixmap(ToolBarIcon(region ? QStringLiteral("region") : QStringLiteral("eu")).pixmap(64, 64));

    QUrl mail(QStringLiteral("mailto:") + QLatin1String(kSupportAddress));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("subject"),
        QStringLiteral("Zprava z aplikace ") + appName + QStringLiteral(" (") + config.OPName + u')');
    query.addQueryItem(QStringLiteral("body"),
        QStringLiteral("Verze: ") + version_->text() + QStringLiteral(", Stream: ") + config.OPName);
    mail.setQuery(query);
    // Fully encoded, the subject's spaces and parentheses stay inside one URL; the result is
    // HTML-escaped again for the href because the query's & separators would otherwise be read as
    // entities.
    supportLink_ = mail.toString(QUrl::FullyEncoded);
    auto* link = new QLabel(this);
    link->setObjectName(QStringLiteral("lSupport"));
    link->setText(QStringLiteral("<a href=\"%1\">%2</a>")
                      .arg(supportLink_.toHtmlEscaped(), QLatin1String(kSupportAddress)));
    // A click hands the mailto URL to the desktop's mail handler instead of only emitting a
    // signal.
    link->setOpenExternalLinks(true);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("&OK"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* layout = new QGridLayout(this);
    // The picture spans the three text rows in the first column; the link and the buttons sit
    // below them.
    layout->addWidget(picture, 0, 0, 3, 1, Qt::AlignTop);
    layout->addWidget(name_, 0, 1);
    layout->addWidget(version_, 1, 1);
    layout->addWidget(description_, 2, 1);
    layout->addWidget(link, 3, 1);
    layout->addWidget(buttons, 4, 0, 1, 2);
    resize(420, 200);
}

QString TAboutBox::NameText() const
{
    return name_->text();
}
QString TAboutBox::VersionLabelText() const
{
    return version_->text();
}
QString TAboutBox::DescriptionText() const
{
    return description_->text();
}

} // namespace dotarix
