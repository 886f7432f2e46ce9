#include "core/IndexCaption.h"

#include <QStringList>

#include "core/ExtrWork.h"
#include "core/ListenUFelder.h"
#include "core/ModulGlobals.h"

QString AdresseIndexToCaption(const QString& felder)
{
    QStringList teile;
    for (const QString& feld : felder.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString name = feld.trimmed();
        if (name.compare(QStringLiteral("nr"), Qt::CaseInsensitive) == 0) {
            teile << QStringLiteral("EINGABEREIHERFOLGE");
            continue;
        }
        const QString caption = FeldNameToCaption(name);
        teile << LocaleUpperCase(caption.isEmpty() ? name : caption);
    }
    return teile.join(QStringLiteral(", "));
}

QString ModulIndexToCaption(const QString& felder, const QStringList& indexFelder)
{
    QStringList teile;
    for (const QString& feld : felder.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString name = feld.trimmed();
        if (name.compare(QStringLiteral("nr"), Qt::CaseInsensitive) == 0) {
            teile << QStringLiteral("EINGABEREIHERFOLGE");
            continue;
        }
        QString caption;
        for (const QString& zeile : indexFelder) {
            const qsizetype gleich = zeile.indexOf(QLatin1Char('='));
            if (gleich >= 0 && zeile.mid(gleich + 1).compare(name, Qt::CaseInsensitive) == 0) {
                caption = zeile.left(gleich);
                break;
            }
        }
        teile << UpperCaseUmlaut(caption.isEmpty() ? name : caption);
    }
    return teile.join(QStringLiteral(", "));
}

QString TerminIndexToCaption(const QString& felder)
{
    return ModulIndexToCaption(felder, TerminIndexFelder);
}
