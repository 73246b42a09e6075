#pragma once
// The Options dialog's values as its controls hold them.

#include "support/settings.h"

namespace dorvan {

struct OptionsDialog {
    Settings values;            // the check boxes and radio items, one per setting
    bool ntCopyEnabled = true;  // "Copy access rights" is disabled off the NT family
    int logItem = 5;            // 0 "None" .. 5 "Debug"
};

}  // namespace dorvan
