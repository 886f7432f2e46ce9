#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

#include "platform/report/Report.h"

// A report of the user's own design: bands with text, field, date, page,
// count and line elements over one of the four print datasets. Saved as a
// plain text file (.qr2) of our own format, which holds no SQL and no
// scripts: only the layout and field names, checked against the dataset
// when printed.
//
//   MIRVELO-REPORT 1
//   Datenmenge=Adressdaten
//   Titel=...
//   Seite=210;297;10;10;10;10
//   Spalten=1
//   Band=Detail;6
//   Element=Field;Feld1;0;0;60;5;Arial;10;0;Nachname;#000000
//
// (The colour at the end may be missing: black.)
// Texts are percent-encoded (so ";" and line breaks survive).

constexpr const char* kEntwurfMagie = "MIRVELO-REPORT 1";

// The datasets a design can use, by their display names.
QStringList EntwurfDatenmengen(); // "Adressdaten", "Termindaten", "Aufgabendaten", "Notizdaten"

struct TEntwurfElement {
    report::ElementKind kind = report::ElementKind::Text;
    QString name;
    QRectF mm;
    QString text; // Text: the text; Field: the field name; PageNumber: the format
    QString fontName = QStringLiteral("Arial");
    int fontSize = 10;
    int fontStyle = 0; // as FontStylesToInt
    QColor color = Qt::black;
};

struct TEntwurfBand {
    report::BandKind kind = report::BandKind::Detail;
    double heightMm = 6;
    std::vector<TEntwurfElement> elements;
};

struct TReportEntwurf {
    QString datenmenge = QStringLiteral("Adressdaten");
    QString titel;
    report::PageSetup page;
    int spalten = 1;
    std::vector<TEntwurfBand> baender;
};

// A new design: title band with a heading, page header, detail, summary.
TReportEntwurf NeuerEntwurf(const QString& titel);

QString EntwurfText(const TReportEntwurf& entwurf);
// Reads a design; nullopt with a German reason when the text is no design
// of ours or is damaged.
std::optional<TReportEntwurf> EntwurfAusText(const QByteArray& text, QString* fehler);

[[nodiscard]] bool SaveEntwurf(const QString& datei, const TReportEntwurf& entwurf, QString* fehler);
std::optional<TReportEntwurf> LoadEntwurf(const QString& datei, QString* fehler);

// The report of a design over rows; field elements whose field the rows
// lack print empty.
report::Report EntwurfReport(const TReportEntwurf& entwurf, std::shared_ptr<report::RowSource> rows);

const char* BandName(report::BandKind kind);
const char* ElementName(report::ElementKind kind);
