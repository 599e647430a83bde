/*
 * Drives one report run. Create rebuilds the process-wide data modules and binds their datasets to
 * the engine. It then installs the programme variable and tests, loads the template and, unless
 * told to skip, registers the installation's report font files with Qt and switches the template's
 * memo objects to their family. PrepareReport lays out the pages with a measurer built on the PDF
 * filter's font table, and Preview and ExportPdf call it before showing or writing them.
 * Registered fonts are tracked per report and in a process-wide path-to-id table, so a file
 * already registered by another report is replaced rather than added twice.
 */
#include "print/TReport.h"

#include "document/AppState.h"
#include "platform/BusyCursor.h"
#include "platform/Error.h"
#include "print/FontTable.h"
#include "print/ReportFonts.h"
#include "print/ReportPreview.h"
#include "print/dmReport.h"
#include "programme/ProgrammeFamilies.h"

#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QSaveFile>

namespace dotarix {

namespace {

// Holds the data modules of the latest runs for the whole process; each Create replaces only the
// modules its branch needs, so a payment run leaves the project modules of an earlier run in
// place.
struct Modules {
    std::unique_ptr<TdmReport> report;
    std::unique_ptr<TdmReport2> report2;
    std::unique_ptr<TdmReportPayment> payment;
};

Modules& ProcessModules()
{
    static Modules modules;
    return modules;
}

// Application font ids of the report files registered by a run, by path.
QHash<QString, int>& RegisteredFonts()
{
    static QHash<QString, int> fonts;
    return fonts;
}

// An unknown path does nothing; an id below zero, stored after a failed registration, is only
// dropped; without a QGuiApplication the font database is not touched.
void Unregister(const QString& path)
{
    const auto it = RegisteredFonts().find(path);
    if (it == RegisteredFonts().end())
        return;
    const int id = *it;
    RegisteredFonts().erase(it);
    if (id >= 0 && qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr)
        QFontDatabase::removeApplicationFont(id);
}

} // namespace

// Raw pointers into ProcessModules: null before the first run that builds that module, and valid
// until a later Create replaces it.
const TReportDataModule* LastReportModule()
{
    return ProcessModules().report.get();
}

const TReportDataModule* LastReport2Module()
{
    return ProcessModules().report2.get();
}

const TReportDataModule* LastPaymentReportModule()
{
    return ProcessModules().payment.get();
}

TReport::TReport()
{
    filter_.Creator = QStringLiteral("Dotarix");
    filter_.SetExportImageFormat(ifJPG);
    filter_.ImageDPI = 200;
    filter_.JPEGQuality = 80;
}

TReport::~TReport()
{
    // A destructor must not throw, so any failure while unregistering is ignored.
    try {
        UnregisterFonts();
    } catch (...) {
    }
}

void TReport::BindModule(const TReportDataModule& module)
{
    for (const QString& name : module.BoundNames()) {
        try {
            engine_.BindDataset(name, module.Find(name));
        } catch (const std::exception&) {
            // A dataset that cannot be bound is left out; the template then prints it empty.
        }
    }
}

void TReport::Create(const QString& templatePath, bool skipFonts, double paymentId)
{
    BusyCursor busy;
    // Drops the bindings of the previous run before the new modules bind theirs.
    engine_.ClearDataSources();
    Modules& modules = ProcessModules();
    if (paymentId > 0) {
        // The old module is destroyed before the new one is built, so the two never exist at once.
        modules.payment.reset();
        modules.payment = std::make_unique<TdmReportPayment>(paymentId);
        BindModule(*modules.payment);
    } else {
        modules.report.reset();
        modules.report = std::make_unique<TdmReport>();
        BindModule(*modules.report);
        modules.report2.reset();
        modules.report2 = std::make_unique<TdmReport2>();
        BindModule(*modules.report2);
    }
    // OPNAME is copied from the configuration now, while OP and OPDF consult it each time a
    // template calls them.
    SetProgrammeTests();
    engine_.LoadFromFile(templatePath);
    // With skipFonts the registrations of an earlier Create stay in place and the template keeps
    // its own fonts.
    if (skipFonts)
        return;
    try {
        // Unregistering first makes a changed font folder take effect, since RegisterFonts reads
        // the current paths.
        UnregisterFonts();
        RegisterFonts();
        // Without a window system the PDF filter's font table, which reads the same files,
        // is what makes the family available.
        const bool noWindows = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr;
        // The switch edits the loaded template, so it must follow LoadFromFile.
        if (fontsRegistered_
            || (noWindows && QFileInfo::exists(ReportFontRegularPath())
                && QFileInfo::exists(ReportFontBoldPath())))
            SwitchTemplateFonts();
    } catch (const std::exception&) {
        // Without the report fonts the template keeps its own.
    }
}

void TReport::SetProgrammeTests()
{
    // OPNAME is the programme code; OP(codes...) tests it as IsOPName does ("I3A-All" too),
    // OPDF(codes...) also accepts each code with "_DF" appended.
    TReportEnvironment& environment = engine_.Environment();
    environment.variables.insert(QStringLiteral("OPNAME"), Config().OPName);
    environment.functions.insert(QStringLiteral("OP"), [](const QVariantList& codes) {
        // Each argument is compared as a string, so a template may pass text or numbers; an empty
        // argument list gives false.
        for (const QVariant& code : codes)
            if (Config().IsOPName({ code.toString() }))
                return QVariant(true);
        return QVariant(false);
    });
    environment.functions.insert(QStringLiteral("OPDF"), [](const QVariantList& codes) {
        for (const QVariant& code : codes)
            if (IsProgrammeOrShortened(Config(), code.toString()))
                return QVariant(true);
        return QVariant(false);
    });
}

void TReport::RegisterFonts()
{
    const QString regular = ReportFontRegularPath();
    const QString bold = ReportFontBoldPath();
    // With either file missing nothing is registered and fontsRegistered_ stays false.
    if (!QFileInfo::exists(regular) || !QFileInfo::exists(bold))
        return;
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr)
        return;
    for (const QString& path : { regular, bold }) {
        // A path already in the process-wide table, from this or another report, is removed first,
        // so Qt holds one registration per file.
        if (RegisteredFonts().contains(path))
            Unregister(path);
        const int id = QFontDatabase::addApplicationFont(path);
        RegisteredFonts().insert(path, id);
        registeredPaths_ << path;
    }
    fontsRegistered_ = true;
}

