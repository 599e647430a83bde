#include "FormsTestSupport.h"

#include "engines/dataset/Dataset.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QPixmap>

namespace dotarix {
namespace {

// Pictures of the fixture forms as a person would see them, for looking at; each is also
// checked to be a real picture of the form's size.
class ScreenshotTest : public ::testing::Test {
protected:
    FormsEnvironment env;

    void SetUp() override
    {
        Dataset& project = FormsEnvironment::Table(QStringLiteral("PROJECT"));
        project.AppendRecord({ 1, QStringLiteral("Rekonstrukce cyklostezky podél řeky Lužnice"), 1250000.5, 3,
            QStringLiteral(
                "Rekonstrukce 4,5 km cyklostezky mezi Táborem a Sezimovým Ústím\r\nvčetně odpočívek."),
            QDate(2005, 4, 1), QStringLiteral("00252794"), QStringLiteral("A"), 0,
            QStringLiteral("Investiční"), QStringLiteral("2.1") });
        Dataset& address = FormsEnvironment::Table(QStringLiteral("ADDRESS"));
        address.AppendRecord({ 1, QStringLiteral("Žižkovo náměstí 2"), QStringLiteral("Jihočeský"),
            QStringLiteral("CZ031"), QStringLiteral("Tábor"), QStringLiteral("CZ0317"),
            QStringLiteral("Tábor"), QStringLiteral("552046"), QVariant(), QStringLiteral("390 01") });
        Dataset& persons = FormsEnvironment::Table(QStringLiteral("PERSONS"));
        persons.AppendRecord({ 1, QStringLiteral("Ing. Jana Nováková"), QStringLiteral("starostka") });
        persons.AppendRecord({ 2, QStringLiteral("Petr Svoboda"), QStringLiteral("kontaktní osoba") });
        persons.AppendRecord(
            { 3, QStringLiteral("Mgr. Eva Dvořáková"), QStringLiteral("finanční manažerka") });
    }

    static void Save(QWidget* widget, const QString& name)
    {
        const QPixmap picture = widget->grab();
        EXPECT_EQ(picture.size(), widget->size());
        EXPECT_TRUE(picture.save(QDir::temp().filePath(name)));
    }
};

TEST_F(ScreenshotTest, TestFormInEditAndViewMode)
{
    for (const OpenMode mode : { OpenMode::Edit, OpenMode::View }) {
        std::unique_ptr<TTestForm> form(TDotarixForm::Create<TTestForm>(nullptr, -1, mode));
        form->show();
        const QString suffix = mode == OpenMode::Edit ? QStringLiteral("edit") : QStringLiteral("view");
        for (int page = 0; page < 3; ++page) {
            form->pcGroups->setCurrentIndex(page);
            Save(form.get(), QStringLiteral("forms-%1-%2.png").arg(suffix).arg(page + 1));
        }
    }
}

TEST_F(ScreenshotTest, DetailDialog)
{
    Dataset& activities = FormsEnvironment::Table(QStringLiteral("ACTIVITY"));
    activities.AppendRecord({ 1, QStringLiteral("Školení koordinátorů") });
    Dataset& goals = FormsEnvironment::Table(QStringLiteral("GOAL"));
    goals.AppendRecord({ 1, 1, QStringLiteral("Vyškolit 20 koordinátorů") });
    goals.AppendRecord({ 2, 1, QStringLiteral("Příručka pro koordinátory") });
    std::unique_ptr<TACTIVITYDetail> dialog(TDotarixForm::Create<TACTIVITYDetail>(nullptr, 1, OpenMode::Edit));
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    dialog->show();
    Save(dialog.get(), QStringLiteral("forms-detail.png"));
}

} // namespace
} // namespace dotarix
