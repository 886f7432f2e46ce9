/*
 * Builds the SQL text of list prints and keeps the hooks through which windows reach the print
 * commands. ModulListenSQL is the centre: it gets its order line from ModulOrderBy, which resolves
 * the choice through ModulSortText, and then either writes a new query for a date range or changes
 * a copy of the window's lines. The hooks live in function-local statics, filled through a setter
 * or through the returned reference. Without its hook, printing a report file does nothing.
 */
#include "core/ModulDruckSQL.h"

#include <stdexcept>

namespace {

// Built on first use, so a hook can be installed at any point of the start-up, whatever the order
// of static initialisation.
TReportDateiDruck& Hook()
{
    static TReportDateiDruck hook;
    return hook;
}

// A date literal with its quotes: 5 March 2024 becomes "05.03.2024". The text goes into the SQL as
// it stands.
QString Datum(const QDate& d)
{
    return QLatin1Char('"') + d.toString(QStringLiteral("dd.MM.yyyy")) + QLatin1Char('"');
}

} // namespace

QString ModulPrintSQL(TTabelle tabelle)
{
    switch (tabelle) {
    case TTabelle::Termine:
        return QStringLiteral("SELECT nr, terminart, termindat, tds, tdsi, startzeit, szs, endzeit, ezs, status, "
                              "Kategorie, tserie, erinnerung, alarmint, intervall, terminid, TSerienNr, Prioritaet, "
                              "TStatus, STSettings, Erfdat, Aenddat, Erfuser, Aenduser, zusatz1, zusatz2, zusatz3, "
                              "mark From mvtermin.db");
    case TTabelle::Aufgaben:
        return QStringLiteral("SELECT Nr, Aufgabe, Startdat, SDS, SDSi, Enddat, EDS, EDSi, Prioritaet, Status, AStatus, "
                              "Kategorie, ASerie, Erinnerung, Alarmint, Intervall, TaskID, Erfdat, Aenddat, Erfuser, "
                              "Aenduser, Zusatz1, Zusatz2, Zusatz3, Mark From mvtask.db");
    case TTabelle::Notizen:
        return QStringLiteral("SELECT Nr, Notiz, WVorlage, WVS, WVSi, Prioritaet, Status, NStatus, Erfdat, Aenddat, "
                              "Erfuser, Aenduser, Kategorie, Zusatz1, Zusatz2, Zusatz3, Mark From mvNote.db");
    default:
        return {};
    }
}

QString ModulReportSQL(TTabelle tabelle)
{
    switch (tabelle) {
    case TTabelle::Termine:
        return QStringLiteral("SELECT NR, Terminart, Termindat, Startzeit, Endzeit, Status, Kategorie, TSerie, "
                              "Erinnerung, Alarmint, Intervall, TerminID, TSerienNr, Prioritaet, TStatus, Erfdat, "
                              "Aenddat, Erfuser, Aenduser, Zusatz1, Zusatz2, Zusatz3, Mark From mvtermin.db");
    case TTabelle::Aufgaben:
        return QStringLiteral("SELECT NR, Aufgabe, Startdat, Enddat, Prioritaet, Status, AStatus, Kategorie, Erfdat, "
                              "Aenddat, Erfuser, Aenduser, Zusatz1, Zusatz2, Zusatz3, Mark From mvtask.db");
    case TTabelle::Notizen:
        return QStringLiteral("SELECT NR, Notiz, WVorlage, Prioritaet, Status, NStatus, Bemerk, Erfdat, Aenddat, "
                              "Erfuser, Aenduser, Kategorie, Zusatz1, Zusatz2, Zusatz3, Mark From mvnote.db");
    default:
        return {};
    }
}

// Choices 1 to 3 pick from the fixed lists, so Aufgaben with 2 gives "startdat,enddat"; another
// number hands back the window's own fields. A table that is neither Termine nor Aufgaben takes
// the note fields.
QString ModulSortText(TTabelle tabelle, int sortierfolge, const QString& index)
{
    static const char* const termine[] = {"terminart", "termindat,startzeit,endzeit", "TerminID"};
    static const char* const aufgaben[] = {"aufgabe", "startdat,enddat", "prioritaet"};
    static const char* const notizen[] = {"notiz", "wvorlage", "prioritaet"};
    if (sortierfolge < 1 || sortierfolge > 3)
        return index;
    const char* const* t = tabelle == TTabelle::Termine ? termine : tabelle == TTabelle::Aufgaben ? aufgaben : notizen;
    return QString::fromLatin1(t[sortierfolge - 1]);
}

