#pragma once

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QString>
#include <QTemporaryDir>

#include "core/TabellenSchema.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"

// Creates the address table as the program makes it (indexes and text
// index) and fills it with anzahl addresses through the dataset, in one
// transaction: the dataset bulk insert the commands are measured against.
// Returns its seconds.
inline double FuelleAdressen(const QString& ordner, int anzahl)
{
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
    for (int i = 0; i < anzahl; ++i) {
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
