/*
 * Turns the built-in name-day list into rows of the register table and derives the texts and
 * queries that the name-day views use. The raw entries are read from a resource, rewritten so that
 * the first name leads, and sorted; FillNamenstagTabelle then splits each entry again and posts it
 * as a row. NamenstagPostRegeln has to run between setting the name day and posting, because the
 * month search works on the text field it derives.
 */
#include "overview/NamenstagU.h"

#include <QCollator>
#include <QFile>
#include <QLocale>

#include <algorithm>

#include "core/DateCalc.h"
#include "core/ExtrWork.h"
#include "core/Globals.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/win/Codec.h"
#include "platform/win/ReadFile.h"
#include "platform/win/FileNames.h"

QStringList NamenstagVorgabenRoh()
{
    // A resource that cannot be read raises an exception, so a caller never mistakes it for an
    // empty list.
    const win::FileContent f = win::ReadWholeFile(QStringLiteral(":/namenstage/Namenstage.txt"), win::kTextFileLimit);
    if (!f.ok())
        throw std::runtime_error("built-in name-day list missing");
    QStringList zeilen = win::FromCp1252(f.data).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    for (QString& z : zeilen)
        z = z.trimmed();
    // SkipEmptyParts drops only lines without any character; lines of blanks become empty through
    // the trimming and go here.
    zeilen.removeAll(QString());
    return zeilen;
}

QString NamenstagVorgabeUmschreiben(const QString& eintrag)
{
    const qsizetype p = eintrag.indexOf(QLatin1Char(':'));
    const qsizetype q = eintrag.indexOf(QLatin1Char('='));
    // A colon in front of the "=" leaves the entry unchanged as well. The first colon after it
    // ends the name, so neither name nor note may contain one. In "01.01=Wilhelm {v. Dijon}:M" q
    // is 5 and p is 24, which makes the name the 18 characters from position 6.
    if (p < 0 || q < 0 || p < q)
        return eintrag;
    return eintrag.mid(q + 1, p - q - 1) + QLatin1Char('=') + eintrag.left(q) + QLatin1Char(':') + eintrag.mid(p + 1, 1);
}

