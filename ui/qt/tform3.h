#pragma once
// TForm3: the bare window of the progress window, the three-button question and the
// legend. Its close refusal keeps the user from closing a progress window; the question
// and the legend remove it.

#include <QDialog>

class QLabel;
class QProgressBar;

namespace dorvan::qt {

class TForm3 : public QDialog {
    Q_OBJECT
public:
    explicit TForm3(QWidget* owner);

    // Patterns that must be closable switch the refusal off.
    void setCloseRefused(bool refused) { m_refuseClose = refused; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool m_refuseClose = true;
};

// The progress pattern: one label at the top-left corner and, where the work knows its
// total, a progress bar below it.
class ProgressForm : public TForm3 {
    Q_OBJECT
public:
    ProgressForm(QWidget* owner, const QString& caption, const QString& firstText);

    void setLabelText(const QString& text);
    QString labelText() const;
    void setProgress(qint64 done, qint64 total);

private:
    QLabel* m_label;
    QProgressBar* m_bar;
};

// The three-button question: results 3, 4, 5, or 2 when closed with the close box.
int askThreeButtonQuestion(QWidget* owner, const QString& caption, const QString& text,
                           const QString buttons[3]);

// The legend of the differences window's letters.
void showLegend(QWidget* owner);

}  // namespace dorvan::qt
