#pragma once

#include <QDialog>

// The splash window shown while the main window and the data modules are
// created. Shift+Esc closes it early.
class TSplashF : public QDialog {
    Q_OBJECT
public:
    explicit TSplashF(QWidget* parent = nullptr);

protected:
    void keyReleaseEvent(QKeyEvent* event) override;
};
