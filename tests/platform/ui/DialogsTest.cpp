/*
 * Checks the layer through which the program asks its questions and lets the user choose files. A
 * script can stand in for the user: it hands out prepared answers in order, whatever the kind of
 * dialog, and records what was asked. The file chooser tests cover the conversion of Windows
 * filter strings into Qt's form, the choice of the start folder and the extension added to a saved
 * name. The last test opens Qt's real file dialog to see that it accepts the converted filters.
 */
#include "platform/ui/Dialogs.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QListView>

#include <gtest/gtest.h>

#include "platform/win/SpecialFolders.h"
#include "tests/support/TestSupport.h"

TEST(ScriptedDialogs, AnswersInOrderAndRecords)
{
    TestDialogs script;
    // One queue serves all kinds of dialogs: the message takes the first answer, the file chooser
    // the second and the modal window the third.
    script.answer(ui::mrYes).answerText(QStringLiteral("/tmp/x.csv")).answer(ui::mrNo);

    EXPECT_EQ(ui::MessageDlg(QStringLiteral("Frage?"), ui::MsgKind::Confirmation, ui::BtnYes | ui::BtnNo), ui::mrYes);
    EXPECT_EQ(ui::dialogs().openFileName(nullptr, QStringLiteral("Öffnen"), {}, {}), QStringLiteral("/tmp/x.csv"));
    QDialog dlg;
    dlg.setObjectName(QStringLiteral("TTestF"));
    EXPECT_EQ(ui::dialogs().execModal(dlg), ui::mrNo);

    ASSERT_EQ(script.asked().size(), 3u);
    EXPECT_EQ(script.asked()[0].title, QStringLiteral("Bestätigung"));
    EXPECT_EQ(script.asked()[0].buttons, unsigned(ui::BtnYes | ui::BtnNo));
    EXPECT_EQ(script.asked()[2].objectName, QStringLiteral("TTestF"));
    EXPECT_TRUE(script.allAnswersUsed());
}

TEST(ScriptedDialogs, ModalHandlerDrivesTheWindow)
{
    TestDialogs script;
    // The handler is found by the window's object name and gets the window itself. No answer is
    // queued, so the result is the one the handler passes to done.
    script.onModal(QStringLiteral("TTestF"), [](QDialog& d) { d.done(QDialog::Accepted); });
    QDialog dlg;
    dlg.setObjectName(QStringLiteral("TTestF"));
    EXPECT_EQ(ui::dialogs().execModal(dlg), QDialog::Accepted);
}

TEST(ScriptedDialogs, ExhaustedScriptAnswersCancel)
{
    ui::ScriptedDialogs script;
    QString reported;
    script.setOnExhausted([&](const QString& what) { reported = what; });
    // From here on the ui calls reach this script. It has no answers at all, so the very first
    // question counts as exhausted: it is reported and answered with Cancel instead of waiting for
    // a user.
    script.install();
    EXPECT_EQ(ui::MessageDlg(QStringLiteral("Noch eine?"), ui::MsgKind::Warning, ui::BtnOk | ui::BtnCancel), ui::mrCancel);
    EXPECT_TRUE(reported.contains(QStringLiteral("Noch eine?")));
}

