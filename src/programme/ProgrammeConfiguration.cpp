#include "programme/ProgrammeConfiguration.h"

#include <QStandardPaths>

namespace dotarix {

namespace {

const QString AllI3A = QStringLiteral("I3A-All");

} // namespace

bool ProgrammeConfiguration::IsOPName(std::initializer_list<QString> codes) const
{
    for (const QString& code : codes) {
        if (code == OPName || (code == AllI3A && OPName.startsWith(QLatin1String("I3A"))))
            return true;
    }
    return false;
}

bool ProgrammeConfiguration::IsOPName(const QStringList& codes) const
{
    for (const QString& code : codes) {
        if (IsOPName({ code }))
            return true;
    }
    return false;
}

bool ProgrammeConfiguration::IsValidationOn(const QString& name) const
{
    // An empty name would be "contained" in every list; it names no check.
    if (name.isEmpty())
        return false;
    return Validations.contains(name, Qt::CaseInsensitive);
}

QString ProgrammeConfiguration::ValidationParameter(const QString& name) const
{
    // The bracket must be closed before the ";" ending the entry: "A;B(12);" gives "12" for B.
    // Without a ";" after it the parameter is not recognised; existing configurations are
    // written with the ";" and rely on nothing else.
    if (name.isEmpty())
        return {};
    const qsizetype p = Validations.indexOf(name, 0, Qt::CaseInsensitive);
    if (p < 0)
        return {};
    const qsizetype s = Validations.indexOf(u';', p);
    const qsizetype e = Validations.indexOf(u')', p);
    if (e < 0 || s < 0 || e >= s)
        return {};
    const qsizetype first = p + name.size() + 1;
    if (e <= first)
        return {};
    return Validations.mid(first, e - first);
}

QString ProgrammeConfiguration::DataRootFolder() const
{
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.endsWith(u'/'))
        documents.chop(1);
    return documents
        + (IsOPName({ QStringLiteral("KRAJ_JC") }) ? QStringLiteral("/MIRT/") : QStringLiteral("/Dotarix/"));
}

QString ProgrammeConfiguration::DocumentFolder() const
{
    return DataRootFolder() + QStringLiteral("Data/") + OPName + u'/';
}

QString RequestStateName(DocumentState state)
{
    switch (state) {
    case DocumentState::InProgress:
        return QStringLiteral("Rozpracovaná");
    case DocumentState::FinallySaved:
        return QStringLiteral("Finálně uložená");
    default:
        return {};
    }
}

} // namespace dotarix
