#pragma once

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QString>

#include <sqlite3.h>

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