void LoadNamenstagVorgaben(QStringList& vorgaben)
{
    // Emptied first, so the caller holds no old entries if reading the resource throws.
    vorgaben.clear();
    NamenstagVersion.Version = QStringLiteral("Version 1.0");
    vorgaben = NamenstagVorgabenRoh();
    for (QString& e : vorgaben)
        e = NamenstagVorgabeUmschreiben(e);
    QCollator collator(QLocale(QLocale::German, QLocale::Germany));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // The name leads each entry by now, so comparing whole entries sorts by name first. Entries
    // that compare equal keep their calendar order.
    std::stable_sort(vorgaben.begin(), vorgaben.end(),
                     [&](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
}

void NamenstagPostRegeln(db::DataSet& q)
{
    // With field events switched off, NTS and NTSi keep whatever the row already holds.
    if (!FieldEventsActive)
        return;
    db::Field& tag = q.FieldByName(QStringLiteral("Namenstag"));
    if (!tag.IsNull() && tag.AsDate().isValid()) {
        // "04.01.2000" gives "04.01.", the text that month patterns such as "__.01.%" are matched
        // against.
        q.FieldByName(QStringLiteral("NTS")).SetAsString(DateToStrDE(tag.AsDate()).left(6));
    } else {
        q.FieldByName(QStringLiteral("NTS")).Clear();
        q.FieldByName(QStringLiteral("NTSi")).Clear();
    }
}

void FillNamenstagTabelle(const QStringList& vorgaben, db::DataSet& q,
                          const std::function<void(int, int)>& progress)
{
    const int anzahl = int(vorgaben.size());
    // One commit for the whole list instead of one synced write per row;
    // a failing row still keeps the rows before it (committed below).
    db::Transaction transaktion(q.DatabaseName());
    q.DisableControls();
    try {
        for (int i = 0; i < anzahl; ++i) {
            const QString& e = vorgaben[i];
            // "Anneliese=04.01:W" gives gl 9 and dp 15, so the day is the five characters from
            // position 10. Without a colon the day runs to the end and the gender stays empty. The
            // added year 2000 is a leap year, so 29.02 is accepted too.
            const qsizetype gl = e.indexOf(QLatin1Char('='));
            const qsizetype dp = e.indexOf(QLatin1Char(':'), gl + 1);
            // Throws for a day that is none; the rows so far stay.
            const QDate tag =
                StrToDateDE(e.mid(gl + 1, (dp < 0 ? e.size() : dp) - gl - 1) + QStringLiteral(".2000"));
            q.Append();
            q.FieldByName(QStringLiteral("Vorname")).SetAsString(e.left(gl));
            q.FieldByName(QStringLiteral("Namenstag")).SetAsDate(tag);
            q.FieldByName(QStringLiteral("Geschlecht")).SetAsString(dp < 0 ? QString() : e.mid(dp + 1, 1));
            q.FieldByName(QStringLiteral("Private")).SetAsBoolean(false);
            // Must follow the name day and precede Post, or the row would be stored without its
            // NTS text.
            NamenstagPostRegeln(q);
            q.Post();
            if (progress)
                progress(i + 1, anzahl);
        }
    } catch (...) {
        // A bad day throws before Append and leaves nothing to cancel; a failure after Append
        // leaves a half-filled row that must not be kept.
        if (q.Editing())
            q.Cancel();
        q.EnableControls();
        transaktion.Commit();
        throw;
    }
    q.EnableControls();
    transaktion.Commit();
}

void SaveNamenstagChanges(db::DataSet& q)
{
    if (q.Active())
        q.FlushToDisk();
}

QString NamenstagListenEintrag(const QString& vorname, const QString& namenstag)
{
    const qsizetype auf = vorname.indexOf(QLatin1Char('{'));
    const qsizetype zu = vorname.indexOf(QLatin1Char('}'));
    const bool notiz = auf >= 0 && zu >= 0;
    // Both braces are needed for a note; with just one, the whole text counts as the name. If "}"
    // stands before "{", the name still ends at "{" and the note is dropped.
    const QString name = notiz ? vorname.left(auf).trimmed() : vorname.trimmed();
    // The note runs from the first "{" to the first "}" wherever they stand.
    const QString text = notiz && zu > auf ? vorname.mid(auf, zu - auf + 1) : QString();
    return name + QLatin1Char('=') + namenstag.left(5) + QLatin1Char(' ') + text;
}

QString NamenstagBuchstabe(const QString& vorname)
{
    if (vorname.isEmpty())
        return QString();
    const QString erster = LocaleUpperCase(vorname.left(1));
    // Canonical decomposition splits É into E and the accent; the base
    // letter is the first code point.
    const QString zerlegt = erster.normalized(QString::NormalizationForm_D);
    return zerlegt.isEmpty() ? erster : zerlegt.left(1);
}

QStringList NamenstagAuswahlSQL(int auswahl)
{
    QStringList sql{QStringLiteral("SELECT * FROM namenstage.db"), QStringLiteral("WHERE")};
    // Any other value selects all names. The nr condition stands in every branch, so WHERE always
    // has something to follow it.
    switch (auswahl) {
    case 1: sql << QStringLiteral("(nr >= 1) AND (Geschlecht = \"W\")"); break;
    case 2: sql << QStringLiteral("(nr >= 1) AND (Geschlecht = \"M\")"); break;
    default: sql << QStringLiteral("(nr >= 1)"); break;
    }
    sql << QStringLiteral("ORDER BY nr");
    return sql;
}

bool NamenstagTabelleExistiert(const QString& folder)
{
    // An empty folder counts as having no register, without a look at the disk.
    return !folder.isEmpty() && win::FileExistsNoCase(folder, QStringLiteral("Namenstage.db"));
}
