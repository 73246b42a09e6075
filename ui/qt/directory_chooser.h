#pragma once
// DirectoryChooser: the directory selection dialog. It opens at a start path; the user
// picks a folder or types one, and a typed folder that does not exist yet is offered for
// creation (with its missing parents). "No" keeps the dialog open, so the user can pick
// another one or cancel.

#include <QFileDialog>

class QAbstractButton;

namespace dorvan::qt {

class DirectoryChooser : public QFileDialog {
    Q_OBJECT
  public:
    // Opens at start, or at its nearest folder that exists; at the home folder for an empty
    // or relative start ("~" is the home folder).
    DirectoryChooser(QWidget* owner, const QString& start);

    // The folder the chooser opens at for this start.
    static QString startFolder(const QString& start);

    // The chosen directory, without a trailing separator (except the root itself).
    QString chosenPath() const;

    // The question asked for a missing folder.
    static QString createQuestion(const QString& path);

  public slots:
    void accept() override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // The file dialog keeps its accept button disabled while the typed folder does not
    // exist; here it stays enabled for one that can be offered for creation.
    void enableForMissingFolder();
    bool namesMissingFolder() const;
    QAbstractButton* acceptButton() const;

    // Asks whether to create path and does; gives true when the folder exists afterwards.
    bool offerToCreate(const QString& path);
};

}  // namespace dorvan::qt
