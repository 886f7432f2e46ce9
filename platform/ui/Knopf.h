#pragma once

#include <QString>

class QPushButton;
class QWidget;

namespace ui {

// A push button of a dialog with its component name and hint that does
// not take Enter for itself (the dialog's default button does).
QPushButton* MakeKnopf(QWidget* parent, const char* name, const QString& text, const QString& hint = {});

} // namespace ui
