#pragma once

namespace dotarix {

// The page-control setting, in QSettings under the group "Settings"; the required-field
// colour, stored beside it, is kept by forms/RequiredFieldsColor.
class AppSettings {
public:
    static bool MultiLinePageControl();
    static void SetMultiLinePageControl(bool on);
};

} // namespace dotarix
