#pragma once

#include <QDialog>

#include <functional>
#include <vector>

class QTabWidget;
class QLineEdit;

// The general settings on nine pages. The pages are built from one table
// of controls and the settings they edit; OK stores every control into its
// setting, Cancel (or Esc, or the close box) puts every setting back as it
// was when the dialog was made.
class TOptionF : public QDialog {
    Q_OBJECT
public:
    explicit TOptionF(QWidget* owner = nullptr);
    ~TOptionF() override;

    void SelectPage(int index);
    void FormShow();
    void BBOkClick();
    void RGIniKonfigurationClick();
    void SPIniKonfigClick();
    void PageControl1Change();
    // Ctrl+F10: leading blanks of label lines, asked for and stored at once.
    void ETKPosLeadAbfrage();

    // One control of the table: its setting read into it and stored back.
    struct TZeile {
        QWidget* Control = nullptr;
        std::function<void()> Laden;
        std::function<void()> Speichern;
    };

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void done(int result) override;

private:
    struct TKopie;
    QTabWidget* PageControl1 = nullptr;
    QLineEdit* EditIni = nullptr;
    std::vector<TZeile> m_zeilen;
    std::unique_ptr<TKopie> m_kopie;
};
