#pragma once

#include <QDialog>

// The splash window shown while the main window and the data modules are
// created. Shift+Esc closes it early. It stays on top of other windows, so
// it steps aside for good as soon as the start shows a modal window (the
// login, a question about the data folder): that window would otherwise
// open hidden under it.
class TSplashF : public QDialog {
    Q_OBJECT
public:
    explicit TSplashF(QWidget* parent = nullptr);

protected:
    void keyReleaseEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};
