/*
 * Feeds address lines of the open print query to reports, and shows a finished report or prints
 * it. The line source works through the shared Listen.PostAnschrift and copies each block out
 * before returning it.
 */
#include "output/DruckAusgabe.h"

#include "core/DaMoKR.h"
#include "platform/report/PreviewDialog.h"

std::function<QStringList()> AdressZeilenAusQPrint(TKRDB& krdb, bool weiter)
{
    // Shared, because copies of the std::function must agree on whether the rewind to the first
    // record has already happened.
    auto begonnen = std::make_shared<bool>(false);
    return [&krdb, weiter, begonnen]() {
        db::Query& q = krdb.QPrint;
        if (!*begonnen) {
            *begonnen = true;
            if (q.Active() && weiter)
                q.First();
        }
        krdb.ResetPostAnschrift(6);
        if (q.Active() && !q.Eof() && !q.IsEmpty()) {
            krdb.FillPostAnschrift(1);
            if (weiter)
                q.Next();
        }
        QStringList zeilen = Listen.PostAnschrift;
        while (zeilen.size() < 7)
            zeilen << QString();
        return zeilen.mid(0, 7);
    };
}

bool ReportAusgeben(report::Report& report, bool vorschau, QWidget* parent, QString* fehler)
{
    const report::PageModel model = report::Layout(report);
    if (vorschau) {
        report::ShowPreview(report, model, parent);
        return true;
    }
    QString grund;
    const bool ok = report::PrintWithDialog(report, model, parent, &grund);
    if (fehler)
        *fehler = grund;
    // A failed print without a reason text counts as cancelled.
    return ok || grund.isEmpty();
}
