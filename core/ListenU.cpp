#include "core/ListenU.h"

#include <QCollator>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTimer>

#include "core/DateCalc.h"
#include "core/ExtrWork.h"
#include "core/Fehlercode.h"
#include "core/Globals.h"
#include "platform/win/Clock.h"
#include "platform/win/Codec.h"
#include "platform/win/ReadFile.h"
#include "platform/win/SaveFile.h"
#include "platform/win/SpecialFolders.h"

QStringList LogListe;
QString LogDatei;
bool ErrorLogged = false;

namespace {

// The log is rewritten whole with every entry (newest first). To keep a
// burst of entries from costing a full rewrite each, the encoded file is
// kept in memory and writes closer together than this are coalesced into
// one write shortly after.
constexpr int kCoalesceMs = 250;

int g_sammler = 0; // open ListenFehlerSammler
QStringList g_fehlOrdner;
int g_fehlAnzahl = 0;

QByteArray g_logBytes; // the file as last written or loaded
bool g_logPending = false;
QDateTime g_lastWrite; // on the program's clock, so tests can move it on
bool g_postRoutine = false;

QByteArray encodeLine(const QString& line)
{
    return win::ToCp1252(line) + QByteArrayLiteral("\r\n");
}

bool writeLogNow()
{
    g_logPending = false;
    ClearReadOnly(LogDatei);
    if (!win::SaveToFile(LogDatei, g_logBytes))
        return false; // the lines stay in LogListe; the log is its own error channel
    g_lastWrite = win::Now();
    return true;
}

QStringList splitLines(const QString& text)
{
    QStringList lines;
    int start = 0;
    const int n = int(text.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            lines << text.mid(start, i - start);
            if (c == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n'))
                ++i;
            start = i + 1;
        }
    }
    if (start < n)
        lines << text.mid(start);
    return lines;
}

} // namespace

QString ProtokollFolder()
{
    return win::SpecialFolder(win::Folder::Documents) + QStringLiteral("/Tovarek/Mirvelo/Protokoll");
}

bool InitProtokoll()
{
    const QString folder = ProtokollFolder();
    LogDatei = folder + QStringLiteral("/Protokoll.dat");
    LogListe.clear();
    g_logBytes.clear();
    g_logPending = false;
    g_lastWrite = QDateTime();
    if (!QDir().mkpath(folder))
        return false;
    if (!QFileInfo::exists(LogDatei) && !win::SaveToFile(LogDatei, QByteArray()))
        return false;
    bool ok = false;
    QString fehler;
    LogListe = ReadProtokollEintraege(LogDatei, &ok, &fehler);
    if (!ok) {
        // A log that cannot be read would be written over by the next
        // entry: it is kept aside under another name and a new one begun.
        const QString beiseite = folder + QStringLiteral("/Protokoll-")
                                 + win::Now().toString(QStringLiteral("yyyyMMdd-hhmmss")) + QStringLiteral(".dat");
        if (!QFile::rename(LogDatei, beiseite) || !win::SaveToFile(LogDatei, QByteArray())) {
            LogDatei.clear();
            return false;
        }
        LogListe.clear();
        AddProtokollEntry(fehler + QStringLiteral(" Das Protokoll wurde als \"%1\" beiseitegelegt und neu begonnen.")
                                       .arg(QDir::toNativeSeparators(beiseite)),
                          true);
        return true;
    }
    // An entry whose message holds a line break stays one entry, with its
    // number, when the file is written again.
    for (const QString& line : std::as_const(LogListe))
        g_logBytes += encodeLine(line);
    return ok;
}

QString ProtokollZeile(int earlierEntries, const QDateTime& when, const QString& msg)
{
    return QLatin1Char('[') + IntToZeroPadded(earlierEntries, 5) + QStringLiteral("]  -  ")
        + DateTimeToStrDE(when) + QStringLiteral("  - ") + msg;
}

