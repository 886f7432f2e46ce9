#pragma once

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QString>

#include <sqlite3.h>

#include <iterator>
#include <stdexcept>

#include "bench/support/Fuellen.h"
#include "core/DateCalc.h"
#include "core/TabellenSchema.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/SqlFunctions.h"

// An address table of n rows with a birthday each (and its day index),
// names, postcodes and places spread as in a real address book.
inline void FuelleAdressenMitGeburtstag(const QString& folder, int n)
{
    {
        db::Query q;
        if (!CreateTabelle(q, folder, TTabelle::Adressen))
            throw std::runtime_error("table not created");
    }
    const QString datei = db::Database::ForFolder(folder)->TableFilePath(QStringLiteral("krdaten.db"));
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(datei).constData(), &db);
    // The table's indexes are kept with the program's upper case.
    db::RegisterSqlFunctions(db);
    const QString tabelle = QFileInfo(datei).completeBaseName();
    OhneTextIndex(db, tabelle);
    const QByteArray sql = QStringLiteral("INSERT INTO \"%1\" (Nachname, Vorname, PLZ, Ort, Anrede, Geburtstag, GBS, "
                                          "GBSi, EMail, HZSi, ETSi, NTSi, DTS1i, DTS2i, DTS3i, DTS4i) "
                                          "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, -1, -1, -1, -1, -1, -1, -1)")
                               .arg(tabelle)
                               .toUtf8();
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
    QRandomGenerator rng(7);
    const auto text = [&](int i, const QString& s) {
        const QByteArray u = s.toUtf8();
        sqlite3_bind_text(stmt, i, u.constData(), int(u.size()), SQLITE_TRANSIENT);
    };
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    for (int i = 0; i < n; ++i) {
        const QDate d = QDate(1930, 1, 1).addDays(rng.bounded(365 * 80));
        // Some double names and umlauts (the order of the lines ignores
        // hyphens and case), and an e-mail address (a link) on every third.
        text(1, i % 7 == 0 ? QStringLiteral("Müller-Name%1").arg(i) : QStringLiteral("Name%1").arg(i));
        text(2, QStringLiteral("Vorname%1").arg(i % 997));
        text(3, QString::number(10000 + rng.bounded(89999)));
        text(4, QStringLiteral("Ort%1").arg(i % 311));
        text(5, i % 2 ? QStringLiteral("Frau") : QStringLiteral("Herr"));
        text(6, d.toString(Qt::ISODate));
        const QString gbs = DateToStrDE(d);
        text(7, gbs);
        sqlite3_bind_int(stmt, 8, DayIndex2000(gbs));
        if (i % 3 == 0)
            text(9, QStringLiteral("p%1@example.org").arg(i));
        else
            sqlite3_bind_null(stmt, 9);
        sqlite3_step(stmt);
        sqlite3_reset(stmt);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    TextIndexNachFuellen(folder);
}

// The address table of the list benchmarks: n addresses with names, towns,
// birthdays (and their shadow columns) and the kind flags, the same for
// every run.
inline const char* const kNachnamen[] = {
    "Müller", "Schmidt", "Schneider", "Fischer", "Weber", "Meyer", "Wagner", "Becker", "Schulz", "Hoffmann",
    "Schäfer", "Koch", "Bauer", "Richter", "Klein", "Wolf", "Schröder", "Neumann", "Schwarz", "Zimmermann",
    "Braun", "Krüger", "Hofmann", "Hartmann", "Lange", "Schmitt", "Werner", "Schmitz", "Krause", "Meier",
    "Lehmann", "Köhler", "Herrmann", "König", "Walter", "Huber", "Kaiser", "Fuchs", "Peters", "Möller"};
inline const char* const kVornamen[] = {"Hans", "Anna", "Peter", "Maria", "Jürgen", "Ursula", "Klaus", "Monika",
                                 "Stefan", "Sabine", "Michael", "Petra", "Thomas", "Renate", "Jörg", "Björn"};
inline const char* const kOrte[] = {"Berlin", "Hamburg", "München", "Köln", "Frankfurt am Main", "Stuttgart",
                             "Düsseldorf", "Leipzig", "Dortmund", "Essen", "Bremen", "Dresden", "Hannover"};

// Fills the address table of the folder with plain SQLite inserts (the
// shadow columns as the data module would write them).
inline void FuelleAdressen(const QString& folder, int n)
{
    {
        db::Query q;
        if (!CreateTabelle(q, folder, TTabelle::Adressen))
            throw std::runtime_error("table not created");
    }
    const QString datei = db::Database::ForFolder(folder)->TableFilePath(QStringLiteral("krdaten.db"));
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(datei).constData(), &db);
    // The table's indexes are kept with the program's upper case.
    db::RegisterSqlFunctions(db);
    const QString tabelle = QFileInfo(datei).completeBaseName();
    OhneTextIndex(db, tabelle);
    const QByteArray sql = QStringLiteral(
        "INSERT INTO \"%1\" (Nummer, Nachname, Vorname, Ort, Strasse, PLZ, PTel, Email, Kategorie, Bemerk, "
        "Geburtstag, GBS, GBSi, GBSSi, Kunde, Mark, Lieferant, Privat, Sonstige, PAdrArt, ERFDAT) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, 0, 0, 0, 0, 0, ?16)")
                               .arg(tabelle)
                               .toUtf8();
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
    QRandomGenerator rng(7);
    const auto text = [&](int i, const QString& s) {
        if (s.isEmpty()) {
            sqlite3_bind_null(stmt, i);
            return;
        }
        const QByteArray u = s.toUtf8();
        sqlite3_bind_text(stmt, i, u.constData(), int(u.size()), SQLITE_TRANSIENT);
    };
    const auto pick = [&](const auto& liste) {
        return QString::fromUtf8(liste[rng.bounded(int(std::size(liste)))]);
    };
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    for (int i = 0; i < n; ++i) {
        const QDate geb = QDate(1930, 1, 1).addDays(rng.bounded(28000));
        const QString gbs = geb.toString(QStringLiteral("dd.MM.yyyy"));
        text(1, QStringLiteral("K%1").arg(i, 7, 10, QLatin1Char('0')));
        text(2, pick(kNachnamen));
        text(3, pick(kVornamen));
        text(4, pick(kOrte));
        text(5, QStringLiteral("Hauptstraße %1").arg(rng.bounded(1, 200)));
        text(6, QStringLiteral("%1").arg(rng.bounded(1000, 99999), 5, 10, QLatin1Char('0')));
        text(7, QStringLiteral("0%1-%2").arg(rng.bounded(30, 999)).arg(rng.bounded(100000, 9999999)));
        text(8, QStringLiteral("kontakt%1@example.de").arg(i));
        text(9, rng.bounded(3) ? QStringLiteral("Kunde") : QStringLiteral("Lieferant"));
        text(10, rng.bounded(10) == 0 ? QStringLiteral("Rückruf erbeten") : QString());
        text(11, geb.toString(Qt::ISODate));
        text(12, gbs);
        sqlite3_bind_int(stmt, 13, DayIndex2000(gbs));
        sqlite3_bind_int(stmt, 14, SternzeichenSortIndex(gbs));
        sqlite3_bind_int(stmt, 15, rng.bounded(2));
        text(16, QDate(2010, 1, 1).addDays(rng.bounded(5000)).toString(Qt::ISODate));
        if (sqlite3_step(stmt) != SQLITE_DONE)
            throw std::runtime_error(sqlite3_errmsg(db));
        sqlite3_reset(stmt);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    TextIndexNachFuellen(folder);
}
