#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "ui/qt/tform3.h"

namespace dorvan::qt {
namespace {

TEST(ProgressWindow, RefusesToClose) {
    ProgressForm form(nullptr, "Copy...", "Copying...");
    form.show();
    EXPECT_FALSE(form.close());
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.labelText(), "Copying...");
    EXPECT_EQ(form.windowTitle(), "Copy...");
}

TEST(QuestionWindow, ClosedWithTheCloseBoxGivesTwo) {
    QTimer::singleShot(0, [] {
        if (QWidget* w = QApplication::activeModalWidget()) w->close();
    });
    const QString buttons[3] = {"Don't touch", "Overwrite", "Copy to source"};
    EXPECT_EQ(askThreeButtonQuestion(nullptr, "file on Destination is newer than on Source",
                                     "file \"a.txt\". What do you wish?", buttons),
              2);
}

TEST(QuestionWindow, ButtonsGiveThreeFourFive) {
    for (int i = 0; i < 3; ++i) {
        QTimer::singleShot(0, [i] {
            QWidget* w = QApplication::activeModalWidget();
            ASSERT_NE(w, nullptr);
            EXPECT_EQ(w->size(), QSize(315, 100));
            auto buttons = w->findChildren<QPushButton*>();
            ASSERT_EQ(buttons.size(), 3);
            buttons[i]->click();
        });
        const QString texts[3] = {"Don't touch", "Delete", "Copy to source"};
        EXPECT_EQ(askThreeButtonQuestion(nullptr, "t", "q", texts), 3 + i);
    }
}

}  // namespace
}  // namespace dorvan::qt