bool AddProtokollEntry(const QString& msg, bool save)
{
    if (LogDatei.isEmpty() || !QFileInfo::exists(LogDatei))
        return false;
    const QString line = ProtokollZeile(int(LogListe.size()), win::Now(), msg);
    LogListe.prepend(line);
    g_logBytes.prepend(encodeLine(line));
    if (!save)
        return false;
    // The entry counts for the overview's notice now, not when a queued
    // write lands: that may be after a build cleared the flag, and the
    // notice would then stand for lines logged before it.
    ErrorLogged = true;
    // A burst of entries is written once, shortly after; a queued entry is
    // not on disk yet and says so. The next entry after the pause writes
    // the queue too, so nothing waits for an event loop that never runs,
    // and the program's end writes what is left.
    const bool pause = !g_lastWrite.isValid() || g_lastWrite.msecsTo(win::Now()) >= kCoalesceMs ||
                       g_lastWrite > win::Now();
    if (pause || !QCoreApplication::instance())
        return writeLogNow();
    if (!g_postRoutine) {
        g_postRoutine = true;
        qAddPostRoutine(FlushProtokoll);
    }
    if (!g_logPending) {
        g_logPending = true;
        QTimer::singleShot(kCoalesceMs, [] {
            if (g_logPending)
                writeLogNow();
        });
    }
    return false;
}

void FlushProtokoll()
{
    if (g_logPending && QFileInfo::exists(LogDatei))
        writeLogNow();
}

void ProtokollMessageDlg(const QString& msg, ui::MsgKind kind, unsigned buttons, int helpCtx)
{
    Q_UNUSED(helpCtx);
    AddProtokollEntry(msg, true);
    FlushProtokoll(); // the box may stay open for long: the line is on disk first
    ui::MessageDlg(msg, kind, buttons);
}

QStringList ReadListFile(const QString& fileName, bool* ok, QString* fehler, qint64 limit)
{
    const win::FileContent file = win::ReadWholeFile(fileName, limit);
    if (ok)
        *ok = file.ok();
    if (fehler)
        *fehler = file.error;
    return file.ok() ? splitLines(win::FromCp1252(file.data)) : QStringList();
}

QStringList ReadProtokollEintraege(const QString& fileName, bool* ok, QString* fehler)
{
    const win::FileContent file = win::ReadWholeFile(fileName, kProtokollLimit);
    if (ok)
        *ok = file.ok();
    if (fehler)
        *fehler = file.error;
    if (!file.ok())
        return {};
    const QString text = win::FromCp1252(file.data);
    if (!text.contains(QStringLiteral("\r\n")))
        return splitLines(text);
    QStringList eintraege = text.split(QStringLiteral("\r\n"));
    // The last entry's CR LF leaves an empty piece behind it.
    if (!eintraege.isEmpty() && eintraege.last().isEmpty())
        eintraege.removeLast();
    return eintraege;
}

bool LoadListFromFile(QStringList& list, const QString& fileName)
{
    ClearReadOnly(fileName);
    bool ok = false;
    QString fehler;
    QStringList lines = ReadListFile(fileName, &ok, &fehler);
    if (!ok) {
        // A file that is there but was refused says why.
        const QString grund = QFileInfo::exists(fileName) ? u'\r' + fehler : QString();
        ui::MessageDlg(FehlercodeText(7705, QStringLiteral("Fehler beim Laden der Liste ") + fileName
                                                + QLatin1Char('.') + grund),
                       ui::MsgKind::Error, ui::BtnOk);
        return false;
    }
    list = std::move(lines);
    return true;
}

bool SaveListToFile(const QStringList& list, const QString& fileName, const QString& listName)
{
    if (!Optionen.SaveSettings)
        return true;
    return WriteListToFile(list, fileName, listName);
}

