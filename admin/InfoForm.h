#pragma once

#include "admin/AdminDialog.h"

class QFrame;
class QLabel;
class QTabWidget;

// The about box " Info...": the product with its year on "Allgemein", the
// project's contact lines on "Kontakt" with mail and web links. Esc or
// Enter closes it.
class TInfoF : public TAdminDialog {
    Q_OBJECT
public:
    explicit TInfoF(QWidget* owner);
    ~TInfoF() override;

    QTabWidget* PageControl1 = nullptr;
    QFrame* PanelAdresse = nullptr;
    QLabel* LabelEMail = nullptr;
    QLabel* LabelWWW = nullptr;
    QLabel* Label10 = nullptr;

    void SetBannerColors(qint32 hintergrund, qint32 schrift);
    void LabelEMailClick();
    void Label10Click();
    void LabelWWWClick();

    // The project's contact addresses.
    static QString InfoAdresse();
    static QString SupportAdresse();
    static QString WebAdresse();

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
