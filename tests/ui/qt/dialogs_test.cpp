#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "support/options_dialog.h"
#include "support/settings.h"
#include "support/archiver_dialog.h"
#include "ui/qt/tform4.h"
#include "ui/qt/tform_opt.h"

namespace dorvan::qt {
namespace {

QPushButton* buttonNamed(QWidget& w, const QString& text) {
    for (auto* b : w.findChildren<QPushButton*>())
        if (b->text() == text) return b;
    return nullptr;
}

TEST(OptionsWindow, ShowsTheValuesAndGivesThemBackOnOk) {
    OptionsDialog values;
    values.logItem = 5;
    values.ntCopyEnabled = false;
    values.existFile = 2;
    TForm_opt form(nullptr, values);
    EXPECT_EQ(form.logLevel()->currentText(), "Debug");
    EXPECT_FALSE(form.copyAccessRights()->isEnabled());
    EXPECT_EQ(form.size(), QSize(427, 214));
    form.logLevel()->setCurrentIndex(2);
    form.findChild<QCheckBox*>("CheckBox1")->setChecked(false);
    QTimer::singleShot(0, [&form] { buttonNamed(form, "Ok")->click(); });
    EXPECT_EQ(form.exec(), 1);
    EXPECT_EQ(values.logItem, 2);
    EXPECT_FALSE(values.showDifference);
    EXPECT_EQ(values.existFile, 2);
}

TEST(OptionsWindow, CancelGivesNothingBack) {
    OptionsDialog values;
    TForm_opt form(nullptr, values);
    form.logLevel()->setCurrentIndex(0);
    QTimer::singleShot(0, [&form] { buttonNamed(form, "Cancel")->click(); });
    EXPECT_EQ(form.exec(), 2);
    EXPECT_EQ(values.logItem, 5);
}

TEST(ArchiverWindow, NegativeMultiDisablesTheGroupAndKeepsItsChoice) {
    SettingsFile settings("/nonexistent/dorvan.ini");
    ArchiverDialog dialog(settings);
    dialog.names = {"rar"};
    dialog.chosen = 0;
    dialog.volumeChoice = 2;
    dialog.volumeEnabled = false;
    TForm4 form(nullptr, dialog);
    auto radios = form.findChildren<QRadioButton*>();
    ASSERT_EQ(radios.size(), 4);
    EXPECT_FALSE(radios[2]->isEnabled());
    EXPECT_TRUE(radios[2]->isChecked());
    form.findChild<QLineEdit*>("Edit2")->setText("/backup/");
    QTimer::singleShot(0, [&form] { buttonNamed(form, "Ok")->click(); });
    EXPECT_EQ(form.exec(), 1);
    EXPECT_EQ(dialog.path, "/backup/");
    EXPECT_EQ(dialog.volumeChoice, 2);
}

}  // namespace
}  // namespace dorvan::qt
