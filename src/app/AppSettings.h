#pragma once

namespace dotarix {

// The two per-user settings, in QSettings under the group "Settings".
class AppSettings {
public:
    static bool MultiLinePageControl();
    static void SetMultiLinePageControl(bool on);
    // Colour as blue-green-red, the way it has always been stored.
    static int RequiredFieldsColor();
    static void SetRequiredFieldsColor(int bgr);
    static constexpr int kDefaultRequiredFieldsColor = 0xC1FFFF;
};

} // namespace dotarix
