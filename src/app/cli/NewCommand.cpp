/*
 * Creates a new application document without a window and saves it to a file that must not exist
 * yet. Execute parses the options and finds the programme's configuration by its code. It turns
 * the one-based --schema number into an index, installs the configuration into AppState and drives
 * DocumentLifeCycle's NewDocument, then SaveDocument. A NewDocumentView answers the grant schema
 * choice, and CommandLinePrompts answers the name question. Usage errors return 2 and failures
 * return 1 with the first collected message; success prints the absolute path and returns 0.
 */
#include "app/cli/NewCommand.h"

#include "app/Version.h"
#include "app/cli/CommandLineSession.h"
#include "app/cli/ExchangeCommand.h"
#include "document/AppState.h"
#include "document/DocumentLifeCycle.h"
#include "document/DocumentView.h"
#include "platform/Error.h"
#include "platform/Prompts.h"
#include "programme/ProgrammeConfigurationLoader.h"

#include <QFileInfo>
#include <QTextStream>

#include <optional>

namespace dotarix {

namespace {

// The new document without a form; the grant schema is the one named on the command line.
class NewDocumentView : public CommandLineView {
public:
    explicit NewDocumentView(int schemaIndex)
        : schemaIndex_(schemaIndex)
    {
    }
    // An index outside the offered list, including -1, answers with no schema.
    std::optional<GrantSchemaEntry> ChooseGrantSchema(const QList<GrantSchemaEntry>& schemas) override
    {
        if (schemaIndex_ < 0 || schemaIndex_ >= schemas.size())
            return std::nullopt;
        return schemas.at(schemaIndex_);
    }

private:
    int schemaIndex_;
};

// The configuration of the programme with the code, the first one found when several
// installations carry it.
std::optional<ProgrammeConfiguration> ProgrammeByCode(const QString& installationFolder, const QString& code)
{
    // Each entry is "name=path", and the text after the first "=" is loaded. A configuration that
    // fails to load is skipped, so it never hides a later match.
    for (const QString& entry : FindProgrammeConfigurations(installationFolder)) {
        try {
            ProgrammeConfiguration config = LoadProgrammeConfiguration(entry.section(u'=', 1));
            if (config.OPName == code)
                return config;
        } catch (const std::exception&) {
        }
    }
    return std::nullopt;
}

} // namespace

int NewCommand::Execute(const QStringList& arguments, CliContext& context)
{
    QString programme;
    QString schemaText;
    QStringList positional;
    bool usage = false;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        // An option given last with no value falls to the "--" branch and marks usage.
        if (argument == QLatin1String("--programme") && i + 1 < arguments.size())
            programme = arguments.at(++i);
        else if (argument == QLatin1String("--schema") && i + 1 < arguments.size())
            schemaText = arguments.at(++i);
        else if (argument.startsWith(QLatin1String("--")))
            usage = true;
        else
            positional << argument;
    }
    if (usage || programme.isEmpty() || positional.size() != 2) {
        context.Err << "Použití: dotarix " << Usage() << '\n';
        return 2;
    }
    const QString name = positional.at(0);
    const QString path = QFileInfo(positional.at(1)).absoluteFilePath();
    const auto fail = [&context](const QString& message) {
        context.Err << OneLine(message) << '\n';
        return 1;
    };

    const std::optional<ProgrammeConfiguration> config
        = ProgrammeByCode(context.InstallationFolder, programme);
    if (!config)
        return fail(QStringLiteral("Program %1 v instalaci není.").arg(programme));
    int schemaIndex = -1;
    if (!config->GrantSchemas.isEmpty()) {
        // Without --schema the number defaults to 1, which is allowed only when there is exactly
        // one schema. For example, three schemas and no --schema fail with "1 až 3", "--schema 2"
        // gives index 1, and "--schema x" fails toInt.
        bool ok = schemaText.isEmpty();
        const int number = ok ? 1 : schemaText.toInt(&ok);
        if (schemaText.isEmpty() && config->GrantSchemas.size() > 1)
            return fail(QStringLiteral(
                "Program %1 má %2 grantová schémata; zvolte jedno parametrem --schema 1 až %2.")
                            .arg(programme)
                            .arg(config->GrantSchemas.size()));
        if (!ok || number < 1 || number > config->GrantSchemas.size())
            return fail(QStringLiteral("Program %1 nemá grantové schéma %2; zvolte 1 až %3.")
                            .arg(programme, schemaText)
                            .arg(config->GrantSchemas.size()));
        schemaIndex = number - 1;
    } else if (!schemaText.isEmpty()) {
        return fail(QStringLiteral("Program %1 nemá grantová schémata.").arg(programme));
    }
    // An existing file is refused rather than overwritten.
    if (QFileInfo::exists(path))
        return fail(QStringLiteral("Soubor %1 již existuje; žádost se do něj neuloží.").arg(path));

    NewDocumentView view(schemaIndex);
    // The prompts write into the view's message list, and the first entry there becomes the error
    // text when a step fails.
    QStringList& messages = view.messages;
    // The request name is the only question answered.
    CommandLinePrompts prompts(messages, name);
    ScopedPrompts scoped(prompts);
    try {
        AppState::Instance().Configuration() = *config;
        AppState::Instance().VersionText = VersionText();
        AppState::Instance().CurrentPaymentId = -1;
        DocumentLifeCycle life(view, context.InstallationFolder);
        // A name that gives an empty answer or a taken document is refused as in the window.
        if (!life.NewDocument())
            return fail(messages.isEmpty() ? QStringLiteral("Žádost %1 nelze vytvořit.").arg(name)
                                           : messages.front());
        if (!life.SaveDocument(path, true))
            return fail(messages.isEmpty() ? QStringLiteral("Žádost se nepodařilo uložit do %1.").arg(path)
                                           : messages.front());
        context.Out << path << '\n';
        return 0;
    } catch (const std::exception& error) {
        return fail(ErrorMessage(error));
    }
}

} // namespace dotarix
