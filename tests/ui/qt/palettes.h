#pragma once
// The palettes the windows are tested with: the style's own light one, and a dark one as a
// desktop's dark theme gives it.

#include <QApplication>
#include <QPalette>
#include <QStyle>

namespace dorvan::testkit {

inline QPalette lightPalette() {
    return QApplication::style()->standardPalette();
}

inline QPalette darkPalette() {
    QPalette p;
    const QColor window(53, 53, 53), base(35, 35, 35), text(230, 230, 230);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, window);
    p.setColor(QPalette::ToolTipBase, base);
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, window);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, Qt::red);
    p.setColor(QPalette::Link, QColor(90, 160, 240));
    p.setColor(QPalette::Highlight, QColor(42, 130, 218));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::PlaceholderText, QColor(140, 140, 140));
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, QColor(127, 127, 127));
    p.setColor(QPalette::Disabled, QPalette::Base, window);
    return p;
}

// Runs with the application's palette replaced.
class AppPalette {
  public:
    explicit AppPalette(const QPalette& palette) : m_kept(QApplication::palette()) {
        QApplication::setPalette(palette);
    }
    ~AppPalette() { QApplication::setPalette(m_kept); }

  private:
    QPalette m_kept;
};

}  // namespace dorvan::testkit
