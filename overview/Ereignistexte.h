#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

#include "core/Globals.h"
#include "overview/Ereignis.h"

// Filling the event-text templates (Ereignistext.dat, one template per
// kind): placeholders in angle brackets become the entry's fields,
// "[ihren/seinen]" and its kin the word that fits the salutation, and
// "[ENTER]" a line break. Also the reminder sentence of an entry of the
// reference day.

// Template of kind art for database dbNr ("0" own, "1".."5" further
// databases); other numbers leave text unchanged.
void SelectEreignistext(const QString& dbNr, int art, QString& text);

// Replaces every occurrence of platzhalter (case-insensitive) by wert; the
// search goes on after the inserted value, so a value is never searched again.
QString ErsetzePlatzhalter(const QString& text, const QString& platzhalter, const QString& wert);
// "[ihr/sein]" and its kin: the word before the slash when the salutation
// holds "Frau", the one after it for "Herr", else both words with the slash.
QString ErsetzePronomen(const QString& text, const QString& anrede);

// mitDBTeil: the quick-open link names its database (multi-database page).
// Errors inside the placeholder step are logged and shown (6526..6529) and
// the text as far as it got goes on.
QString SetUebersichtZeile(TEreignisArrayFeld& e, bool mitDBTeil, bool flinkfass);
QString SetAufgabeZeile(TTaskArrayFeld& t, bool mitDBTeil, bool flinkfass);
// Whether an anniversary (its digits, as DigitsToInt reads them) is a
// jubilee: 5, 10, .. 130; never for an empty text or "-".
bool IstJubilaeum(QStringView jahrestag);

// The text of an address entry (kinds 0..7) straight from its overview
// line: the same as SetUebersichtZeile gives for the entry that
// ParseEreignisEintraege reads from the line, without the parsed entry (the
// fields are read as views of the line, the text built in buffers kept
// from line to line). A page writes one line after the other through one.
class TAdressZeile {
public:
    // As the parser and SetUebersichtZeile take them.
    TAdressZeile(bool platzhalter, bool mitDBNr, bool mitDBTeil, bool flinkfass);
    // False, and nothing read, when the line is of another kind; throws
    // std::invalid_argument on a broken head, as the parser does.
    bool Lies(const QString& zeile);
    // Of the line last read (Jahrestag: while that line lives).
    int Tag() const { return m_tag; }
    QStringView Jahrestag() const { return m_jahrestag; }
    const QString& Text() const { return m_text; }

private:
    bool m_platzhalter;
    bool m_mitDBNr;
    bool m_mitDBTeil;
    bool m_flinkfass;
    int m_tag = 0;
    QStringView m_jahrestag;
    QString m_text;
    std::array<QString, 4> m_links;
};

// The captions of the eight date fields, each looked up when first asked
// for: a page asks for them entry after entry.
class TDatumsCaptions {
public:
    const QString& operator()(int art); // art 0..7
private:
    std::array<std::optional<QString>, kDatumsArten> m_captions;
};

// "Frau MEIER, Anna hat heute 40. Geburtstag" and its kin; empty for holidays.
QString SetErinnerungZeile(const TEreignisArrayFeld& e);
QString SetErinnerungZeile(const TEreignisArrayFeld& e, TDatumsCaptions& captions);
