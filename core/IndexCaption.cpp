#include "core/IndexCaption.h"

#include <QStringList>

#include <functional>

#include "core/ExtrWork.h"
#include "core/Globals.h"
#include "core/ListenUFelder.h"
#include "core/ModulGlobals.h"

namespace {

// Each field's caption by the lookup (the name itself when it has none),
// upper-cased and joined; "nr" is the entry order.
QString indexToCaption(const QString& felder, const std::function<QString(const QString&)>& caption)
{
    QStringList teile;
    for (const QString& feld : felder.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString name = feld.trimmed();
        if (name.compare(QStringLiteral("nr"), Qt::CaseInsensitive) == 0) {
            teile << QStringLiteral("EINGABEREIHERFOLGE");
            continue;
        }
        const QString c = caption(name);
        teile << LocaleUpperCase(c.isEmpty() ? name : c);
    }
    return teile.join(QStringLiteral(", "));
}

} // namespace

QString AdresseIndexToCaption(const QString& felder)
{
    return indexToCaption(felder, [](const QString& name) {
        const QString c = FeldNameToCaption(name);
        if (!c.isEmpty())
            return c;
        // The shadow columns of a date field ("Geburtstag=GBS:GBSi") sort by
        // that date: its text as written, its day index by the calendar.
        for (const QString& zeile : std::as_const(DatumsFeldListe)) {
            const QString spalten = zeile.section(QLatin1Char('='), 1);
            const QString feld = FeldNameToCaption(zeile.section(QLatin1Char('='), 0, 0));
            if (spalten.section(QLatin1Char(':'), 0, 0).compare(name, Qt::CaseInsensitive) == 0)
                return feld;
            if (spalten.section(QLatin1Char(':'), 1, 1).compare(name, Qt::CaseInsensitive) == 0)
                return feld + QStringLiteral(" (jahresbezogen)");
        }
        return QString();
    });
}

QString ModulIndexToCaption(const QString& felder, const QStringList& indexFelder)
{
    return indexToCaption(felder, [&](const QString& name) {
        for (const QString& zeile : indexFelder) {
            const qsizetype gleich = zeile.indexOf(QLatin1Char('='));
            if (gleich >= 0 && zeile.mid(gleich + 1).compare(name, Qt::CaseInsensitive) == 0)
                return zeile.left(gleich);
        }
        return QString();
    });
}

QString TerminIndexToCaption(const QString& felder)
{
    return ModulIndexToCaption(felder, TerminIndexFelder);
}
