#pragma once

#include <QDialog>

class QListWidget;
class QPushButton;
class QStatusBar;
class QTextEdit;

// The list of rejected import records, coloured by reason; entries can be
// removed from the display, printed, saved as a text file to import again
// and edited one by one (TFehlerDatensatzF).
class TImportFehlerF : public QDialog {
    Q_OBJECT
public:
    explicit TImportFehlerF(QWidget* owner = nullptr);
    ~TImportFehlerF() override;

    int AnzahlAbgebrochen = 0;
    int MarkierterEintrag = 0;
    // Closed for a direct import's new list: the caller shows the list again.
    bool NeuAnzeigen = false;

    void Fill();
    // Marks the entry at the display's paragraph (two per entry); -1 unmarks.
    void MarkEntry(int entry);
    void BBClearClick();
    void BBOKClick();
    void BBPrintClick();
    void BBSaveClick();
    void BBEditClick();
    QString StatusText(int panel) const;

    QTextEdit* RichEdit1 = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QPushButton* BBOK = nullptr;
    QPushButton* BBCancel = nullptr;
    QPushButton* BBClear = nullptr;
    QPushButton* BBEdit = nullptr;
    QPushButton* BBPrint = nullptr;
    QPushButton* BBSave = nullptr;
    QPushButton* BBHelp = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetStatus();
    // List position of each shown entry, in display order.
    std::vector<int> m_gezeigt;
    int m_markiert = -1; // display index of the marked entry
};

// Edits the values of one rejected line, field by field, and takes them
// over or imports the record at once.
class TFehlerDatensatzF : public QDialog {
    Q_OBJECT
public:
    TFehlerDatensatzF(int listIndex, QWidget* owner = nullptr);

    void BBEditClick();
    void BBOkClick();
    void BBDirektImportClick();

    // The direct import's summary asked for the new list.
    bool NeueListe = false;

    QListWidget* ListBox1 = nullptr;
    QPushButton* BBEdit = nullptr;
    QPushButton* BBDirektImport = nullptr;
    QPushButton* BBOk = nullptr;
    QPushButton* BBCancel = nullptr;
    QPushButton* BBHelp = nullptr;

private:
    QStringList werte() const;
    int m_index;
};
