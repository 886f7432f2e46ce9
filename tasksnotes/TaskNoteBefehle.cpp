#include "tasksnotes/TaskNoteBefehle.h"

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>

#include <memory>

#include "core/DatenTransfer.h"
#include "core/Fehlercode.h"
#include "core/Globals.h"
#include "core/ModulDruckSQL.h"
#include "core/ModulEditor.h"
#include "core/ModulGlobals.h"
#include "core/TerminListenU.h"
#include "platform/db/Query.h"
#include "tasksnotes/TaskNoteForm.h"

namespace {

bool aufgaben(const TTaskNoteF& f)
{
    return f.Art().Kind == 2;
}

TransferArt transferArt(const TTaskNoteF& f)
{
    return aufgaben(f) ? TransferArt::Aufgaben : TransferArt::Notizen;
}

// Component names of the window's items and the command each runs.
enum class Befehl { Liste, AktuelleNotiz, Import, Kopie, TextAlle, TextAktuell, ExcelAlle, ExcelAktuell };

struct Eintrag {
    const char* name;
    Befehl befehl;
    int kind; // 0 both windows, 2 tasks only, 3 notes only
};

constexpr Eintrag kEintraege[] = {
    {"miTaskliste1", Befehl::Liste, 2},
    {"miNotizliste1", Befehl::Liste, 3},
    {"pmiNotizliste1", Befehl::Liste, 3},
    {"TBPrint", Befehl::Liste, 0},
    {"miAktuelleNotiz1", Befehl::AktuelleNotiz, 3},
    {"pmiAktuelleNotiz1", Befehl::AktuelleNotiz, 3},
    {"pmiNotizDrucken1", Befehl::AktuelleNotiz, 3},
    {"miCSVImportTask", Befehl::Import, 2},
    {"miCSVImportNote", Befehl::Import, 3},
    {"miDatensatzkopie1", Befehl::Kopie, 0},
    {"pmiDatensatzkopie1", Befehl::Kopie, 0},
    {"TBTaskKopie", Befehl::Kopie, 2},
    {"TBNoteKopie", Befehl::Kopie, 3},
    {"miAlleCSVFormat", Befehl::TextAlle, 0},
    {"miAktuellerCSVFormat", Befehl::TextAktuell, 0},
    {"miAlleExcelFormat", Befehl::ExcelAlle, 0},
    {"miAktuellerExcelFormat", Befehl::ExcelAktuell, 0},
};

} // namespace

void TaskNoteListeDrucken(TTaskNoteF& f)
{
    if (!ModulDruckHooks().Liste || !f.Editor().PostPending())
        return;
    ModulDruckHooks().Liste(aufgaben(f) ? TTabelle::Aufgaben : TTabelle::Notizen, &f);
    f.SetControlStates();
}

void TaskNoteAktuelleNotiz(TTaskNoteF& f)
{
    if (aufgaben(f) || !ModulDruckHooks().AktuelleNotiz || !f.Editor().PostPending())
        return;
    ModulDruckHooks().AktuelleNotiz(&f);
    f.SetControlStates();
}

void TaskNoteExport(TTaskNoteF& f, int format, bool nurAktueller)
{
    if (!DatenTransferHooks().Export)
        return;
    DatenTransferHooks().Export(transferArt(f), format, nurAktueller, &f);
    f.SetControlStates();
}

void TaskNoteImport(TTaskNoteF& f)
{
    if (!DatenTransferHooks().Import)
        return;
    struct Zustand {
        bool gefiltert = false;
        QString caption, wert;
        int nr = 0;
        int sortierung = 0;
    };
    auto z = std::make_shared<Zustand>();
    TModulEditor& e = f.Editor();
    TSortierungTermin& s = *f.Art().Sortierung;
    z->nr = e.CurrentNr();
    z->sortierung = s.Sortierung;
    TImportRahmen rahmen;
    rahmen.Beginn = [&f, &e, z] {
        z->gefiltert = e.Gefiltert();
        z->caption = e.FilterCaption;
        z->wert = e.FilterWert;
        if (z->gefiltert)
            e.ClearSuchfilter();
        // The import finds its matches in the whole list, by record number.
        f.SetSortierung(0, QString());
    };
    rahmen.Ende = [&f, &e, &s, z] {
        s.Sortierung = z->sortierung;
        f.AktNr = z->nr;
        f.SetSortierung(s.Sortierung, s.Index);
        if (f.Q().Active())
            f.Q().First();
        if (z->gefiltert)
            e.SetSuchfilter(z->caption, z->wert);
        if (f.Q().Active() && !f.Q().IsEmpty() && z->nr > 0) {
            try {
                f.Q().Locate(QStringLiteral("nr"), z->nr);
            } catch (...) {
                // The record may have gone; the list stays at its first row.
            }
        }
        f.SetUndoArray();
    };
    DatenTransferHooks().Import(transferArt(f), &f, rahmen);
    f.SetControlStates();
}

