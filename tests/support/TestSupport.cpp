/*
 * Helpers that keep tests off the user's machine and act for the user at the screen. Folders are
 * redirected through environment variables, so UseTestRoots has to run before the program looks
 * them up; clock and login name are overridden in the platform layer. The rest handles fixture
 * files, scripts dialogs, drops list rows and measures what a window shows. A failed ASSERT in one
 * of these helpers leaves only the helper; the calling test runs on.
 */
#include "tests/support/TestSupport.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QTableView>
#include <QImage>
#include <QPixmap>
#include <QWidget>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QSpinBox>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

#include "platform/ui/ListenZiehen.h"
#include "platform/win/Clock.h"
#include "platform/win/UserInfo.h"

void UseTestRoots(const QString& root)
{
    const struct { const char* var; const char* sub; } roots[] = {
        {"MIRVELO_DOCUMENTS_DIR", "docs"},
        {"MIRVELO_APPDATA_DIR", "appdata"},
        {"MIRVELO_COMMON_APPDATA_DIR", "common"},
        {"MIRVELO_WINDOWS_DIR", "windows"},
        {"MIRVELO_TEMP_DIR", "temp"},
        {"MIRVELO_RUNTIME_DIR", "run"},
    };
    for (const auto& r : roots) {
        const QString dir = root + QLatin1Char('/') + QLatin1String(r.sub);
        QDir().mkpath(dir);
        qputenv(r.var, QFile::encodeName(dir));
    }
    // Made like the others but without a variable: tests take it from TestRoots::dataDir() and
    // pass it on themselves.
    QDir().mkpath(root + QStringLiteral("/data"));
    qputenv("HOME", QFile::encodeName(root));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(root + QStringLiteral("/appdata")));
}

void SetTestUserName(const QString& name)
{
    win::SetUserNameOverride(name);
}

TestRoots::TestRoots()
{
    if (m_dir.isValid())
        UseTestRoots(m_dir.path());
}

TestRoots::~TestRoots()
{
    // A pinned time is global and would carry over into the next test. The variables set by
    // UseTestRoots keep their values until its next call.
    win::SetFakeNow(std::nullopt);
}

TestDialogs::TestDialogs()
{
    // ADD_FAILURE marks the running test as failed but does not stop it.
    setOnExhausted([](const QString& what) { ADD_FAILURE() << "unscripted dialog: " << what.toStdString(); });
    install();
}

void WriteTestFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(bytes);
}

QStringList HostileFilePaths(const QString& folder)
{
    QStringList pfade;
    if (QFileInfo::exists(QStringLiteral("/dev/zero")))
        pfade << QStringLiteral("/dev/zero");
#ifdef Q_OS_UNIX
    const QString fifo = folder + QStringLiteral("/fifo.jpg");
    QDir().mkpath(folder);
    // On a second call for the same folder mkfifo fails because the name is taken; the pipe from
    // the first call then counts.
    if (::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0 || QFileInfo(fifo).exists())
        pfade << fifo;
#endif
    return pfade;
}

QByteArray ReadTestFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

void DropListRow(QListWidget* quelle, int zeile, QListWidget* ziel, int zielZeile)
{
    QWidget* fenster = ziel->window();
    if (!fenster->isVisible()) {
        fenster->resize(1000, 1000);
        fenster->show();
    }
    // Lays the rows out now, so that visualItemRect below works on current positions.
    ziel->doItemsLayout();
    QPoint pos(5, 2);
    if (zielZeile >= 0) {
        pos = ziel->visualItemRect(ziel->item(zielZeile)).center();
    } else if (ziel->count() > 0) {
        // Four pixels under the last row: with its bottom at 39 the drop lands at y = 43, which
        // must still lie inside the viewport.
        pos.setY(ziel->visualItemRect(ziel->item(ziel->count() - 1)).bottom() + 4);
        EXPECT_LT(pos.y(), ziel->viewport()->height()) << "no space below the last row";
    }
    // Qt hands drop events only from a running drag to a widget; the
    // window's drag handler takes the drop as that event would carry it.
    const std::unique_ptr<QMimeData> daten(ui::ListenZiehen::Daten(quelle, zeile));
    auto* ziehen = fenster->findChild<ui::ListenZiehen*>();
    ASSERT_TRUE(ziehen) << "no drag and drop in this window";
    ziehen->Ablegen(ziel, daten.get(), pos);
}

QStringList ComboItems(const QComboBox& combo)
{
    QStringList result;
    for (int i = 0; i < combo.count(); ++i)
        result << combo.itemText(i);
    return result;
}

int SichtbarerKontrast(QWidget& widget, QRect teil)
{
    QWidget* fenster = widget.window();
    // The whole window is grabbed, not the widget alone, so a background painted by a parent
    // counts too. The part is then moved into window coordinates and cut to the picture.
    const QImage bild = fenster->grab().toImage();
    if (teil.isEmpty())
        teil = widget.rect().adjusted(4, 4, -4, -4);
    const QRect bereich = teil.translated(widget.mapTo(fenster, QPoint(0, 0))) & bild.rect();
    int hell = 0;
    int dunkel = 255;
    for (int y = bereich.top(); y <= bereich.bottom(); ++y)
        for (int x = bereich.left(); x <= bereich.right(); ++x) {
            const int grau = qGray(bild.pixel(x, y));
            hell = std::max(hell, grau);
            dunkel = std::min(dunkel, grau);
        }
    // With no pixel looked at, the start values would give 0 - 255 = -255, hence the separate 0.
    return bereich.isEmpty() ? 0 : hell - dunkel;
}

void ExpectListeLesbar(QTableView* grid, int zeilen)
{
    ASSERT_TRUE(grid);
    // Ten rows of 20 pixels need a viewport 200 high; the title row is not part of the viewport.
    EXPECT_GE(grid->viewport()->height(), zeilen * grid->verticalHeader()->defaultSectionSize());
    const QFontMetrics schrift = grid->horizontalHeader()->fontMetrics();
    for (int c = 0; c < grid->model()->columnCount(); ++c) {
        const QString titel = grid->model()->headerData(c, Qt::Horizontal).toString();
        if (!grid->isColumnHidden(c))
            EXPECT_GE(grid->columnWidth(c), schrift.horizontalAdvance(titel)) << titel.toStdString();
    }
}

void AnswerFontDialog(TestDialogs& script, std::optional<int> size, bool bold, std::optional<QColor> colour)
{
    script.onModal(QStringLiteral("FontDialog"), [&script, size, bold, colour](QDialog& d) {
        if (size)
            d.findChild<QSpinBox*>(QStringLiteral("SPEFontSize"))->setValue(*size);
        if (bold)
            d.findChild<QCheckBox*>(QStringLiteral("CBBold"))->setChecked(true);
        if (colour) {
            // Has to be scripted before the click: click() runs the button's handler at once, and
            // the colour dialog is asked for inside it.
            script.onModal(QStringLiteral("ColorDialog"), [colour](QDialog& c) {
                static_cast<QColorDialog&>(c).setCurrentColor(*colour);
                c.accept();
            });
            d.findChild<QPushButton*>(QStringLiteral("BBFontColor"))->click();
        }
        d.accept();
    });
}
