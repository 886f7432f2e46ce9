#pragma once

#include <QString>
#include <QStringList>

// What the overview engine (TKRDetail) needs of the main window: the
// controls of the detail page, the page and panel states and the window's
// error flag. The main window installs itself at start; without a host the
// engine builds its lists and pages all the same.
class IDetailHost {
public:
    virtual ~IDetailHost() = default;

    // Count labels of the detail page (from DetailAnzahl).
    virtual void SetGALabels() = 0;
    // The e-mail and web addresses of the focused detail grid's row.
    virtual void SetEMailRec() = 0;
    // Index of the pressed detail button (0 when none).
    virtual int FindDetailButton() = 0;
    // Captions GLabel1, GLabel2, GLabel3 and LabelJahr.
    virtual void SetDetailCaptions(const QString& g1, const QString& g2, const QString& g3,
                                   const QString& labelJahr) = 0;
    // The month (1..12) and the years of the month view, index of the chosen year.
    virtual void SetDetailMonat(int monat) = 0;
    virtual void SetDetailJahre(const QStringList& jahre, int index) = 0;
    virtual int DetailMonat() const = 0;
    virtual int DetailMonatJahr() const = 0;
    // Title of the month grid's column "Naechster".
    virtual void SetNaechsterTitel(const QString& titel) = 0;
    virtual void SetMonatGridAlwaysShowSelection(bool on) = 0;
    // An error was logged since the last build started.
    virtual bool ErrorLogged() const = 0;
    // The overview page (page 0) is the active one.
    virtual bool UebersichtSeiteAktiv() const = 0;
    virtual bool IsShown() const = 0;
    // Hides and disables the overview text (false) or shows, enables and,
    // with fokus, focuses it again (true); aufgaben: the task list instead.
    virtual void SetUebersichtBereit(bool aufgaben, bool bereit, bool fokus) = 0;
    // The overview text shown and enabled while the rest of its page is
    // still being written: as SetUebersichtBereit(false, true, fokus), but
    // the progress window stays open until the engine closes it.
    virtual void SetUebersichtErsteSeite(bool fokus) { SetUebersichtBereit(false, true, fokus); }
    // The rest of such a page is written (its figures are now whole).
    virtual void UebersichtVollstaendig() {}
    // Caption of the task panel's title; rot: the list has lines that the
    // panel is too low to show.
    virtual void SetAufgabenTitel(const QString& caption, bool rot) = 0;
};
