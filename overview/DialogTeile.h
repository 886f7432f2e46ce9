#pragma once

#include <QString>
#include <QStringList>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QPushButton;
class QToolButton;
class QWidget;

// The controls the overview's dialogs are made of, named as their
// component names (objectName) so that tests and settings find them.

// A radio group: its buttons get the name followed by their index; the
// button at auswahl is checked (none when out of range).
QGroupBox* RadioGruppe(QWidget* owner, const QString& name, const QString& titel, const QStringList& items,
                       QButtonGroup*& gruppe, int auswahl = 0);
QPushButton* Knopf(QWidget* owner, const QString& name, const QString& text);
QToolButton* SpeedKnopf(QWidget* owner, const QString& name, const QString& text, const QString& hint = {});
QCheckBox* Kontrollkaestchen(QWidget* owner, const QString& name, const QString& text, bool an);
