#pragma once

#include <QDialog>
#include <QImage>
#include <QString>

class QFrame;
class QLabel;

// The picture of an address enlarged in a window of its own, fitted to the
// largest size of its proportions (ScaleBildRect), refitted on every
// resize; "Kopieren" puts it on the clipboard.
class TBildAnzeigeF : public QDialog {
    Q_OBJECT
public:
    explicit TBildAnzeigeF(QWidget* parent = nullptr);

    QString BildDatei; // set by the opener before showing

    void FormShow();
    void FitBild();
    void Kopieren1Click();

    QFrame* BildPanel = nullptr;
    QLabel* PMImage1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QImage m_bild;
    QLabel* m_text = nullptr; // in place of a picture that cannot be shown
};

// Shows the picture file enlarged over owner, with the caption.
void ShowBildAnzeige(QWidget* owner, const QString& datei, const QString& caption);
