/*
 * Links QLineEdit controls to the validators: ValueForCheck extracts what was typed, the Leave*
 * handlers normalise and check it, and ReportOnEdit turns a failure into a warning with the focus
 * returned.
 */
#include "content/ValidatorsOnExit.h"

#include "platform/Prompts.h"

#include <QLineEdit>

namespace dotarix {

namespace {

bool IsMaskInputChar(QChar c)
{
    return QStringLiteral("AaNnXx90DdHhBb#").contains(c);
}

} // namespace

QString ValueForCheck(const QLineEdit* edit)
{
    const QString mask = edit->inputMask();
    if (mask.isEmpty())
        return edit->text();

    // QLineEdit's notation: "mask;blank", '\' escapes a literal, '<' '>' '!' switch case only.
    const qsizetype semicolon = mask.lastIndexOf(QLatin1Char(';'));
    const QString pattern = semicolon >= 0 ? mask.left(semicolon) : mask;
    const QChar blank
        = semicolon >= 0 && semicolon + 1 < mask.size() ? mask.at(semicolon + 1) : QLatin1Char(' ');
    const QString shown = edit->displayText();
    QString value;
    qsizetype pos = 0;
    for (qsizetype i = 0; i < pattern.size() && pos < shown.size(); ++i) {
        const QChar m = pattern.at(i);
        if (m == QLatin1Char('<') || m == QLatin1Char('>') || m == QLatin1Char('!'))
            continue;
        // An escaped literal takes two mask characters but only one shown character, so both
        // counters advance.
        if (m == QLatin1Char('\\')) {
            ++i;
            ++pos;
            continue;
        }
        const QChar c = shown.at(pos++);
        if (IsMaskInputChar(m) && c != blank)
            value += c;
    }
    return value.trimmed();
}

bool ReportOnEdit(QLineEdit* edit, const ValidationResult& result)
{
    if (result.ok)
        return true;
    Prompts::Current().Warning(result.caption, result.message);
    edit->setFocus();
    return false;
}

bool LeaveAccountPart(QLineEdit* part, QLineEdit* prefix, QLineEdit* number)
{
    if (!part || !prefix || !number)
        return true;
    // The width is chosen by identity: the prefix edit pads to 6 and any other part to 10; the
    // text is rewritten only when normalising changed it.
    const int width = part == prefix ? 6 : 10;
    const QString normalised = NormaliseAccountPart(ValueForCheck(part), width);
    if (normalised != ValueForCheck(part))
        part->setText(normalised);
    return ReportOnEdit(part, CheckDomesticAccount(ValueForCheck(prefix), ValueForCheck(number)));
}

bool LeaveIban(QLineEdit* edit)
{
    return !edit || ReportOnEdit(edit, CheckIban(ValueForCheck(edit).remove(QLatin1Char(' '))));
}

} // namespace dotarix
