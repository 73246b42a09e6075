#pragma once
// A main window over a fresh session, for the Qt tests.

#include <QColor>
#include <QImage>
#include <QListWidget>
#include <QRect>

#include "setfile/session.h"
#include "testkit/temp_tree.h"
#include "ui/qt/colour.h"
#include "ui/qt/qt_port.h"
#include "ui/qt/tform1.h"

namespace dorvan::testkit {

struct QtWindowFixture {
    QtWindowFixture() {
        session.ProgramDir = dir.path();
        session.settingsFile = std::make_unique<SettingsFile>(dir / "dorvan.ini");
        session.log.LogFileName = dir / "dorvan.log";
        port.attach(&window, &session);
    }

    // The colour of row's marker, as the list paints it, left of where an "F" would be.
    QColor markerColour(int tag, int row) {
        QListWidget* list = window.list(tag);
        const QRect r = list->visualItemRect(list->item(row));
        const QImage image = list->viewport()->grab().toImage();
        return image.pixelColor(r.left() + 2, r.top() + 8);
    }

    // A designed colour as the list of this tag paints it on its background.
    QColor shown(int tag, Rgb designed) {
        QListWidget* list = window.list(tag);
        return qt::shownColour(designed, list->palette().color(QPalette::Base), list->palette());
    }

    // Whether any pixel of the rectangle has the colour.
    static bool holds(const QImage& image, const QRect& area, const QColor& colour) {
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (image.pixelColor(x, y) == colour) return true;
        return false;
    }

    TempDir dir;
    qt::QtPort port;
    Session session{port};
    qt::TForm1 window{session, port};
};

}  // namespace dorvan::testkit
