/*
 * Builds a Paradox table with pxlib in three steps: the field list, the file created from it, then
 * one value array per record. The texts go in as raw Windows-1252 bytes, and the records hold the
 * awkward cases: umlauts, a semicolon, quotes, an empty text and a missing date. The value arrays
 * belong to this code and are freed after each insert.
 */
#include "tests/support/ParadoxFixture.h"

#include <QDate>
#include <QFile>

// pxlib declares its functions without C linkage for C++.
extern "C" {
#include <paradox.h>
}

#include <cstdlib>
#include <cstring>

bool WriteBVAdressenFixture(const QString& pfad)
{
    PX_boot();
    pxdoc_t* doc = PX_new();
    // The table owns its field list and frees it with PX_delete.
    auto* felder = static_cast<pxfield_t*>(doc->malloc(doc, 6 * sizeof(pxfield_t), "Felder"));
    const char* namen[] = {"NR", "Nachname", "STRASSE", "Geburtstag", "GBS", "Bemerkung"};
    const char typen[] = {pxfLong, pxfAlpha, pxfAlpha, pxfDate, pxfAlpha, pxfAlpha};
    const int laengen[] = {4, 30, 30, 4, 10, 40};
    for (int i = 0; i < 6; ++i) {
        felder[i].px_fname = strdup(namen[i]);
        felder[i].px_ftype = typen[i];
        felder[i].px_flen = laengen[i];
        felder[i].px_fdc = 0;
    }
    if (PX_create_file(doc, felder, 6, QFile::encodeName(pfad).constData(), pxfFileTypNonIndexDB) < 0) {
        PX_delete(doc);
        return false;
    }
    doc->px_head->px_doscodepage = 1252;
    struct Satz {
        long nr;
        const char* name;
        const char* strasse;
        long datum; // days since 1.1.0001 as pxlib counts, 0: none
        const char* bemerkung;
    };
    // 03.05.1970 is day 719284 + 1 since 1.1.0001.
    const long tag1970 = long(QDate(1970, 5, 3).toJulianDay() - 1721425);
    // A literal is split after \xDF because a hex escape takes in each hex digit that follows, so
    // the e would become part of the number.
    const Satz saetze[] = {
        {1, "M\xFCller; Hans", "Hauptstra\xDF" "e 1", tag1970, "x"},
        {2, "Gr\xF6\xDF" "e", "Am \"Tor\"", 0, ""},
    };
    for (const Satz& s : saetze) {
        pxval_t* werte[6];
        for (auto*& w : werte) {
            w = static_cast<pxval_t*>(calloc(1, sizeof(pxval_t)));
        }
        werte[0]->type = pxfLong;
        werte[0]->value.lval = s.nr;
        // The length counts bytes, five for the name in record 2. An empty text is marked null, as
        // that record's Bemerkung is.
        auto text = [](pxval_t* v, const char* t) {
            v->type = pxfAlpha;
            v->value.str.val = strdup(t);
            v->value.str.len = int(strlen(t));
            v->isnull = t[0] == 0;
        };
        text(werte[1], s.name);
        text(werte[2], s.strasse);
        werte[3]->type = pxfDate;
        werte[3]->value.lval = s.datum;
        werte[3]->isnull = s.datum == 0;
        text(werte[4], "egal");
        text(werte[5], s.bemerkung);
        PX_insert_record(doc, werte);
        // The value is a union: only an alpha field holds a pointer there, and freeing a long or a
        // date would take its number for an address.
        for (pxval_t* w : werte) {
            if (w->type == pxfAlpha)
                free(w->value.str.val);
            free(w);
        }
    }
    PX_close(doc);
    PX_delete(doc);
    return true;
}
