#pragma once

#include "admin/AdminDialog.h"

class QCheckBox;
class QPlainTextEdit;
class QPushButton;

// " Emailtextvorlage bearbeiten": the body template of new mails and its
// two options. OK writes EmailtextListe and the options.
class TEMailTextF : public TAdminDialog {
    Q_OBJECT
public:
    static constexpr int kMaxZeichen = 600;

    explicit TEMailTextF(QWidget* owner);

    QPlainTextEdit* RichEdit1 = nullptr;
    QCheckBox* CBEMailVorlage = nullptr;
    QCheckBox* CBUseEMailVorlageInAllDB = nullptr;
    QPushButton* BBOk = nullptr;
    QPushButton* BBCancel = nullptr;

    void BBOkClick();
};
