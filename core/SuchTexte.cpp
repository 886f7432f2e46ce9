/*
 * Turns typed value texts into Boolean words, entry lists or a German description, and loads and
 * saves a search mask as a list of lines. The text functions keep no state and work on copies.
 * Loading parses into a separate mask and hands it over only once the whole list has converted.
 */
#include "core/SuchTexte.h"

#include <QFileInfo>

#include "core/DateCalc.h"
#include "core/GridSettings.h"
#include "core/ListenU.h"

QString JaNeinToBoolStr(const QString& text)
{
    const QString t = text.toUpper();
    if (t == QLatin1String("JA") || t == QLatin1String("WAHR"))
        return QStringLiteral("True");
    if (t == QLatin1String("NEIN") || t == QLatin1String("FALSCH"))
        return QStringLiteral("False");
    return {};
}

QStringList SplitToList(const QString& text, const QString& separator)
{
    QStringList liste;
    if (separator.isEmpty())
        return {text};
    // The added separator closes the last part: "a;;b" becomes "a;;b;", then "a;b;", and yields a
    // and b. An empty text yields one empty entry.
    QString rest = text + separator;
    const QString doppelt = separator + separator;
    for (qsizetype pos = rest.indexOf(doppelt); pos >= 0; pos = rest.indexOf(doppelt))
        rest.remove(pos, 1);
    for (qsizetype pos = rest.indexOf(separator); pos >= 0; pos = rest.indexOf(separator)) {
        const QString teil = rest.left(pos);
        liste << (teil == QLatin1String("NULL") ? QString() : teil);
        rest.remove(0, pos + separator.size());
    }
    return liste;
}

QString ValuesToText(const QString& values, bool orderRanges)
{
    QString text = values;
    if (!text.endsWith(u';'))
        text += u';';
    while (text.contains(QLatin1String(";;")))
        text.replace(QLatin1String(";;"), QLatin1String(";"));
    QStringList teile = text.split(u';');
    teile.removeLast();
    for (QString& teil : teile) {
        const qsizetype strich = teil.indexOf(u'-');
        // Only the first hyphen splits, and "-5" or "5-" stay as typed.
        if (strich > 0 && strich < teil.size() - 1) {
            QString von = teil.left(strich);
            QString bis = teil.mid(strich + 1);
            // Upper case serves the comparison only: "m-A" gives "zwischen A und m".
            if (orderRanges && bis.toUpper() < von.toUpper())
                std::swap(von, bis);
            teil = QStringLiteral("zwischen ") + von + QStringLiteral(" und ") + bis;
        } else if (teil.isEmpty()) {
            teil = QStringLiteral("NULL");
        }
    }
    // The outer quotes are left to the caller: "a;b" gives a" oder "b.
    return teile.join(QStringLiteral("\" oder \""));
}

void LadeStandardSuchschablone(const QString& datei, TSearchMask& maske)
{
    // Set before the early returns, so it holds without a template too.
    maske.NachCaption = true;
    if (!Optionen.AutoOpenSUS || !QFileInfo::exists(datei))
        return;
    QStringList liste;
    if (!LoadListFromFile(liste, datei))
        return;
    // A conversion error halfway through must not leave maske partly filled.
    TSearchMask neu;
    try {
        ListToSearchMask(liste, neu);
        // The assignment below replaces the whole mask, including the flag set above.
        neu.NachCaption = true;
        maske = neu;
    } catch (const EConvertError&) {
        // A damaged template must not stop the start: the mask keeps its defaults.
        AddProtokollEntry(QStringLiteral("Suchschablone ") + QFileInfo(datei).fileName() +
                              QStringLiteral(" ist fehlerhaft und wurde nicht geladen."),
                          true);
    }
}

bool SpeichereStandardSuchschablone(const TSearchMask& maske, const QString& datei)
{
    QStringList liste;
    SearchMaskToList(maske, liste);
    return SaveListToFile(liste, datei, QStringLiteral("Standard-Suchschablone"));
}
