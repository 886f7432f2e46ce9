/*
 * Builds a black about dialog with a large logo letter beside two tab pages, and turns three plain
 * labels into clickable mail and web links. A label has no click signal, so an event filter on
 * each link label calls the matching handler, which takes its target from the same static function
 * that supplied the label's text. The constructor creates the address panel first and then lets
 * SetBannerColors paint and size it from ColorSchema. Both OK buttons, Esc and Enter end in
 * accept().
 */
#include "admin/InfoForm.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/Globals.h"
#include "core/HelpContext.h"
#include "core/MailLink.h"
#include "platform/ui/Colors.h"
#include "platform/ui/FensterAbbau.h"
#include "platform/win/Shell.h"

namespace {

// Gives the label the look of a link and nothing more; the click comes from the KlickFilter that
// the constructor installs on it.
QLabel* link(QWidget* parent, const char* name, const QString& text)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    l->setCursor(Qt::PointingHandCursor);
    QFont f = l->font();
    f.setUnderline(true);
    l->setFont(f);
    return l;
}

// A label that reports a left click.
class KlickFilter : public QObject {
public:
    // parent owns the filter. The dialog passes itself, so the filter is freed along with the
    // dialog whose pointer its lambda holds.
    KlickFilter(QObject* parent, std::function<void()> aktion)
        : QObject(parent)
        , m_aktion(std::move(aktion))
    {
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // The release is consumed here, so the label's own handling does not see it; other events
        // pass through untouched.
        if (event->type() == QEvent::MouseButtonRelease) {
            m_aktion();
            return true;
        }
        return false;
    }

private:
    std::function<void()> m_aktion;
};

} // namespace

// The project's own addresses; no maker beyond the project is named.
QString TInfoF::InfoAdresse() { return QStringLiteral("info@mirvelo.example"); }
QString TInfoF::SupportAdresse() { return QStringLiteral("support@mirvelo.example"); }
QString TInfoF::WebAdresse() { return QStringLiteral("https://mirvelo.example/"); }