// Rebuilds each entry from the column name that SpaltenName returns, so text from the index itself
// does not reach the SQL. An index that is blank gives the input order by nr.
QString ModulOrderBy(TTabelle tabelle, int sortierfolge, const QString& index)
{
    const QString text = ModulSortText(tabelle, sortierfolge, index);
    if (text.trimmed().isEmpty())
        return QStringLiteral("ORDER BY nr");
    QStringList teile;
    for (const QString& roh : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        // The first word is the field, the rest its direction: "startdat desc" splits into
        // "startdat" and "DESC", while "startdat desc x" leaves "DESC X" and is refused below.
        const QString feld = roh.trimmed().section(QLatin1Char(' '), 0, 0);
        const QString richtung = roh.trimmed().section(QLatin1Char(' '), 1).trimmed().toUpper();
        const QString spalte = SpaltenName(tabelle, feld);
        if (spalte.isEmpty() || !(richtung.isEmpty() || richtung == u"ASC" || richtung == u"DESC"))
            throw std::invalid_argument("unknown sort field");
        teile << (richtung.isEmpty() ? spalte : spalte + QLatin1Char(' ') + richtung);
    }
    return QStringLiteral("ORDER BY ") + teile.join(QStringLiteral(", "));
}

QStringList ModulListenSQL(TTabelle tabelle, const TModulListenDruck& d, const QStringList& fensterSQL)
{
    // Built before the branch, so an unknown sort field throws for both kinds of print, before a
    // line of the query is put together.
    const QString order = ModulOrderBy(tabelle, d.sortierfolge, d.index);
    if (d.zeitraum == 1) {
        QStringList sql{ModulPrintSQL(tabelle), QStringLiteral("WHERE")};
        const QString von = Datum(d.von), bis = Datum(d.bis);
        switch (tabelle) {
        case TTabelle::Termine:
            sql << QStringLiteral("Termindat Between ") + von + QStringLiteral(" AND ") + bis;
            break;
        // A task is listed when its start or its end lies in the range; the outer brackets keep
        // both tests together before the undated ones are added with OR.
        case TTabelle::Aufgaben:
            sql << QStringLiteral("((Startdat Between ") + von + QStringLiteral(" AND ") + bis + QLatin1Char(')')
                << QStringLiteral("OR (Enddat Between ") + von + QStringLiteral(" AND ") + bis + QStringLiteral("))");
            if (d.ohneDatum)
                sql << QStringLiteral("OR ((Startdat IS NULL) AND (Enddat IS NULL))");
            break;
        default:
            sql << QStringLiteral("((WVorlage Between ") + von + QStringLiteral(" AND ") + bis + QStringLiteral("))");
            if (d.ohneDatum)
                sql << QStringLiteral("OR (WVorlage IS NULL)");
            break;
        }
        sql << order;
        return sql;
    }
    QStringList sql = fensterSQL;
    if (sql.isEmpty())
        sql << QString();
    sql[0] = ModulPrintSQL(tabelle);
    // With no fixed order chosen and no sort fields in the window, the copied lines keep whatever
    // order line they carry.
    if (d.sortierfolge == 0 && d.index.trimmed().isEmpty())
        return sql;
    for (QString& zeile : sql)
        if (zeile.contains(QStringLiteral("ORDER BY"), Qt::CaseInsensitive)) {
            // The whole line is replaced, so the order has to stand on a line of its own.
            zeile = order;
            return sql;
        }
    sql << order;
    return sql;
}

void SetReportDateiDruckHook(TReportDateiDruck hook)
{
    Hook() = std::move(hook);
}

bool ReportDateiDruckVerfuegbar()
{
    return static_cast<bool>(Hook());
}

void ReportDateiDrucken(QWidget* owner, bool vorschau)
{
    if (Hook())
        Hook()(owner, vorschau);
}

// Returned by reference: whoever installs the functions and whoever calls them work on the same
// object.
TModulDruckHooks& ModulDruckHooks()
{
    static TModulDruckHooks hooks;
    return hooks;
}
