#pragma once
// TForm3: the bare window of the progress window, the three-button question and the
// legend. Its close refusal keeps the user from closing a progress window; the question
// and the legend remove it.
//
// Each pattern is laid out by Qt's layouts with its designed margins; the window grows with
// its texts up to the screen, beyond which a question's text wraps, and it always opens
// within the screen.

#include <QDialog>
#include <QElapsedTimer>

class QLabel;
class QProgressBar;
class QPushButton;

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

// The progress pattern: one label at the top-left corner, where the work knows its total a
// progress bar below it, and Cancel. Cancel, Escape and the close box do not close the
// window: they ask the command to stop (stopAsked), and the window goes when the command has
// ended, between two files. Text and progress changes are taken at once but reach the
// screen only at flush(), which the window port runs when it lets messages run, so a run
// of many small files does not lay out and paint the window for every file. A text wider
// than the window is shortened in its middle, so that both ends of a path stay in sight.
// A count of done of total, files or bytes (total 0: not known).
struct Counted {
    qint64 done = 0;
    qint64 total = 0;
};

// The progress window's second line: files done of total, bytes done of total, and once a
// second has gone by the speed and the time left ("1,204 of 3,000 files, 48.2 MiB of 2.05
// GiB, 12.3 MiB/s, about 3 min left").
QString progressDetails(Counted files, Counted bytes, qint64 elapsedMs);

class ProgressForm : public TForm3 {
    Q_OBJECT
  public:
    ProgressForm(QWidget* owner, const QString& caption, const QString& firstText);

    void setLabelText(const QString& text);
    // The latest text set; the label shows it from the next flush on.
    QString labelText() const { return m_text; }
    // The text the label shows now (shortened where it is too wide).
    QString shownText() const;
    // Files done of the command's total, and bytes done of its total bytes; the bar follows
    // the bytes once they are known.
    void setProgress(qint64 done, qint64 total);
    void setBytes(qint64 done, qint64 total);
    // The bar's value in tenths of a percent, or -1 while no total is known.
    int shownProgress() const;
    // The line below the bar, as the latest counts make it.
    QString detailsText() const;
    // Puts the latest text and progress on the window.
    void flush();
    // The stop was agreed to: Cancel is done with.
    void showStopping();

  signals:
    // Cancel, Escape or the close box.
    void stopAsked();

  protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void buildLayout();
    // The label's width: what a text may take before it is shortened.
    int textWidth() const;
    void placeControls();

    QLabel* m_label;
    QProgressBar* m_bar;
    QPushButton* m_cancel;
    QLabel* m_details;
    QString m_text;
    Counted m_files;
    Counted m_bytes;
    QElapsedTimer m_clock;  // from the first bytes on
    int m_permille = -1;
    bool m_dirty = false;
};

// The three-button question: results 3, 4, 5, or 2 when closed with the close box or
// Escape. The first button is the default one and has the focus.
class QuestionForm : public TForm3 {
    Q_OBJECT
  public:
    QuestionForm(QWidget* owner, const QString& caption, const QString& text,
                 const QString buttons[3]);

    QPushButton* button(int i) const { return m_buttons[i]; }

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    QLabel* m_label;
    QPushButton* m_buttons[3];
};

int askThreeButtonQuestion(QWidget* owner, const QString& caption, const QString& text,
                           const QString buttons[3]);

// The legend of the differences window's letters, each in its colour as the differences
// window paints it; note, when not empty, is a last line below them (how many versions the
// plan keeps).
class LegendForm : public TForm3 {
    Q_OBJECT
  public:
    explicit LegendForm(QWidget* owner, const QString& note = {});
};

void showLegend(QWidget* owner, const QString& note = {});

}  // namespace dorvan::qt
