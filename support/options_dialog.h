#pragma once
// The Options dialog's values as its controls hold them.

#include <cstdint>

namespace dorvan {

struct OptionsDialog {
    bool showDifference = true;
    bool showProgress = true;
    bool checkAttr = true;
    bool showErrors = true;
    bool checkFree = false;
    bool ntCopy = false;
    bool ntCopyEnabled = true;  // "Copy access rights" is disabled unless the platform id is 2
    int logItem = 5;            // 0 "None" .. 5 "Debug"
    int newerFile = 2;          // radio item
    int existFile = 1;          // radio item
};

}  // namespace dorvan