void TReport::UnregisterFonts()
{
    if (!fontsRegistered_)
        return;
    // Cleared before the loop, so a repeated call does nothing.
    fontsRegistered_ = false;
    // The files registered at Create, even when the font folder was changed since.
    for (const QString& path : registeredPaths_)
        Unregister(path);
    registeredPaths_.clear();
}

void TReport::SwitchTemplateFonts()
{
    const QString family = ReportFontFamily();
    // An empty family leaves every object unchanged.
    if (family.isEmpty())
        return;
    for (TTemplateBand& band : engine_.Template().bands) {
        for (TTemplateObject& object : band.objects) {
            if (object.kind != TReportObjectKind::Memo)
                continue;
            object.font.name = family;
            object.font.charset = 238;
            object.highlight.clear();
        }
    }
}

const TPreparedReport& TReport::PrepareReport()
{
    // The process-wide table is made once, by the first run that needs it.
    if (&filter_.FontTable() == &TNaxFontTable::Instance() && TNaxFontTable::Instance().Records().empty())
        TNaxFontTable::BuildInstance(ReportFontFolder());
    // A new measurer on each call follows the filter's current font table and screen dpi; the
    // engine gets only a raw pointer, so measure_ owns it.
    measure_ = std::make_unique<TNaxReportTextMeasure>(filter_.FontTable(), filter_.ScreenDpi());
    engine_.SetTextMeasure(measure_.get());
    return engine_.PrepareReport();
}

void TReport::Preview(QWidget* parent)
{
    {
        // The busy cursor lives only in this block, so it is gone before the modal preview opens.
        BusyCursor busy;
        PrepareReport();
    }
    TReportPreview preview(*this, parent);
    preview.exec();
}

void TReport::ExportPdf(const QString& path)
{
    BusyCursor busy;
    PrepareReport();
    // QSaveFile writes to a temporary file and replaces path only at commit; if Export throws,
    // nothing is committed and an existing file at path stays as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw Error(QStringLiteral("Soubor %1 nelze vytvořit: %2").arg(path, file.errorString()));
    engine_.Export(filter_, file);
    if (!file.commit())
        throw Error(QStringLiteral("Soubor %1 nelze zapsat: %2").arg(path, file.errorString()));
}

} // namespace dotarix
