/*
 * Default carrier-application creation: it always refuses, throwing an Error that names the
 * exchange file.
 */
#include "document/DocumentView.h"

#include "platform/Error.h"

namespace dotarix {

void DocumentView::CreateCarrierApplication(const QString& path)
{
    throw Error(
        QStringLiteral("Nosnou žádost ze souboru %1 nelze v této verzi aplikace vytvořit.").arg(path));
}

} // namespace dotarix