bool WriteListToFile(const QStringList& list, const QString& fileName, const QString& listName)
{
    ClearReadOnly(fileName);
    QByteArray bytes;
    for (const QString& entry : list)
        bytes += encodeLine(entry);
    QString why;
    if (!win::SaveToFileIfChanged(fileName, bytes, &why)) {
        const QString msg = FehlercodeText(7706, QStringLiteral("Die ") + LocaleUpperCase(listName)
                                                     + QStringLiteral(" konnte nicht erstellt werden."));
        if (g_sammler == 0) {
            ui::MessageDlg(msg, ui::MsgKind::Error, ui::BtnOk);
            return false;
        }
        AddProtokollEntry(msg + QStringLiteral(" (") + QDir::toNativeSeparators(fileName) + QStringLiteral(": ") + why
                              + u')',
                          true);
        const QString folder = QDir::toNativeSeparators(QFileInfo(fileName).absolutePath());
        if (!g_fehlOrdner.contains(folder))
            g_fehlOrdner << folder;
        ++g_fehlAnzahl;
        return false;
    }
    return true;
}

ListenFehlerSammler::ListenFehlerSammler() { ++g_sammler; }

ListenFehlerSammler::~ListenFehlerSammler()
{
    if (--g_sammler > 0 || g_fehlAnzahl == 0)
        return;
    const QString msg = FehlercodeText(
        7706, QStringLiteral("%1 Listen konnten im Ordner %2 nicht gespeichert werden. Ist der Ordner schreibgeschützt "
                             "oder der Datenträger voll? Einzelheiten stehen im Protokoll.")
                  .arg(g_fehlAnzahl)
                  .arg(g_fehlOrdner.join(QStringLiteral(", "))));
    g_fehlOrdner.clear();
    g_fehlAnzahl = 0;
    try {
        ui::MessageDlg(msg, ui::MsgKind::Error, ui::BtnOk);
    } catch (...) {
        // Ends a close; the lines are in the log.
    }
}

QString ComboEntryText(const QString& entry, bool phoneList)
{
    QString text = entry;
    const int open = int(text.indexOf(QLatin1Char('{')));
    const int close = int(text.indexOf(QLatin1Char('}')));
    if (open >= 0 && close >= 0) {
        if (open < close)
            text.remove(open, close - open + 1);
        text = text.trimmed();
    }
    if (phoneList) {
        text.remove(QLatin1Char('-'));
        text.remove(QLatin1Char('/'));
    }
    return text;
}

void FillComboFromList(QComboBox* combo, const QStringList& list)
{
    combo->clear();
    const bool dataAware = combo->property("dataAware").toBool();
    const bool phone = (&list == &Listen.TelefonListe) || (&list == &Listen.TMobilListe);
    QStringList items;
    items.reserve(list.size());
    for (const QString& entry : list)
        items << (dataAware ? entry : ComboEntryText(entry, phone));
    combo->addItems(items);
}

void FillJaNeinCombo(QComboBox* combo)
{
    combo->clear();
    combo->addItems({QStringLiteral("Ja"), QStringLiteral("Nein")});
    combo->setCurrentIndex(0);
}

namespace {

const QCollator& listenCollator()
{
    static const QCollator collator = [] {
        QCollator c(QLocale(QLocale::German, QLocale::Germany));
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return collator;
}

} // namespace

bool ListenKleiner(const QString& a, const QString& b)
{
    return listenCollator().compare(a, b) < 0;
}

void SortiereListe(QStringList& liste)
{
    const QCollator& collator = listenCollator();
    std::stable_sort(liste.begin(), liste.end(),
                     [&](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
    QStringList ohneDoppelte;
    ohneDoppelte.reserve(liste.size());
    for (const QString& eintrag : std::as_const(liste))
        if (ohneDoppelte.isEmpty() || collator.compare(ohneDoppelte.back(), eintrag) != 0)
            ohneDoppelte << eintrag;
    liste = ohneDoppelte;
}
