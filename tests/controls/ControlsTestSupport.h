/*
 * Shared base for the control tests. For each test it resets the control settings, routes prompts
 * to a scripted recorder, and replaces the change notification with a counter that also keeps the
 * last control notified. TearDown puts back the prompt target and the notification saved in SetUp.
 * Two helpers go with it: a way to pump queued events, and a builder for texts that contain
 * no-break spaces.
 */
#pragma once

#include "controls/ChangeNotification.h"
#include "controls/ControlSettings.h"
#include "support/ScriptedPrompts.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QString>
#include <QWidget>

#include <ostream>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace dotarix::test {

// Scripted prompts, default settings and a change counter for every test.
class ControlsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ControlSettings::Instance().Reset();
        previousPrompts_ = Prompts::SetCurrent(&prompts_);
        previousNotification_ = SetChangeNotification([this](QWidget* control) {
            ++notifications_;
            lastNotified_ = control;
        });
    }
    void TearDown() override
    {
        // Restores in the reverse order of SetUp.
        SetChangeNotification(previousNotification_);
        Prompts::SetCurrent(previousPrompts_);
    }
    static void Flush()
    {
        // Runs several passes, so events posted while earlier events were handled are delivered as
        // well.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    ScriptedPrompts prompts_;
    int notifications_ = 0;
    QWidget* lastNotified_ = nullptr;

private:
    Prompts* previousPrompts_ = nullptr;
    ChangeNotificationProc previousNotification_;
};

// The locale's no-break grouping space.
inline QString Nb(const char* text)
{
    // Each underscore becomes U+00A0, so expected texts can be written in plain ASCII.
    return QString::fromUtf8(text).replace(QLatin1Char('_'), QChar(0x00A0));
}

} // namespace dotarix::test
