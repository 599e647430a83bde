#pragma once

#include <QtGlobal>

namespace dotarix {

class TNaxClientDatasetList;

// Keys of the code list STATY for the home state and the neighbour states of the
// cross-border programmes; -1 while the code list has no such row. Looked up once per shown
// document and read by the address and partner logic.
struct CountryIdentifiers {
    qint64 Cze = -1;
    qint64 Aut = -1;
    qint64 Deu = -1;
    qint64 Svk = -1;
    qint64 Pol = -1;

    bool IsDomestic(qint64 stateKey) const { return Cze >= 0 && stateKey == Cze; }
};

// The process-wide keys.
CountryIdentifiers& DocumentCountries();

// Looks the keys up by KOD_STATU in the code list STATY of `staticData`. Every key is
// looked up afresh, so a code list without a state never keeps another programme's key;
// a missing code list or a key that is not a whole number leaves -1.
CountryIdentifiers LookUpCountryIdentifiers(const TNaxClientDatasetList& staticData);

} // namespace dotarix
