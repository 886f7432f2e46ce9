/*
 * Runs actions under a common exception barrier and turns failures into numbered messages for the
 * log, a box or both. The barrier sorts exceptions into silent aborts, which merely yield false,
 * and real failures, which are reported first. The two functions that derive a text from an
 * exception rethrow the current one to learn its type, so they must be called while a handler is
 * active.
 */
#include "core/Fehlercode.h"

#include <new>

#include "core/ListenU.h"
#include "platform/db/DbError.h"
#include "platform/ui/Dialogs.h"

QString FehlercodeText(int code, const QString& text)
{
    // The code is padded to three digits, so 7 shows as <007>. The text goes in with the last arg
    // call, so a "%1" inside it is not replaced.
    return QStringLiteral("Fehlercode <%1>: %2").arg(code, 3, 10, QLatin1Char('0')).arg(text);
}

void ReportFehlercode(int code, const QString& text, Report how)
{
    const QString msg = FehlercodeText(code, text);
    switch (how) {
    case Report::Log:
        AddProtokollEntry(msg, true);
        break;
    case Report::Box:
        ui::MessageDlg(msg, ui::MsgKind::Error, ui::BtnOk);
        break;
    case Report::LogAndBox:
        ProtokollMessageDlg(msg, ui::MsgKind::Error, ui::BtnOk, 0);
        break;
    }
}

QString AusnahmeGrund()
{
    try {
        // Without a current exception this statement ends the program. The handlers go from
        // special to general, as bad_alloc would otherwise be caught as std::exception and lose
        // its own wording.
        throw;
    } catch (const std::bad_alloc&) {
        return QStringLiteral("Der Arbeitsspeicher reicht nicht aus. Eine Datei ist vielleicht beschädigt oder zu groß.");
    } catch (const db::DbError& e) {
        return e.message();
    } catch (const std::exception& e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
    }
    return QStringLiteral("Unbekannter Fehler.");
}

// True means that body ran to its end. False alone does not tell whether a message was shown,
// since the silent aborts return it too.
bool guarded(int code, const QString& text, Report how, const std::function<void()>& body)
{
    try {
        body();
        return true;
    } catch (const EAbort&) {
        return false;
    } catch (const db::SilentAbort&) {
        // A before-post check that already told the user why.
        return false;
    } catch (const db::DbError& e) {
        // Another user's change is no fault of the program: the user must
        // learn what happened to decide (save again or cancel).
        ReportFehlercode(code, e.kind() == db::DbError::Kind::Changed ? text + u'\n' + e.message() : text, how);
        return false;
    } catch (const std::bad_alloc&) {
        // Still inside the handler, so AusnahmeGrund can rethrow the bad_alloc and return the
        // memory text.
        ReportFehlercode(code, text + u'\r' + AusnahmeGrund(), how);
        return false;
    } catch (...) {
        ReportFehlercode(code, text, how);
        return false;
    }
}

QString TabellenFehlerText(const QString& allgemein)
{
    try {
        throw;
    } catch (const db::DbError& e) {
        if (e.kind() == db::DbError::Kind::Locked)
            return QStringLiteral("Die Datenbank wird von einem anderen Programm exklusiv benutzt.\r"
                                  "Beenden Sie dieses Programm oder warten Sie, bis es fertig ist.");
        if (e.kind() == db::DbError::Kind::Damaged)
            return e.message() + QStringLiteral("\rEs wird nichts in diese Tabelle geschrieben.");
    } catch (...) {
    }
    // Other kinds of database error and all other exceptions end up here with the caller's general
    // text.
    return allgemein;
}
