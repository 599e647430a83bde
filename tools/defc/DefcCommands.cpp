/*
 * Implements the defc command line. RunDefc answers --help itself. Otherwise ParseArguments splits
 * the arguments into a command, inputs, at most one output and the --parts folders. Run then
 * checks the input and output counts for that command and calls the matching compiler, writing
 * each file through WriteOutput so that it appears only when complete. Usage faults end with code
 * 2 and the usage text, source faults with code 1 and one message line, and success with 0.
 */
#include "defc/DefcCommands.h"

#include "defc/CodeListCsv.h"
#include "defc/Decompiler.h"
#include "defc/DefcError.h"
#include "defc/FormsCompiler.h"
#include "defc/HelpSource.h"
#include "defc/Manifest.h"
#include "defc/SchemaCompiler.h"
#include "store/TNaxClientDatasetList.h"
#include "store/TNaxStreamList.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextStream>

#include <functional>

namespace dotarix::defc {

namespace {

// A separate type lets RunDefc tell usage faults from source faults. It derives from Error, so it
// must be caught first.
class UsageError : public Error {
public:
    using Error::Error;
};

struct CommandLine {
    QString command;
    QStringList inputs;
    QString output;
    QStringList partFolders;
};

// The first argument is always the command, even when it starts with a dash. "defc --version"
// therefore reaches Run and is reported as an unknown command. A lone "-" counts as an input.
CommandLine ParseArguments(const QStringList& arguments)
{
    CommandLine line;
    if (arguments.isEmpty())
        throw UsageError(QStringLiteral("chybí příkaz"));
    line.command = arguments.front();
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        // -o may appear only once, while --parts may repeat, and its folders keep their order.
        if (argument == QLatin1String("-o") || argument == QLatin1String("--output")) {
            if (i + 1 >= arguments.size())
                throw UsageError(QStringLiteral("za %1 chybí cesta").arg(argument));
            if (!line.output.isEmpty())
                throw UsageError(QStringLiteral("výstup je zadán dvakrát"));
            line.output = arguments[++i];
        } else if (argument == QLatin1String("--parts")) {
            if (i + 1 >= arguments.size())
                throw UsageError(QStringLiteral("za %1 chybí složka").arg(argument));
            line.partFolders.append(arguments[++i]);
        } else if (argument.startsWith(u'-') && argument.size() > 1) {
            throw UsageError(QStringLiteral("neznámý přepínač %1").arg(argument));
        } else {
            line.inputs.append(argument);
        }
    }
    return line;
}

// A maximum of -1 means no upper bound. needsOutput works both ways: -o is required when it is
// true and refused when it is false.
void RequireInputs(const CommandLine& line, qsizetype minimum, qsizetype maximum, bool needsOutput)
{
    if (line.inputs.size() < minimum)
        throw UsageError(QStringLiteral("příkaz %1 potřebuje vstup").arg(line.command));
    if (maximum >= 0 && line.inputs.size() > maximum)
        throw UsageError(QStringLiteral("příkaz %1 má příliš mnoho vstupů").arg(line.command));
    if (needsOutput && line.output.isEmpty())
        throw UsageError(QStringLiteral("příkaz %1 potřebuje výstup -o").arg(line.command));
    if (!needsOutput && !line.output.isEmpty())
        throw UsageError(QStringLiteral("příkaz %1 nemá výstup -o").arg(line.command));
}

// The whole file or nothing: a failed compile never leaves a half-written file behind for
// the build to take as up to date.
void WriteOutput(const QString& path, const std::function<void(QIODevice*)>& write)
{
    const QFileInfo info(path);
    // Missing parent folders of the output are created first.
    if (!QDir().mkpath(info.absolutePath()))
        throw DefcError(path, 0, QStringLiteral("složku výstupu nelze vytvořit"));
    // QSaveFile writes to a temporary file and replaces the target only on commit. cancelWriting
    // discards the partial data when the writer throws.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw DefcError(path, 0, QStringLiteral("soubor nelze zapsat: %1").arg(file.errorString()));
    try {
        write(&file);
    } catch (...) {
        file.cancelWriting();
        throw;
    }
    if (!file.commit())
        throw DefcError(path, 0, QStringLiteral("soubor nelze zapsat: %1").arg(file.errorString()));
}

void WriteDatasetList(TNaxClientDatasetList& list, const QString& path)
{
    WriteOutput(path, [&](QIODevice* device) { list.SaveToStream(device, true); });
}

// Every file is read into the list before anything is written, so a fault in any CSV leaves no
// output file.
void CompileCodeLists(const QStringList& csvFiles, const QString& output)
{
    TNaxClientDatasetList list;
    for (const QString& file : ResolveCodeListFiles(csvFiles))
        AddCodeListCsv(list, file);
    WriteDatasetList(list, output);
}

// A folder contributes its *.csv files sorted by name, without descending into subfolders. A file
// is taken whatever its extension. A path that does not exist throws.
QStringList CollectCsvFiles(const QStringList& inputs)
{
    QStringList files;
    for (const QString& input : inputs) {
        const QFileInfo info(input);
        if (info.isDir()) {
            for (const QFileInfo& file :
                QDir(input).entryInfoList({ QStringLiteral("*.csv") }, QDir::Files, QDir::Name))
                files.append(file.filePath());
        } else if (info.isFile()) {
            files.append(input);
        } else {
            throw DefcError(input, 0, QStringLiteral("složka ani soubor neexistuje"));
        }
    }
    if (files.isEmpty())
        throw DefcError(QStringLiteral("vstupy neobsahují žádný soubor .csv"));
    return files;
}

void Run(const CommandLine& line, QTextStream& out)
{
    const QString& command = line.command;
    // --parts is refused for every other command, even though only forms would read it.
    if (!line.partFolders.isEmpty() && command != QLatin1String("forms"))
        throw UsageError(QStringLiteral("přepínač --parts patří jen k příkazu forms"));
    if (command == QLatin1String("forms")) {
        // No inputs is a family without window definitions yet: an empty, valid file.
        RequireInputs(line, 0, -1, true);
        TNaxMemoryStreamList list;
        CompileForms(CollectFormFiles(line.inputs), list, line.partFolders);
        WriteOutput(line.output, [&](QIODevice* device) { list.SaveToStream(device); });
    } else if (command == QLatin1String("codelists")) {
        RequireInputs(line, 1, -1, true);
        CompileCodeLists(CollectCsvFiles(line.inputs), line.output);
    } else if (command == QLatin1String("manifest")) {
        RequireInputs(line, 1, 1, true);
        // Sections are written one after another, so a fault in a later section leaves the files
        // of earlier sections in place.
        for (const ManifestSection& section : ReadManifest(line.inputs.front()))
            CompileCodeLists(section.csvFiles, QDir(line.output).filePath(section.fileName));
    } else if (command == QLatin1String("schema")) {
        RequireInputs(line, 1, 1, true);
        TNaxClientDatasetList list;
        CompileSchema(line.inputs.front(), list);
        WriteDatasetList(list, line.output);
    } else if (command == QLatin1String("help")) {
        RequireInputs(line, 1, 1, true);
        const QByteArray text = CheckHelpSource(line.inputs.front()).toUtf8();
        WriteOutput(line.output, [&](QIODevice* device) {
            // A short write throws inside the writer, and WriteOutput then cancels the file.
            if (device->write(text) != text.size())
                throw DefcError(line.output, 0, QStringLiteral("soubor nelze zapsat"));
        });
    } else if (command == QLatin1String("csv")) {
        RequireInputs(line, 1, 1, true);
        TNaxClientDatasetList list;
        // Load faults are rethrown with the input file name, so they end with code 1 like other
        // source faults.
        try {
            list.LoadFromFile(line.inputs.front());
        } catch (const Error& error) {
            throw DefcError(line.inputs.front(), 0,
                QStringLiteral("soubor je poškozený a nelze jej přečíst (%1)").arg(error.Message()));
        }
        for (int i = 0; i < list.Count(); ++i) {
            const QByteArray csv = DatasetToCsv(*list.Items(i)).toUtf8();
            // One file NAME.csv per table, each written whole on its own.
            const QString path = QDir(line.output).filePath(list.Names(i) + QStringLiteral(".csv"));
            WriteOutput(path, [&](QIODevice* device) {
                if (device->write(csv) != csv.size())
                    throw DefcError(path, 0, QStringLiteral("soubor nelze zapsat"));
            });
        }
    } else if (command == QLatin1String("decompile")) {
        // Takes no -o; the text goes to `out`.
        RequireInputs(line, 1, 1, false);
        out << DecompileFile(line.inputs.front());
    } else {
        throw UsageError(QStringLiteral("neznámý příkaz %1").arg(command));
    }
}

} // namespace

