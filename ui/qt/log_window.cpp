/*
 * Shows a growing text file in a read-only view. The constructor builds the window, watches both
 * the file and its folder, and calls follow() once for the first filling; after that each watcher
 * signal calls it again. m_read, the count of bytes already shown, links one call to the next.
 */
#include "ui/qt/log_window.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include "ui/qt/window_room.h"

namespace dorvan::qt {

LogWindow::LogWindow(QWidget* owner, const QString& path)
    : QWidget(owner, Qt::Window), m_path(path), m_text(new QPlainTextEdit(this)) {
    setObjectName("LogWindow");
    setWindowTitle("Log - " + path);
    m_text->setObjectName("LogText");
    m_text->setReadOnly(true);
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setText("&Close");
    connect(buttons, &QDialogButtonBox::rejected, this, &QWidget::close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_text, 1);
    layout->addWidget(buttons);
    const QFontMetrics fm(m_text->font());
    resize(fm.averageCharWidth() * 100, fm.lineSpacing() * 30);
    keepWithinScreen(*this);
    // The watcher loses a file that is replaced; its folder tells of the new one.
    m_watcher.addPath(path);
    m_watcher.addPath(QFileInfo(path).absolutePath());
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &LogWindow::follow);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &LogWindow::follow);
    follow();
}

void LogWindow::follow() {
    // A removed or renamed file drops out of the watcher, so the path is added again once a file
    // exists there.
    if (!m_watcher.files().contains(m_path) && QFileInfo::exists(m_path)) m_watcher.addPath(m_path);
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly)) return;
    // With 500 bytes read and the file now 120 long, the view is emptied and reading restarts at
    // 0.
    if (file.size() < m_read) {
        m_text->clear();
        m_read = 0;
    }
    if (file.size() == m_read || !file.seek(m_read)) return;
    const QByteArray added = file.readAll();
    // Counts the bytes really read, not the size asked for earlier, so text written in between is
    // not shown twice.
    m_read += added.size();
    QScrollBar* bar = m_text->verticalScrollBar();
    // Must be taken before the insertion, which can raise the maximum.
    const bool atEnd = bar->value() == bar->maximum();
    m_text->moveCursor(QTextCursor::End);
    m_text->insertPlainText(QString::fromUtf8(added));
    // Following the end, unless the user scrolled up to read.
    if (atEnd) bar->setValue(bar->maximum());
}

}  // namespace dorvan::qt
