// The content benchmarks run their forms offscreen, in the Czech locale, with every question
// of a form answered by the scripted prompts.
#include "platform/Prompts.h"
#include "support/ScriptedPrompts.h"

#include <QApplication>
#include <QLocale>

#include <benchmark/benchmark.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Czech, QLocale::CzechRepublic));
    dotarix::ScriptedPrompts prompts;
    dotarix::ScopedPrompts scope(prompts);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
