// Help of the whole program: the help file, topics by context number, the
// contents and the index, and the two panel commands beside them.

#include "mainwindow/Main.h"

#include <QAction>
#include <QLabel>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>

#include "core/Globals.h"
#include "core/HelpContext.h"
#include "mainwindow/MainUebersicht.h"
#include "platform/win/HtmlHelp.h"
#include "platform/win/SystemInfo.h"

namespace {

QString reportDesignerHilfe()
{
    return ProgPath + QStringLiteral("QRDUser.chm");
}

// A request that finds no help says so in the status bar, instead of
// failing where nobody sees it.
void meldeFehlendeHilfe(TKR1F& window, bool gezeigt, const QString& datei)
{
    if (!gezeigt)
        window.AppHint(QStringLiteral("Keine Hilfeseiten installiert (") + datei + QLatin1Char(')'));
}

} // namespace

void TKR1F::SetHelpFile()
{
    // A major version above 4 selects the HTML help file: version 10 gives MVHelp.chm, version 4
    // gives MVHelp.hlp. This has to run before the other help commands, which read the two members
    // set here.
    m_useHtmlHelp = win::MajorVersion(WinVersion) > 4;
    m_helpFile = ProgPath + (m_useHtmlHelp ? QStringLiteral("MVHelp.chm") : QStringLiteral("MVHelp.hlp"));
}

void TKR1F::ShowHelpContext(int context)
{
    meldeFehlendeHilfe(*this, win::HtmlHelp(m_helpFile, win::HH_HELP_CONTEXT, context), m_helpFile);
}

void TKR1F::miHilfeinhalt1Click()
{
    // With the .hlp file, topic 10 stands in for the table of contents.
    if (m_useHtmlHelp)
        meldeFehlendeHilfe(*this, win::HtmlHelp(m_helpFile, win::HH_DISPLAY_TOC, 0), m_helpFile);
    else
        ShowHelpContext(10);
}

void TKR1F::miHilfeindex1Click()
{
    meldeFehlendeHilfe(*this, win::HtmlHelp(m_helpFile, win::HH_DISPLAY_INDEX, 0), m_helpFile);
}

void TKR1F::miHilfebenutzen1Click()
{
    ShowHelpContext(1870);
}

void TKR1F::Neuerungen1Click()
{
    ShowHelpContext(879);
}

void TKR1F::HilfezumReportdesigner1Click()
{
    if (m_useHtmlHelp)
        meldeFehlendeHilfe(*this, win::HtmlHelp(reportDesignerHilfe(), win::HH_DISPLAY_INDEX, 0), reportDesignerHilfe());
}

void TKR1F::CloseHelp()
{
    // Compared without case, since SetHelpFile writes the ending in lower case. A .hlp name or a
    // still empty one skips the call.
    if (m_helpFile.endsWith(QStringLiteral(".CHM"), Qt::CaseInsensitive))
        win::HtmlHelp(m_helpFile, win::HH_CLOSE_ALL, 0);
}

void TKR1F::miInfoPanel1Click()
{
    // isHidden() tells whether the panel itself was hidden; isVisible() would also be false while
    // the main window is not shown, and the toggle would go wrong.
    InfoPanel->setVisible(InfoPanel->isHidden());
    InfoPanelVisible = !InfoPanel->isHidden();
    action("miInfoPanel1")->setChecked(InfoPanelVisible);
}

void TKR1F::Ansicht1Click()
{
    try {
        action("miInfoPanel1")->setChecked(!InfoPanel->isHidden());
        action("miTaskPanel1")->setChecked(!TaskPanel->isHidden());
        action("miToolBar1")->setChecked(!ToolBar1->isHidden());
        for (const char* name : {"miInfoPanel1", "miTaskPanel1", "miToolBar1", "miStandardansicht1"})
            SetMenuItemEnabled(name, !DBOperationActive);
    } catch (...) {
        // The menu opens whatever the states say.
    }
}

void TKR1F::miStandardansicht1Click()
{
    ToolBar1->show();
    InfoPanelVisible = true;
    TaskPanel->show();
    TaskPanelHeight = 130;
    // A splitter 600 high is divided into 470 and 130. At 200 the upper part asks for 100 instead
    // of 70, and QSplitter fits the two into the height.
    m_taskSplitter->setSizes({qMax(100, m_taskSplitter->height() - TaskPanelHeight), TaskPanelHeight});
    Optionen.InfoPanelAnordnung = 1;
    Optionen.InfoPanelKalender = true;
    Optionen.InfoPanelButton = true;
    Optionen.InfoPanelListe = true;
    // ArrangeInfoPanel comes after the four options so that it can work with the new values;
    // without the page the panel is just shown.
    if (m_uebersichtSeite)
        m_uebersichtSeite->ArrangeInfoPanel();
    else
        InfoPanel->show();
}

void TKR1F::miTaskPanel1Click()
{
    if (!TaskPanel->isHidden()) {
        TaskPanel->hide();
    } else {
        TaskPanel->show();
        // A panel that comes back at 33 pixels or less is given 130; a taller one keeps its size.
        if (TaskPanel->height() <= 33)
            m_taskSplitter->setSizes({qMax(100, m_taskSplitter->height() - 130), 130});
    }
    action("miTaskPanel1")->setChecked(!TaskPanel->isHidden());
}
