#pragma once

#include <QDialog>
#include <QStringList>

class QLabel;
class QListWidget;
class QPushButton;

// The list editor of the sender addresses. It works on a copy; OK hands
// the edited list back (Liste()), the caller stores it.
class TAbsendeAdressenF : public QDialog {
    Q_OBJECT
public:
    explicit TAbsendeAdressenF(const QStringList& liste, QWidget* parent = nullptr);

    QStringList Liste() const;
    int Selected() const;
    void Select(int index);
    QString StatusText(int panel) const;

    void BBNeuClick();
    void BBBearbeitenClick();
    void BBLoeschenClick();
    void BBUpClick();
    void BBDownClick();

private:
    void UpdateButtons();
    void Verschieben(int schritt);

    QListWidget* ListBoxAdressen = nullptr;
    QPushButton* m_neu = nullptr;
    QPushButton* m_bearbeiten = nullptr;
    QPushButton* m_loeschen = nullptr;
    QPushButton* m_up = nullptr;
    QPushButton* m_down = nullptr;
    QLabel* m_status[3] = {};
};

// Opens the list editor on Listen.AbsendeAdressenListe; on OK the list is
// replaced. True when it was confirmed.
bool EditAbsendeAdressen(QWidget* parent);
