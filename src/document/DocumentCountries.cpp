/*
 * Looks up the STATY keys of five state codes and keeps one process-wide CountryIdentifiers for
 * the address and partner logic to read. Each lookup falls back to -1 when the row is missing, the
 * key is null, not a whole number or negative, or the lookup throws, so -1 always means unknown.
 */
#include "document/DocumentCountries.h"

#include "engines/dataset/Dataset.h"
#include "store/TNaxClientDatasetList.h"

namespace dotarix {

namespace {

qint64 StateKey(const Dataset& states, const char* code)
{
    try {
        const QVariant key = states.Lookup(
            QStringLiteral("KOD_STATU"), QString::fromLatin1(code), QStringLiteral("ID_STATY"));
        // No matching row, or a null key, means unknown.
        if (!key.isValid() || key.isNull())
            return -1;
        bool ok = false;
        const qint64 value = key.toLongLong(&ok);
        // "12" gives 12, while "x" or "-3" give -1.
        return ok && value >= 0 ? value : -1;
    } catch (const std::exception&) {
        return -1;
    }
}

} // namespace

CountryIdentifiers& DocumentCountries()
{
    // LookUpCountryIdentifiers returns a new value and does not write here.
    static CountryIdentifiers countries;
    return countries;
}

CountryIdentifiers LookUpCountryIdentifiers(const TNaxClientDatasetList& staticData)
{
    CountryIdentifiers found;
    const Dataset* states = staticData.Find(QStringLiteral("STATY"));
    if (!states)
        return found;
    found.Cze = StateKey(*states, "CZE");
    found.Aut = StateKey(*states, "AUT");
    found.Deu = StateKey(*states, "DEU");
    found.Svk = StateKey(*states, "SVK");
    found.Pol = StateKey(*states, "POL");
    return found;
}

} // namespace dotarix