TEST(FileChoosers, WindowsFiltersBecomeQtFilters)
{
    const struct {
        const char* eingabe;
        const char* qt;
        // The Windows form alternates label and patterns, separated by bars. The patterns are
        // decisive: the first case lists *.doc although its label does not mention it. A pattern
        // repeated in the label is dropped, *.* becomes *, and an empty label is replaced by the
        // pattern. Where the first pattern has no fixed ending, the extension is empty.
        const char* endung; // of the first entry
    } faelle[] = {
        {"Text-Import-Formate (*.csv, *.txt)|*.csv;*.txt;*.doc|Allgemeines Textformat  *.csv|*.csv|Alle Dateien *.*|*.*",
         "Text-Import-Formate (*.csv *.txt *.doc);;Allgemeines Textformat (*.csv);;Alle Dateien (*)", "csv"},
        {"Export-Schema-Datei *.esd|*.esd", "Export-Schema-Datei (*.esd)", "esd"},
        {"Textdatei (*.txt)|*.txt", "Textdatei (*.txt)", "txt"},
        {"|*.qr2", "*.qr2 (*.qr2)", "qr2"},
        {"PDF-Dateien (*.pdf)", "PDF-Dateien (*.pdf)", "pdf"}, // Qt's form stays
        {"Bilder (*.jpg *.png);;Alle Dateien (*)", "Bilder (*.jpg *.png);;Alle Dateien (*)", "jpg"},
        {"Alle Dateien *.*|*.*", "Alle Dateien (*)", ""},
        {"Sicherungen|Sich?.*", "Sicherungen (Sich?.*)", ""},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.eingabe);
        const QString qt = ui::QtDateiFilter(QString::fromUtf8(f.eingabe));
        EXPECT_EQ(qt, QString::fromUtf8(f.qt));
        // Entries are separated by two semicolons; section cuts out the first one.
        EXPECT_EQ(ui::StandardEndung(qt.section(QStringLiteral(";;"), 0, 0)), QString::fromUtf8(f.endung));
    }
    EXPECT_EQ(ui::DateiMuster(QStringLiteral("Text (*.csv *.txt)")), (QStringList{"*.csv", "*.txt"}));
}

TEST(FileChoosers, StartFolderAndExtensionOfASavedName)
{
    TestRoots roots;
    TestDialogs script;
    const QString dokumente = win::SpecialFolder(win::Folder::Documents);
    const QString eigen = roots.path(QStringLiteral("eigen"));
    // The folder must really exist, because a missing one falls back to the documents, as the last
    // case shows.
    ASSERT_TRUE(QDir().mkpath(eigen));
    const QString programm = QCoreApplication::applicationDirPath();
    const struct {
        QString folder;
        // An empty name, a root and the program's own folder all lead to the documents. A file
        // name survives the change of folder. Only the folder has to exist: liste.csv is never
        // created, yet its path in the existing folder is kept.
        QString start;
    } faelle[] = {
        {QString(), dokumente},
        {QStringLiteral("C:\\"), dokumente},
        {QStringLiteral("/"), dokumente},
        {programm, dokumente},
        {programm + QStringLiteral("/Mirvelo-Fehlerprotokoll.txt"), dokumente + QStringLiteral("/Mirvelo-Fehlerprotokoll.txt")},
        {QStringLiteral("Mirvelo-Fehlerprotokoll.txt"), dokumente + QStringLiteral("/Mirvelo-Fehlerprotokoll.txt")},
        {eigen, eigen},
        {eigen + QStringLiteral("/liste.csv"), eigen + QStringLiteral("/liste.csv")},
        {roots.path(QStringLiteral("fehlt/liste.csv")), dokumente + QStringLiteral("/liste.csv")},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.folder.toStdString());
        EXPECT_EQ(ui::dialogs().StartOrdner(f.folder), f.start);
    }

    // A name typed without an extension gets the chosen entry's; one with
    // an extension keeps it. The chooser after that starts where it ended.
    script.answerText(eigen + QStringLiteral("/adressen"))
        .answerText(eigen + QStringLiteral("/etiketten.pdf"))
        .answerText(eigen + QStringLiteral("/alles"))
        .answerText(eigen + QStringLiteral("/x.csv"));
    EXPECT_EQ(ui::dialogs().saveFileName(nullptr, QStringLiteral("Export"), QString(),
                                         QStringLiteral("Allgemeines Textformat  *.csv|*.csv")),
              eigen + QStringLiteral("/adressen.csv"));
    EXPECT_EQ(ui::dialogs().saveFileName(nullptr, QStringLiteral("PDF"), QString(), QStringLiteral("PDF-Dateien (*.pdf)")),
              eigen + QStringLiteral("/etiketten.pdf"));
    // The entry for all files has no extension to give, so the name stays as typed.
    EXPECT_EQ(ui::dialogs().saveFileName(nullptr, QStringLiteral("Alles"), QString(), QStringLiteral("Alle Dateien *.*|*.*")),
              eigen + QStringLiteral("/alles"));
    ui::dialogs().openFileName(nullptr, QStringLiteral("Import"), QString(), QStringLiteral("Text|*.csv"));
    ASSERT_EQ(script.asked().size(), 4u);
    // The first chooser had no folder to go by and began in the documents. It ended in eigen, so
    // the second one starts there although it was given no folder either.
    EXPECT_EQ(script.asked()[0].folder, dokumente);
    EXPECT_EQ(script.asked()[0].filter, QStringLiteral("Allgemeines Textformat (*.csv)"));
    EXPECT_EQ(script.asked()[1].folder, eigen);
    EXPECT_EQ(script.asked()[3].filter, QStringLiteral("Text (*.csv)"));
    // The last folder is remembered beyond a single call; cleared here so that a later test does
    // not start in this one's folder.
    ui::dialogs().SetLetzterOrdner(QString());
}

