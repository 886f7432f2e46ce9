#pragma once

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>

#include "bench/support/Fuellen.h"
#include "core/TabellenSchema.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/SqlFunctions.h"
#include "platform/db/Table.h"

// The address table of the administration benches: above kDatasetRows the
// first rows go through the dataset (for its insert rate) and the rest
// through plain SQLite, the text index built after them.

// Rows that go through the dataset; the rest is filled by plain SQLite.
constexpr int kDatasetRows = 100000;

// The rows past the dataset's share, in one statement of plain SQLite.
inline void FuelleAdressenRest(const QString& ordner, int von, int bis)
{
    const QString datei = QDir(ordner).filePath(QDir(ordner).entryList({QStringLiteral("krdaten.db")}, QDir::Files).at(0));
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(datei).constData(), &db);
    db::RegisterSqlFunctions(db); // the upper-case indexes
    OhneTextIndex(db, QFileInfo(datei).completeBaseName());
    QString spalten = QStringLiteral("Nachname, Vorname, Ort, Geburtstag");
    QString werte = QStringLiteral("'Name' || i, 'Vor' || (i % 977), 'Ort' || (i % 1200), "
                                   "printf('%04d-%02d-%02d', 1950 + i % 50, 1 + i % 12, 1 + i % 28)");
    for (const char* feld : {"Strasse", "PLZ", "Firma", "Abteilung", "PTel", "EMail", "Internet", "Kategorie", "Zusatz1"}) {
        spalten += QStringLiteral(", ") + QLatin1String(feld);
        // As the dataset writes them: cut to the column's width (PLZ has 6).
        werte += QStringLiteral(", substr('%1 ' || (i % 5003), 1, %2)")
                     .arg(QLatin1String(feld))
                     .arg(QByteArray(feld) == "PLZ" ? 6 : 40);
    }
    const QString sql = QStringLiteral("WITH RECURSIVE z(i) AS (SELECT %1 UNION ALL SELECT i + 1 FROM z WHERE i < %2) "
                                       "INSERT INTO \"%3\" (%4) SELECT %5 FROM z")
                            .arg(von)
                            .arg(bis - 1)
                            .arg(QFileInfo(datei).completeBaseName(), spalten, werte);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    char* fehler = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &fehler) != SQLITE_OK)
        std::printf("fill failed: %s\n", fehler);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    TextIndexNachFuellen(ordner);
}

// Creates the address table as the program makes it and fills the first
// min(anzahl, kDatasetRows) rows through the dataset in one transaction:
// the dataset bulk insert the commands are measured against. Returns its
// seconds.
inline double FuelleAdressen(const QString& ordner, int anzahl)
{
    // The table as the program makes it: with its indexes and text index.
    {
        db::Query q;
        CreateTabelle(q, ordner, TTabelle::Adressen);
    }
    db::Table t;
    t.SetDatabaseName(ordner);
    t.SetTableName(QStringLiteral("KRDaten.db"));
    t.Open();
    QElapsedTimer uhr;
    uhr.start();
    db::Transaction tx(ordner);
    for (int i = 0; i < std::min(anzahl, kDatasetRows); ++i) {
        t.Append();
        t.FieldByName(QStringLiteral("Nachname")).SetAsString(QStringLiteral("Name%1").arg(i));
        t.FieldByName(QStringLiteral("Vorname")).SetAsString(QStringLiteral("Vor%1").arg(i % 977));
        t.FieldByName(QStringLiteral("Ort")).SetAsString(QStringLiteral("Ort%1").arg(i % 1200));
        t.FieldByName(QStringLiteral("Geburtstag")).SetAsDate(QDate(1950 + i % 50, 1 + i % 12, 1 + i % 28));
        for (const char* feld : {"Strasse", "PLZ", "Firma", "Abteilung", "PTel", "EMail", "Internet", "Kategorie", "Zusatz1"})
            t.FieldByName(QLatin1String(feld)).SetAsString(QStringLiteral("%1 %2").arg(QLatin1String(feld)).arg(i % 5003));
        t.Post();
    }
    tx.Commit();
    return uhr.nsecsElapsed() / 1e9;
}


// A bench run over addresses: their count (first argument, default
// 100,000) and an empty data folder in a temporary root.
struct BenchLauf {
    BenchLauf(int argc, char** argv)
        : anzahl(argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 100000)
        , daten(tmp.path() + QStringLiteral("/data"))
    {
        QDir().mkpath(daten);
    }
    const int anzahl;
    QTemporaryDir tmp;
    const QString daten;
};
