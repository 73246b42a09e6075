/*
 * Collects the embedded PNG images, one per size, into a single QIcon.
 */
#include "ui/qt/program_icon.h"

namespace dorvan::qt {

QIcon programIcon() {
    QIcon icon;
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
        icon.addFile(QString(":/dorvan/icons/dorvan-%1.png").arg(size), QSize(size, size));
    return icon;
}

}  // namespace dorvan::qt