QString DefcUsage()
{
    return QStringLiteral(
        "defc - překladač definic instalace programu\n"
        "\n"
        "Použití:\n"
        "  defc forms [SLOŽKA|SOUBOR.form...] [--parts SLOŽKA...] -o SOUBOR\n"
        "      Definice oken (*.form, textová podoba objektového proudu) do jednoho souboru\n"
        "      definic oken; každá definice nese jméno třídy kořenového objektu bez prvního\n"
        "      písmene (TMainForm -> MainForm). Bez definic vznikne platný prázdný soubor.\n"
        "      Objekt 'inline JMÉNO: TŘÍDA' převezme sdílený díl JMÉNO.form z první složky\n"
        "      --parts, která jej má; vlastnosti a objekty uvedené u něj se přidají.\n"
        "  defc codelists SLOŽKA|SOUBOR.csv... -o SOUBOR\n"
        "      Číselníky (jedna tabulka na soubor .csv s typovanou hlavičkou) do jednoho\n"
        "      seznamu datových sad; pozdější soubor téže tabulky nahradí dřívější.\n"
        "  defc manifest StaticData.manifest -o SLOŽKA\n"
        "      Každý oddíl [soubor] manifestu jako samostatný soubor číselníků ve SLOŽCE.\n"
        "  defc csv SOUBOR.dsl -o SLOŽKA\n"
        "      Seznam datových sad zpět do souborů CSV, jeden soubor JMÉNO.csv na tabulku.\n"
        "  defc schema AppData.schema -o AppData.dsl\n"
        "      Šablona prázdného dokumentu: prázdné tabulky s poli (a úvodní řádky 'row').\n"
        "  defc help napoveda.txt -o napoveda.hlp\n"
        "      Zkontroluje zdroj nápovědy (témata [topic <číslo>] <název>) a uloží jej.\n"
        "  defc decompile SOUBOR\n"
        "      Vypíše zkompilovaný soubor jako text: definice oken v textové podobě,\n"
        "      seznam datových sad jako CSV; každá položka seznamu za řádkem '# <jméno>'.\n"
        "  defc --help\n"
        "\n"
        "Chyba ve zdroji se hlásí se souborem a řádkem a končí kódem 1; výstupní soubor\n"
        "vznikne jen celý. Chybné použití končí kódem 2.\n");
}

int RunDefc(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    // Help is recognised only as the sole argument. "defc forms --help" is parsed as an unknown
    // switch and ends with code 2.
    if (arguments.size() == 1
        && (arguments.front() == QLatin1String("--help") || arguments.front() == QLatin1String("-h"))) {
        out << DefcUsage();
        return 0;
    }
    try {
        Run(ParseArguments(arguments), out);
        out.flush();
        return 0;
    } catch (const UsageError& error) {
        err << "defc: " << error.Message() << "\n\n" << DefcUsage();
        return 2;
    } catch (const Error& error) {
        err << "defc: " << error.Message() << '\n';
        return 1;
    } catch (const std::exception& error) {
        err << "defc: " << QString::fromLocal8Bit(error.what()) << '\n';
        return 1;
    }
}

} // namespace dotarix::defc
