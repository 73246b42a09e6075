#include "ports/archiver_dialog.h"

#include "support/settings.h"

namespace dorvan {

namespace {
constexpr int kLastVolumeChoice = 3;  // "x 1000 bytes"
}  // namespace

void ArchiverDialog::onch(int position) {
    const std::string section = "ARC" + std::to_string(position);
    chosen = position;
    name = m_settings->readString(section, "defName", "arcbkup1");
    options = m_settings->readString(section, "opt", "");
    applyMulti(m_settings->readInteger(section, "multi", 0));
    volumeSize = m_settings->readString(section, "volume", "");
}

void ArchiverDialog::applyMulti(int multi) {
    if (multi < 0) {
        // The group goes grey but keeps whatever was selected, and that choice still counts.
        volumeEnabled = false;
        return;
    }
    volumeEnabled = true;
    volumeChoice = multi > kLastVolumeChoice ? kLastVolumeChoice : multi;
}

}  // namespace dorvan
