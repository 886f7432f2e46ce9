#pragma once

#include <QDialog>

namespace pnm {

// The note program's about box: its name and version.
class TInfoF : public QDialog {
    Q_OBJECT
public:
    explicit TInfoF(QWidget* parent = nullptr);
};

} // namespace pnm
