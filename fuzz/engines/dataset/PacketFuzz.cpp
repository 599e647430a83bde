// Feeds arbitrary bytes to the data packet reader and, read as text, to the filter
// compiler. The first byte chooses: even loads a packet, odd compiles a filter on a
// small table and runs it.

#include "engines/dataset/Dataset.h"

#include <QCoreApplication>

#include <cstddef>
#include <cstdint>

namespace {

dotarix::Dataset& FilterTable()
{
    static dotarix::Dataset* table = [] {
        auto* ds = new dotarix::Dataset;
        auto& defs = ds->FieldDefs();
        defs.Add("ID", dotarix::FieldType::Integer);
        defs.Add("TYPE", dotarix::FieldType::String, 1);
        defs.Add("NAME", dotarix::FieldType::String, 30);
        defs.Add("AMOUNT", dotarix::FieldType::BCD);
        defs.Add("OK", dotarix::FieldType::Boolean);
        defs.Add("D", dotarix::FieldType::Date);
        defs.Add("DT", dotarix::FieldType::DateTime);
        defs.Add("L", dotarix::FieldType::LargeInt);
        defs.Add("F", dotarix::FieldType::Float);
        ds->CreateDataSet();
        ds->AppendRecord({ 1, "S", "Akce 1", 10.5, true, QDate(2005, 1, 1),
            QDateTime(QDate(2005, 1, 1), QTime(8, 0)), 5, 1.5 });
        ds->AppendRecord({ 2, "J", "Praha", QVariant(), false, QVariant(), QVariant(), QVariant(), -0.0 });
        ds->AppendRecord({ QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
            QVariant(), QVariant() });
        return ds;
    }();
    return *table;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_dataset_packet";
    static char* argv[] = { name, nullptr };
    static QCoreApplication app(argc, argv);
    if (size == 0)
        return 0;
    const bool filter = data[0] & 1;
    const QByteArrayView rest(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    try {
        if (filter) {
            dotarix::Dataset& ds = FilterTable();
            ds.SetFiltered(false);
            ds.SetFilter(QString::fromUtf8(rest));
            ds.SetFiltered(true);
            for (ds.First(); !ds.Eof(); ds.Next())
                (void)ds.FieldByName("NAME")->AsString();
        } else {
            dotarix::Dataset ds;
            ds.LoadFromPacket(rest);
            // A packet that loads must save back to the same bytes.
            if (ds.SaveToPacket() != rest.toByteArray())
                __builtin_trap();
            for (ds.First(); !ds.Eof(); ds.Next()) {
                for (dotarix::Field* field : ds.Fields())
                    (void)field->AsString();
            }
        }
    } catch (const dotarix::DatasetError&) {
    }
    return 0;
}
