#pragma once

#include <QDialog>
#include <QStringList>

#include <array>
#include <optional>

#include "core/Globals.h"

class QCheckBox;
class QComboBox;
class QPushButton;
class QToolButton;

// The SQL lines of the year query of date kind art: anniversaries of the
// chosen months (all twelve or none: no month condition), or with
// jubilaeen the people whose date lies in the year jahr - n for each n.
QStringList JahresQuerySQL(int art, bool jubilaeum, int jahr, const QList<int>& jubilaeen,
                           const QStringList& monatsmuster);

// The year of the value text: anniversaries its first four characters (the
// whole text when shorter than five), jubilees the text before "=" (this
// year when empty). Empty when it is no number.
std::optional<int> JahrestagSucheJahrAusText(const QString& text, bool jubilaeum);

// The jubilee numbers after "=" (or the whole text): doubled separators
// count once; a part that is no number, or not 1 <= n < jahr, is returned
// in fehler.
QList<int> JubilaeumsZahlen(const QString& text, int jahr, QString* fehler);

// "Jahresübersicht erstellen": anniversaries or jubilees of a year for the
// chosen date kinds and months. OK opens the eight year queries of the
// overview engine and sets JahrestagSuche.OK.
class TJahrestagSucheF : public QDialog {
    Q_OBJECT
public:
    explicit TJahrestagSucheF(QWidget* owner = nullptr);
    ~TJahrestagSucheF() override;

    void BBOkClick();
    void CBFeld2Change();

    QComboBox* CBFeld2 = nullptr;
    QComboBox* CBEdit2 = nullptr;
    std::array<QCheckBox*, kDatumsArten> CheckBox{};
    std::array<QCheckBox*, 13> CBMonat{}; // 1..12
    QCheckBox* CBFelder = nullptr;
    QCheckBox* CBJubilaeum = nullptr;
    QCheckBox* CBMonate = nullptr;
    QToolButton* SPMarkFelder = nullptr;
    QToolButton* SPMarkMonate = nullptr;
    QPushButton* BBOk = nullptr;
    QPushButton* BBCancel = nullptr;
    QPushButton* BBHelp = nullptr;
    bool EingabeFehler = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void Eingabefehler(const QString& markiert);
    // Focus to the next (previous) control; a combo reached so opens its list.
    void Weiter(bool zurueck);
};
