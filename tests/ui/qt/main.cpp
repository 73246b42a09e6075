// The Qt tests run inside one QApplication, offscreen unless a display is asked for.
#include <gtest/gtest.h>

#include <QApplication>

#include <cstdlib>

static void initResources() {
    Q_INIT_RESOURCE(resources);
}

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    initResources();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
