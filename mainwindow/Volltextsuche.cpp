/*
 * Searches a typed text in all searchable address columns at once by replacing the statement of
 * the main query. The column list, the escaped pattern and the star sign ranges are joined into
 * one OR statement with parameters, which Volltextsuche then opens. Typing starts a timer, and
 * when it fires the search runs and the text joins the list of the input box. The flag m_vtsAktiv
 * ties the parts together: it is set after a successful opening, and the buttons and the
 * cancelling depend on it.
 */
#include "mainwindow/Volltextsuche.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QTimer>
#include <QWidget>

#include "core/DaMoKR.h"
#include "core/DateCalc.h"
#include "core/ExtrDB.h"
#include "core/Fehlercode.h"
#include "core/Globals.h"
#include "core/ListenUFelder.h"
#include "core/TabellenSpalten.h"
#include "mainwindow/AdressListe.h"
#include "platform/db/Query.h"
#include "platform/ui/Dialogs.h"

namespace {

constexpr const char* kNichtDurchsucht[] = {"ERFDAT",   "AENDDAT",  "Mark",    "Kunde", "Lieferant",
                                            "Privat",   "Sonstige", "PAdrArt", "AdrID"};

struct Textindex {
    const char* datum;
    const char* text;
};
// Pairs each date column with the text column that is searched in its place.
constexpr Textindex kTextindizes[] = {
    {"Geburtstag", "GBS"}, {"Namenstag", "NTS"}, {"Hochzeitstag", "HZS"}, {"Eintrittdat", "ETS"},
    {"Datum1", "DTS1"},    {"Datum2", "DTS2"},   {"Datum3", "DTS3"},      {"Datum4", "DTS4"},
};

bool gleich(const QString& a, const char* b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

QString textindex(const QString& feld)
{
    for (const Textindex& t : kTextindizes)
        if (gleich(feld, t.datum))
            return QLatin1String(t.text);
    return {};
}

// "(UPPER(col) LIKE UPPER(:p) ESCAPE '\')", the memo without upper case.
QString bedingung(const QString& spalte, const QString& param)
{
    if (gleich(spalte, "Bemerk"))
        return QStringLiteral("(%1 LIKE :%2 ESCAPE '\\')").arg(spalte, param);
    return QStringLiteral("(UPPER(%1) LIKE UPPER(:%2) ESCAPE '\\')").arg(spalte, param);
}

} // namespace

// Keeps only A to Z and a to z. Umlauts, digits and blanks drop out: "März 12" becomes "Mrz".
QString NurBuchstaben(const QString& text)
{
    QString out;
    for (QChar c : text)
        if ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'))
            out += c;
    return out;
}

// A star typed by the user becomes the wildcard, while %, _ and the backslash are escaped to stand
// for themselves: "50%*a" gives "%50\%%a%". The escape sign has to match the ESCAPE clause in
// bedingung.
QString VolltextMuster(const QString& text)
{
    QString out = QStringLiteral("%");
    for (QChar c : text) {
        if (c == u'\\' || c == u'%' || c == u'_')
            out += u'\\';
        out += c == u'*' ? QChar(u'%') : c;
    }
    return out + u'%';
}

QStringList VolltextSpalten()
{
    QStringList spalten;
    // The line with the caption "---" ends the searchable part; fields after it are not looked at.
    for (const QString& zeile : std::as_const(FelderListe)) {
        if (CaptionOf(zeile) == QLatin1String("---"))
            break;
        const QString feld = FeldOf(zeile, 20);
        bool aus = false;
        for (const char* n : kNichtDurchsucht)
            aus = aus || gleich(feld, n);
        // Captions come from a file: only real columns reach the statement.
        const QString spalte = SpaltenName(TTabelle::Adressen, feld);
        if (!aus && !spalte.isEmpty())
            spalten << spalte;
    }
    return spalten;
}

TVolltextSQL VolltextSQL(const QString& text, const QString& orderBy)
{
    TVolltextSQL r;
    QStringList bedingungen;
    r.params.insert(QStringLiteral("vts"), VolltextMuster(text));
    const QString buchstaben = NurBuchstaben(text);
    TReturnTyp muster;
    MakeDatePatternsUnchecked(text, muster);
    const QString p[3] = {muster.Padded, muster.FirstPadded, muster.AsTyped};
    // The date values exist only if the first pattern is not empty. The loop below tests the same
    // condition before it uses vtsd1 to vtsd3, so placeholders and values stay in step.
    if (!p[0].isEmpty())
        for (int i = 0; i < 3; ++i)
            r.params.insert(QStringLiteral("vtsd%1").arg(i + 1), VolltextMuster(buchstaben + p[i]));
    for (QString spalte : VolltextSpalten()) {
        // The date column itself is never compared. Its text column gets up to three date
        // conditions and, like every other column, the one for the plain text.
        const QString index = textindex(spalte);
        if (!index.isEmpty()) {
            spalte = index;
            if (!p[0].isEmpty())
                for (int i = 0; i < 3; ++i)
                    bedingungen << bedingung(spalte, QStringLiteral("vtsd%1").arg(i + 1));
        }
        bedingungen << bedingung(spalte, QStringLiteral("vts"));
    }
    // Star signs whose line (name and days) holds the text.
    for (const QString& zeile : std::as_const(Listen.SternzeichenListe)) {
        // An empty text is contained in every line and would add all the star signs.
        if (text.isEmpty() || !zeile.contains(text, Qt::CaseInsensitive))
            continue;
        // The line is read as name, "=", five characters, "-", five characters.
        // "Widder=21.03-20.04" gives "21.03.2000" and "20.04.2000". The dash is searched from the
        // equals sign on, so one inside the name does no harm.
        const int gleichheit = zeile.indexOf(QLatin1Char('='));
        const int strich = zeile.indexOf(QLatin1Char('-'), gleichheit);
        if (gleichheit < 0 || strich < 0)
            continue;
        const int a = SternzeichenSortIndex(zeile.mid(gleichheit + 1, 5) + QStringLiteral(".2000"));
        const int b = SternzeichenSortIndex(zeile.mid(strich + 1, 5) + QStringLiteral(".2000"));
        bedingungen << QStringLiteral("((GBSSi >= %1) AND (GBSSi <= %2))").arg(a).arg(b);
    }
    r.lines << QStringLiteral("SELECT * FROM krdaten.db") << QStringLiteral("WHERE");
    // One line per condition, joined by OR. The engine checks the LIKE
    // conditions that share a value in one call per row.
    for (int i = 0; i < bedingungen.size(); ++i)
        r.lines << (i == 0 ? QString() : QStringLiteral("OR")) + bedingungen[i];
    if (!orderBy.isEmpty())
        r.lines << orderBy;
    return r;
}

// ---- Commands of the address list -------------------------------------------

void TAdressListe::Volltextsuche(const QString& Text)
{
    // If postPending reports false, the search does not start and the query stays as it is.
    if (!postPending())
        return;
    guarded(650, QStringLiteral("Fehler in der Volltextsuche."), Report::LogAndBox, [&] {
        SuchergebnisText.clear();
        if (Text.isEmpty()) {
            ui::MessageDlg(QStringLiteral("Im Eingabefeld zur Volltextsuche ist kein Wert eingetragen."),
                           ui::MsgKind::Information, ui::BtnOk);
            if (m_c.CBEditVTS && m_hooks.PageIndex && m_hooks.PageIndex() > 1)
                m_c.CBEditVTS->setFocus();
            return;
        }
        AufhebenSuchfilter();
        db::Query& q = QMain();
        // The sort order is carried over from the present statement. It has to be read after the
        // search filter is lifted and before SetLines replaces the text.
        const int zeile = q.SQL().LastIndexOfContaining(QStringLiteral("ORDER BY"));
        const QString orderBy = zeile >= 0 ? q.SQL().Strings(zeile) : QString();
        const TVolltextSQL sql = VolltextSQL(Text, orderBy);
        q.Close();
        q.SQL().SetLines(sql.lines);
        q.ClearParams();
        for (auto it = sql.params.begin(); it != sql.params.end(); ++it)
            q.SetParam(it.key(), it.value());
        if (q.DatabaseName().isEmpty())
            q.SetDatabaseName(DBPath);
        q.Open();
        // The state changes only after Open has returned, and before SetVTSButtons, which reads
        // the flag.
        m_vtsAktiv = true;
        m_vtsText = Text;
        m_suchassistentAktiv = false;
        SetVTSButtons();
        statusBar();
        SetGridHint();
    });
}

void TAdressListe::SetVTSButtons()
{
    const bool text = m_c.CBEditVTS && !m_c.CBEditVTS->currentText().isEmpty();
    if (m_c.SPStartVTS)
        m_c.SPStartVTS->setEnabled(text && !m_vtsAktiv);
    if (m_c.SPUndoVTS)
        m_c.SPUndoVTS->setEnabled(m_vtsAktiv);
}

void TAdressListe::SetVTSPanel()
{
    if (m_c.PanelVTS)
        m_c.PanelVTS->setVisible(Optionen.VTSVisible);
}

void TAdressListe::miVTSAnzeigen1Click()
{
    guarded(645, QStringLiteral("Fehler beim Anzeigen der Volltextsuche."), Report::Box, [&] {
        Optionen.VTSVisible = !Optionen.VTSVisible;
        const bool fokus = m_c.CBEditVTS && m_c.CBEditVTS->hasFocus();
        if (m_c.CBEditVTS) {
            // Emptying the box must not trigger its own signals, since the cancelling is done
            // explicitly below.
            const QSignalBlocker still(m_c.CBEditVTS);
            m_c.CBEditVTS->setEditText(QString());
        }
        // A start still waiting from the last key must not fire after the box has been emptied.
        m_timerVTS->stop();
        miVTSAufheben1Click();
        // The focus moves on before SetVTSPanel can hide the box that holds it.
        if (fokus && m_c.CBEditVTS)
            m_c.CBEditVTS->nextInFocusChain()->setFocus();
        SetVTSPanel();
        if (m_c.SPStartVTS)
            m_c.SPStartVTS->setEnabled(false);
        if (m_c.SPUndoVTS)
            m_c.SPUndoVTS->setEnabled(false);
        if (Optionen.VTSVisible && m_c.CBEditVTS)
            m_c.CBEditVTS->setFocus();
    });
}

void TAdressListe::miVTSStarten1Click()
{
    Volltextsuche(m_c.CBEditVTS ? m_c.CBEditVTS->currentText() : QString());
}

void TAdressListe::miVTSAufheben1Click()
{
    if (m_vtsAktiv)
        ShowAllAddresses(Sortierung.Sortierung);
}

void TAdressListe::CBEditVTSKeyUp()
{
    if (m_c.CBEditVTS && !m_c.CBEditVTS->currentText().isEmpty()) {
        // Starting a running timer begins its interval anew, so fast typing leads to a single
        // search.
        m_timerVTS->start(); // one second after the last key
        return;
    }
    m_timerVTS->stop();
    miVTSAufheben1Click();
    // Cleared only after miVTSAufheben1Click, which does nothing once the flag is false.
    m_vtsAktiv = false;
    SetVTSButtons();
}

void TAdressListe::TimerVTSTimer()
{
    m_timerVTS->stop();
    // While the main query is in any state but browsing, such as editing, the search is dropped
    // and waits for the next key.
    if (!m_c.CBEditVTS || m_c.CBEditVTS->currentText().isEmpty() || QMain().State() != db::DataSetState::Browse)
        return;
    const QString text = m_c.CBEditVTS->currentText();
    Volltextsuche(text);
    // The comparison respects case, so "Meier" and "meier" are kept as two entries.
    if (m_c.CBEditVTS->findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive) < 0) {
        const QSignalBlocker still(m_c.CBEditVTS);
        m_c.CBEditVTS->addItem(text);
        m_c.CBEditVTS->model()->sort(0);
        // Adding and sorting can change what the box shows, so the typed text is put back while
        // the signals are still blocked.
        m_c.CBEditVTS->setEditText(text);
    }
}
