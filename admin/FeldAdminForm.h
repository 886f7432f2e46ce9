#pragma once

#include "admin/AdminDialog.h"

class QListWidget;
class QMenu;
class QPushButton;
class QStatusBar;

// The field-caption editor " Feldbeschriftungen bearbeiten": renames the
// captions of one caption list, never its fields or its order.
class TFeldAdminF : public TAdminDialog {
    Q_OBJECT
public:
    // Fills ListBoxFelder from the kind's caption list.
    TFeldAdminF(QWidget* owner, int datenArt);

    int DatenArt;
    QString StartCaption;

    QListWidget* ListBoxFelder = nullptr;
    QPushButton* BBEdit = nullptr;
    QPushButton* BBOk = nullptr;
    QPushButton* BBCancel = nullptr;
    QStatusBar* StatusBar1 = nullptr;

    // The edit of the selected row (prompt and checks).
    void BBEditClick();
    // Writes the captions into the kind's list and closes with OK.
    void BBOkClick();
    void SetStates();

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool m_ersteAktivierung = true;
};

// Rewrites a caption list from the edited captions: line i becomes
// caption i + the old line from its "=" on (the whole field name).
void SchreibeCaptions(QStringList& liste, const QStringList& captions);

// Why a new caption for row `zeile` is refused; empty when it is accepted.
QString CaptionFehler(const QStringList& captions, int zeile, const QString& neu);
