#pragma once
// TInpDir: the Enter path dialog, with a " . . . " button that opens the directory chooser.

#include <QDialog>

class QLabel;
class QLineEdit;

namespace dorvan {
class WindowPort;
}

namespace dorvan::qt {

class TInpDir : public QDialog {
    Q_OBJECT
  public:
    TInpDir(QWidget* owner, WindowPort& port, const QString& prompt = "Enter path:");

    void setPrompt(const QString& text);
    QString path() const;
    QLineEdit* edit() const { return m_edit; }

  public slots:
    void Button1Click();

  private:
    WindowPort& m_port;
    QLabel* m_label;
    QLineEdit* m_edit;
};

}  // namespace dorvan::qt