void TaskNoteDatensatzkopie(TTaskNoteF& f)
{
    if (!DatenTransferHooks().Feldauswahl)
        return;
    const bool task = aufgaben(f);
    guarded(task ? 11440 : 12420,
            task ? QStringLiteral("Fehler beim Kopieren einer Aufgabe.") : QStringLiteral("Fehler beim Kopieren einer Notiz."),
            Report::LogAndBox, [&] {
                db::Query& q = f.Q();
                if (!f.Editor().PostPending() || !q.Active() || q.IsEmpty())
                    return;
                TAdresskopie& kopie = task ? Taskkopie : Notekopie;
                if (kopie.Felder.empty())
                    task ? BuildTaskkopie() : BuildNotekopie();
                kopie.OK = false;
                ModalStatus = f.Art().ModalStatus + 6;
                DatenTransferHooks().Feldauswahl(transferArt(f), q.FieldByName(f.Art().TextFeld).AsString(), &f);
                ModalStatus = f.Art().ModalStatus;
                QCoreApplication::processEvents();
                if (!kopie.OK)
                    return;
                TSanduhr sanduhr;
                db::Query quelle;
                quelle.SetDatabaseName(DBPath);
                quelle.SQL().SetLines({task ? QStringLiteral("SELECT * FROM mvtask.db") : QStringLiteral("SELECT * FROM mvnote.db"),
                                       QStringLiteral("WHERE"),
                                       QStringLiteral("(nr = %1)").arg(q.FieldByName(QStringLiteral("Nr")).AsInteger()),
                                       QStringLiteral("ORDER BY nr")});
                quelle.Open();
                if (quelle.IsEmpty())
                    return;
                f.miInsertClick();
                if (q.State() != db::DataSetState::Insert)
                    return;
                KopiereGewaehlteFelder(kopie.Felder, quelle, q);
                f.SetControlStates();
            });
}

std::function<void()> TaskNoteBefehl(TTaskNoteF& f, const QString& name)
{
    for (const Eintrag& e : kEintraege) {
        if (name != QLatin1String(e.name) || (e.kind && e.kind != f.Art().Kind))
            continue;
        TTaskNoteF* w = &f;
        switch (e.befehl) {
        case Befehl::Liste:
            if (!ModulDruckHooks().Liste)
                return nullptr;
            return [w] { TaskNoteListeDrucken(*w); };
        case Befehl::AktuelleNotiz:
            if (!ModulDruckHooks().AktuelleNotiz)
                return nullptr;
            return [w] { TaskNoteAktuelleNotiz(*w); };
        case Befehl::Import:
            if (!DatenTransferHooks().Import)
                return nullptr;
            return [w] { TaskNoteImport(*w); };
        case Befehl::Kopie:
            if (!DatenTransferHooks().Feldauswahl)
                return nullptr;
            return [w] { TaskNoteDatensatzkopie(*w); };
        case Befehl::TextAlle:
        case Befehl::TextAktuell:
        case Befehl::ExcelAlle:
        case Befehl::ExcelAktuell: {
            if (!DatenTransferHooks().Export)
                return nullptr;
            const int format = e.befehl == Befehl::ExcelAlle || e.befehl == Befehl::ExcelAktuell ? kExcelFormat : kTextformat;
            const bool aktuell = e.befehl == Befehl::TextAktuell || e.befehl == Befehl::ExcelAktuell;
            return [w, format, aktuell] { TaskNoteExport(*w, format, aktuell); };
        }
        }
    }
    return nullptr;
}

void WireTaskNoteBefehle(TTaskNoteF& f)
{
    // An item that already runs a command is enabled; it keeps that command.
    for (QAction* a : f.findChildren<QAction*>()) {
        if (a->isEnabled() || a->objectName().isEmpty())
            continue;
        if (auto befehl = TaskNoteBefehl(f, a->objectName())) {
            QObject::connect(a, &QAction::triggered, &f, befehl);
            a->setEnabled(true);
        }
    }
    for (QAbstractButton* b : f.findChildren<QAbstractButton*>()) {
        if (b->isEnabled() || b->objectName().isEmpty())
            continue;
        if (auto befehl = TaskNoteBefehl(f, b->objectName())) {
            QObject::connect(b, &QAbstractButton::clicked, &f, befehl);
            b->setEnabled(true);
        }
    }
}
