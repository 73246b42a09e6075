#pragma once
// TForm6: the About box, with the product's picture and its two clickable links.

#include <QDialog>

#include "ui/about_box.h"

namespace dorvan {
class Session;
}

namespace dorvan::qt {

class TForm6 : public QDialog {
    Q_OBJECT
  public:
    TForm6(QWidget* owner, const Session& session);

    const AboutBoxData& data() const { return m_data; }
    // A click on the label of this tag: the home page, or a new mail to the author.
    void lclick(int tag);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    AboutBoxData m_data;
};

}  // namespace dorvan::qt
