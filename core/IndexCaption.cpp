#include "core/IndexCaption.h"

#include <QStringList>

#include "core/ExtrWork.h"
#include "core/ListenUFelder.h"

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