TInfoF::TInfoF(QWidget* owner)
    : TAdminDialog(owner, "TInfoF", QStringLiteral(" Info..."), 100)
{
    // Children without a palette of their own inherit this one, which makes the logo letter white
    // on black. The address panel gets its own palette in SetBannerColors.
    setAutoFillBackground(true);
    QPalette schwarz = palette();
    schwarz.setColor(QPalette::Window, Qt::black);
    schwarz.setColor(QPalette::WindowText, Qt::white);
    setPalette(schwarz);
    auto* layout = new QHBoxLayout(this);
    auto* logo = new QLabel(QStringLiteral("M"), this);
    logo->setObjectName(QStringLiteral("ImageLogo"));
    QFont gross = logo->font();
    gross.setPointSize(48);
    gross.setBold(true);
    logo->setFont(gross);
    logo->setFixedWidth(90);
    logo->setAlignment(Qt::AlignCenter);
    layout->addWidget(logo);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    layout->addWidget(PageControl1);

    // Made without a parent: addTab below puts the page into the tab widget, which then owns it
    // and, through it, the controls on the page.
    auto* allgemein = new QWidget;
    allgemein->setObjectName(QStringLiteral("TabAllgemein"));
    auto* a = new QVBoxLayout(allgemein);
    auto* name = new QLabel(QStringLiteral("Mirvelo  by  the Mirvelo project"), allgemein);
    name->setObjectName(QStringLiteral("LabelProdukt"));
    QFont titel = name->font();
    titel.setPointSize(16);
    titel.setBold(true);
    name->setFont(titel);
    a->addWidget(name);
    a->addWidget(new QLabel(QStringLiteral("2011"), allgemein));
    a->addWidget(new QLabel(QStringLiteral("Adressen, Termine, Aufgaben und Notizen"), allgemein));
    a->addStretch();
    auto* ok1 = new QPushButton(QStringLiteral("&OK"), allgemein);
    ok1->setObjectName(QStringLiteral("BBOk1"));
    a->addWidget(ok1, 0, Qt::AlignRight);
    PageControl1->addTab(allgemein, QStringLiteral("Allgemein"));

    auto* kontakt = new QWidget;
    kontakt->setObjectName(QStringLiteral("TabKontakt"));
    auto* k = new QVBoxLayout(kontakt);
    auto* zeile1 = new QHBoxLayout;
    zeile1->addWidget(new QLabel(QStringLiteral("E-Mail:"), kontakt));
    LabelEMail = link(kontakt, "LabelEMail", InfoAdresse());
    zeile1->addWidget(LabelEMail);
    k->addLayout(zeile1);
    auto* zeile2 = new QHBoxLayout;
    zeile2->addWidget(new QLabel(QStringLiteral("Go to:"), kontakt));
    LabelWWW = link(kontakt, "LabelWWW", WebAdresse());
    zeile2->addWidget(LabelWWW);
    k->addLayout(zeile2);
    Label10 = link(kontakt, "Label10", SupportAdresse());
    k->addWidget(Label10);
    k->addWidget(new QLabel(QStringLiteral("Distributed by:"), kontakt));
    PanelAdresse = new QFrame(kontakt);
    PanelAdresse->setObjectName(QStringLiteral("PanelAdresse"));
    auto* p = new QVBoxLayout(PanelAdresse);
    // SetBannerColors finds these labels by type, so a further line would be coloured without a
    // change there. The panel's height is fixed, though, and would have to grow with it.
    for (const char* z : {"The Mirvelo project", "https://mirvelo.example/"}) {
        auto* l = new QLabel(QString::fromUtf8(z), PanelAdresse);
        l->setObjectName(QStringLiteral("LabelAdresse"));
        p->addWidget(l);
    }
    k->addWidget(PanelAdresse);
    auto* ok2 = new QPushButton(QStringLiteral("&OK"), kontakt);
    ok2->setObjectName(QStringLiteral("BBOk2"));
    k->addWidget(ok2, 0, Qt::AlignRight);
    PageControl1->addTab(kontakt, QStringLiteral("Kontakt"));

    connect(ok1, &QPushButton::clicked, this, &QDialog::accept);
    connect(ok2, &QPushButton::clicked, this, &QDialog::accept);
    LabelEMail->installEventFilter(new KlickFilter(this, [this] { LabelEMailClick(); }));
    Label10->installEventFilter(new KlickFilter(this, [this] { Label10Click(); }));
    LabelWWW->installEventFilter(new KlickFilter(this, [this] { LabelWWWClick(); }));

    // The scheme's banner colours; the system scheme takes the desktop's highlight.
    const bool system = ColorSchema.Farbschema == QLatin1String("System");
    // Comes after the pages because SetBannerColors needs PanelAdresse and its labels in place.
    SetBannerColors(system ? clMenuHighlight : ColorSchema.Hintergrund,
                    system ? clHighlightText : ColorSchema.Schriftfarbe);
    PageControl1->setCurrentIndex(0);
}

TInfoF::~TInfoF()
{
    ui::FensterAbbau(this);
}

void TInfoF::SetBannerColors(qint32 hintergrund, qint32 schrift)
{
    // The pointer is null until the constructor has built the panel; a call before that does
    // nothing.
    if (!PanelAdresse)
        return;
    PanelAdresse->setAutoFillBackground(true);
    QPalette p = PanelAdresse->palette();
    p.setColor(QPalette::Window, ui::ToQColor(hintergrund));
    p.setColor(QPalette::WindowText, ui::ToQColor(schrift));
    PanelAdresse->setPalette(p);
    for (QLabel* l : PanelAdresse->findChildren<QLabel*>())
        l->setPalette(p);
    // Both branches set shape and height, so a repeated call after Anzeige3D has changed leaves
    // nothing of the former look.
    if (ColorSchema.Anzeige3D) {
        PanelAdresse->setFrameShape(QFrame::Box);
        PanelAdresse->setFixedHeight(70);
    } else {
        PanelAdresse->setFrameShape(QFrame::NoFrame);
        PanelAdresse->setFixedHeight(67);
    }
}

void TInfoF::LabelEMailClick()
{
    win::ShellOpenLink(MailToLink(InfoAdresse(), QStringLiteral("Anfrage Mirvelo")));
}

void TInfoF::Label10Click()
{
    win::ShellOpenLink(MailToLink(SupportAdresse(), QStringLiteral("Mirvelo-Unterstützung")));
}

void TInfoF::LabelWWWClick()
{
    win::ShellOpenLink(WebAdresse());
}

void TInfoF::keyPressEvent(QKeyEvent* event)
{
    // Handled before QDialog sees the key, so Esc yields the result Accepted and not Rejected, and
    // Enter closes without pressing a default button. Key_Return is the main key, Key_Enter the
    // one on the number pad.
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        accept();
        return;
    default:
        TAdminDialog::keyPressEvent(event);
    }
}
