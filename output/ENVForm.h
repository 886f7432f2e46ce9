#pragma once

#include <QImage>
#include <QStringList>

#include <functional>

#include "core/Globals.h"
#include "platform/report/Report.h"

class QWidget;

// The envelope report: one envelope a page (landscape, W + 5 by H mm),
// with sender, recipient, extra text, stamp mark and picture placed from
// the envelope settings. The stored positions are millimetres from the
// report's origin 10 mm inside the envelope's corner; the settings are
// only read, so printing again never moves a block.

// anzahl: envelopes to print (at least one); adresse: the seven lines of
// the next recipient when the text field is not the source; bild: the
// picture (may be null).
report::Report BuildENVReport(const TENVPos& pos, bool textQuelle, int anzahl,
                              std::function<QStringList()> adresse, const QImage& bild);

// Reads the envelope picture of the settings; a null image when it is not
// to be printed or cannot be read.
QImage LoadENVBild(const TENVPos& pos);

// Prints with the confirmed envelope setup (ENVPos.Drucken) over the
// print query; Fehlercode 615 on failure. Does nothing without a request.
void PrintENV(QWidget* owner);
