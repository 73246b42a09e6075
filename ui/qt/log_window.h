#pragma once
// The run log in a window of its own (Help > Show log): the file as it is, followed as it
// grows, read again from its start when it has been moved aside and begun anew.

#include <QFileSystemWatcher>
#include <QWidget>

class QPlainTextEdit;

namespace dorvan::qt {

class LogWindow : public QWidget {
    Q_OBJECT
  public:
    LogWindow(QWidget* owner, const QString& path);
    QPlainTextEdit* text() const { return m_text; }

  private:
    // Appends what the file gained since the last reading; a file shorter than what was read
    // is a new one, read whole.
    void follow();

    QString m_path;
    QPlainTextEdit* m_text;
    QFileSystemWatcher m_watcher;
    qint64 m_read = 0;
};

}  // namespace dorvan::qt
