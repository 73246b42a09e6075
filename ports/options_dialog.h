#pragma once
// The Options dialog's values as its controls hold them.

#include "support/settings.h"

namespace dorvan {

struct OptionsDialog {
    Settings values;            // a control per setting: check boxes, radio items, fields
    bool ntCopyEnabled = true;  // "Copy access rights" is disabled off the NT family
    int logItem = 5;            // 0 "None" .. 5 "Debug"
    int32_t logMaxSize = 10;    // the run log's LogMaxSize and LogKeep
    int32_t logKeep = 5;
};

}  // namespace dorvan