// The real chooser: it starts in the folder, lists the file under the
// converted filter and saves with the filter's extension.
TEST(FileChoosers, TheRealChooserListsTheFileUnderItsFilter)
{
    TestRoots roots;
    const QString ordner = roots.path(QStringLiteral("import"));
    ASSERT_TRUE(QDir().mkpath(ordner));
    WriteTestFile(ordner + QStringLiteral("/kontakte.csv"), "Nachname;Vorname\r\n");
    // Matches no pattern of the first filter entry, so it must not appear in the list.
    WriteTestFile(ordner + QStringLiteral("/bild.png"), "x");
    const QString filter = ui::QtDateiFilter(
        QStringLiteral("Text-Import-Formate (*.csv, *.txt)|*.csv;*.txt;*.doc|Alle Dateien *.*|*.*"));
    auto d = ui::MakeFileDialog(nullptr, QStringLiteral("Öffnen"), ordner, filter, false);
    // The test looks inside the dialog, and only Qt's own version has the list view searched for
    // below.
    d->setOption(QFileDialog::DontUseNativeDialog);
    // Compared in canonical form, since the same folder may be reached through a symbolic link.
    EXPECT_EQ(QDir(d->directory()).canonicalPath(), QDir(ordner).canonicalPath());
    EXPECT_EQ(d->nameFilters(), (QStringList{"Text-Import-Formate (*.csv *.txt *.doc)", "Alle Dateien (*)"}));
    d->show();
    auto* liste = d->findChild<QListView*>(QStringLiteral("listView"));
    ASSERT_TRUE(liste);
    const auto namen = [&] {
        QStringList n;
        // The model behind the view holds more than this folder; its files are the rows below the
        // view's root index.
        const QModelIndex wurzel = liste->rootIndex();
        for (int i = 0; i < liste->model()->rowCount(wurzel); ++i)
            n << liste->model()->index(i, 0, wurzel).data().toString();
        return n;
    };
    QElapsedTimer uhr;
    uhr.start();
    // Qt reads the folder in the background, so events must run until the file shows up. After ten
    // seconds the loop gives up and the comparison below fails with the names found so far.
    while (!namen().contains(QStringLiteral("kontakte.csv")) && uhr.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(namen(), QStringList{QStringLiteral("kontakte.csv")});

    auto s = ui::MakeFileDialog(nullptr, QStringLiteral("Speichern"), ordner + QStringLiteral("/adressen"),
                                ui::QtDateiFilter(QStringLiteral("Allgemeines Textformat  *.csv|*.csv")), true);
    // The name has no extension, so the dialog must get the one of the filter entry to add on
    // saving.
    EXPECT_EQ(s->defaultSuffix(), QStringLiteral("csv"));
    EXPECT_TRUE(s->testOption(QFileDialog::DontConfirmOverwrite));
}
