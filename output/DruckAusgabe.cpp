#include "output/DruckAusgabe.h"

#include "core/DaMoKR.h"
#include "platform/report/PreviewDialog.h"

QFont DruckFont(const QString& name, FontStyles style, int size)
{
    QFont f(name.isEmpty() ? QStringLiteral("Arial") : name);
    f.setPointSize(size > 0 ? size : 10);
    f.setBold(style.testFlag(FontStyle::Bold));
    f.setItalic(style.testFlag(FontStyle::Italic));
    f.setUnderline(style.testFlag(FontStyle::Underline));
    f.setStrikeOut(style.testFlag(FontStyle::StrikeOut));
    return f;
}

std::function<QStringList()> AdressZeilenAusQPrint(TKRDB& krdb, bool weiter)
{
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
    return ok || grund.isEmpty();
}
