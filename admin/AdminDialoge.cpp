/*
 * Creates each administration dialog on the stack, shows it modally and passes its outcome back as
 * a return value or through shared globals. Most openers go through ZeigeModal with one state
 * number for the time the dialog is open and one for afterwards. InstallAdminDialoge puts some of
 * them into ModulDialoge as callbacks and works out those numbers from the data kind, so it must
 * run before a module window uses them.
 */
#include "admin/AdminDialoge.h"

#include "admin/AWLEditForm.h"
#include "admin/ColorSetupForm.h"
#include "admin/EMailTextForm.h"
#include "admin/FeldAdminForm.h"
#include "admin/IDGeneratorForm.h"
#include "admin/IndexForm.h"
#include "admin/InfoForm.h"
#include "admin/ProtokollForm.h"
#include "admin/SpaltenEditorForm.h"
#include "admin/UpdateForm.h"
#include "core/Globals.h"
#include "core/ModalOeffner.h"
#include "core/ModulDialoge.h"
#include "platform/ui/Dialogs.h"

namespace {

const char* const kFenster[] = {"Mirvelo - Adressenverwaltung", "Kalvaro - Terminverwaltung",
                                "Lumerix - Aufgabenverwaltung", "Varneth - Notizverwaltung"};

QString titelZusatz(int datenArt)
{
    return QStringLiteral("   [") + QString::fromUtf8(kFenster[std::clamp(datenArt, 0, 3)]) + QStringLiteral("]");
}

// Start of a data kind's block of state numbers: 0 gives 0, 1 gives 200, 3 and anything above give
// 600.
int basis(int datenArt)
{
    return datenArt <= 0 ? 0 : 200 * std::min(datenArt, 3);
}

} // namespace

bool ZeigeAuswahlliste(QWidget* owner, QStringList& liste, int listNr, int datenArt, bool sortiert,
                       const QString& titel, const QString& eintragName, const QString& eingabeLabel,
                       const QString& dbFeld, int modalStatus, int danach)
{
    TAWLEditF form(owner, liste, listNr, datenArt, sortiert, eintragName, eingabeLabel, dbFeld);
    // Not just for display: TAWLEditF reads the name between the brackets back out of its title
    // for its messages.
    form.setWindowTitle(form.windowTitle() + QStringLiteral("   [") + titel + QStringLiteral("]"));
    return ZeigeModal(form, owner, modalStatus, danach) == QDialog::Accepted;
}

bool ZeigeFeldbeschriftungen(QWidget* owner, int datenArt, const QString& startCaption, int modalStatus, int danach)
{
    TFeldAdminF form(owner, datenArt);
    // Must be set before the dialog is shown, as the constructor does not receive it.
    form.StartCaption = startCaption;
    return ZeigeModal(form, owner, modalStatus, danach) == QDialog::Accepted;
}

bool ZeigeSpalteneditor(QWidget* owner, int datenArt, int modalStatus, int danach)
{
    TSpaltenEditorF form(owner, datenArt);
    form.setWindowTitle(form.windowTitle() + titelZusatz(datenArt));
    ZeigeModal(form, owner, modalStatus, danach);
    // The result is the form's own flag, not the dialog code, because it tells whether the columns
    // were written.
    return form.SpaltenEditorOK;
}

void ZeigeIDGenerator(QWidget* owner, int generatorArt, int nummerFeld, int modalStatus, int danach)
{
    TIDGeneratorF form(owner, generatorArt, nummerFeld);
    ZeigeModal(form, owner, modalStatus, danach);
}

bool ZeigeFarbschema(QWidget* owner, int seite)
{
    TColorSetupF form(owner, seite);
    // 30 pixels right of the owner's left edge, centred vertically.
    ZentriereUeber(form, owner);
    if (owner)
        form.move(owner->frameGeometry().left() + 30, form.y());
    ColorSchema.Changed = false;
    // This opener does not use ZeigeModal, so it sets the state number and resets it to 0 itself,
    // before the result is looked at.
    ModalStatus = 2;
    const int ergebnis = ui::dialogs().execModal(form);
    ModalStatus = 0;
    if (ergebnis != QDialog::Accepted)
        return false;
    // Reached on OK only, so a cancelled dialog leaves GridColors as it was.
    GridColors = form.GridKopie();
    return true;
}

void ZeigeFeldErsetzen(QWidget* owner, int anzahl)
{
    // Cleared first so that an answer left from an earlier call cannot be taken for this one.
    PUpdate.OK = false;
    TUpdateF form(owner, anzahl);
    ZeigeModal(form, owner, 18, 0);
}

void ZeigeEMailTextvorlage(QWidget* owner)
{
    TEMailTextF form(owner);
    ZeigeModal(form, owner, 83, 0);
}

void ZeigeProtokoll(QWidget* owner)
{
    TProtokollF form(owner);
    ZeigeModal(form, owner, 85, 0);
}

void ZeigeInfo(QWidget* owner)
{
    TInfoF form(owner);
    ZeigeModal(form, owner, 11, 0);
}

void InstallAdminDialoge()
{
    ModulDialoge.Sortierreihenfolge = [](QWidget* owner, int kind) { return DefiniereSortierung(owner, kind); };
    ModulDialoge.Auswahlliste = [](QWidget* owner, int nr, QStringList& liste, const QString& caption,
                                   const QString& feld) {
        // 305 / 100 - 1 gives 2, the tasks. The lower limit of 1 means the address kind is never
        // chosen through this callback.
        const int art = std::clamp(nr / 100 - 1, 1, 3); // 201.. appointments, 301.. tasks, 401.. notes
        // These lists are always sorted, and the one caption serves as title, entry name and input
        // label. Kind 1 runs under state 213 and goes back to 200.
        return ZeigeAuswahlliste(owner, liste, nr, art, true, caption, caption, caption, feld, basis(art) + 13,
                                 basis(art));
    };
    ModulDialoge.Feldbeschriftungen = [](QWidget* owner, int kind, const QString& caption) {
        return ZeigeFeldbeschriftungen(owner, kind, caption, basis(kind) + 30, basis(kind));
    };
    ModulDialoge.Spalteneditor = [](QWidget* owner, int kind) {
        return ZeigeSpalteneditor(owner, kind, basis(kind) + 31, basis(kind));
    };
    ModulDialoge.IDGenerator = [](QWidget* owner, int modalStatus, int danach) {
        ZeigeIDGenerator(owner, 1, 0, modalStatus, danach);
    };
}
