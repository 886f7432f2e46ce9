#include "platform/ui/FensterAbbau.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>

#include <gtest/gtest.h>

#include <memory>

#include "platform/db/Query.h"
#include "platform/ui/DataBinding.h"
#include "platform/ui/ListenZiehen.h"
#include "tests/support/TestSupport.h"

namespace {

// Calls into the window after its destructor began: each would touch
// members that are gone in the program.
int g_spaeteAufrufe = 0;
bool g_imAbbau = false;

// A window as the program builds them: a bound field with an exit handler,
// its own event filter on a control, drag and drop between lists, and a
// member widget that goes before the children.
class Fenster : public QDialog {
public:
    Fenster(db::DataSet& daten, bool abbauen)
        : m_abbauen(abbauen)
    {
        m_feld = new QLineEdit(this);
        m_feld->setObjectName(QStringLiteral("Feld"));
        m_liste = new QListWidget(this);
        m_liste->setObjectName(QStringLiteral("Liste"));
        m_liste->addItem(QStringLiteral("a"));
        m_zweites = std::make_unique<QLineEdit>(this);
        auto* binding = new ui::DataBinding(daten, this);
        binding->Bind(m_feld, QStringLiteral("Name"));
        binding->OnExit = [this](QWidget*) { spaet(); };
        m_feld->installEventFilter(this);
        m_zweites->installEventFilter(this);
        auto* ziehen = new ui::ListenZiehen(this, [this](QListWidget*, int, QListWidget*, int) { spaet(); });
        ziehen->Verbinde(m_liste, m_liste);
        m_liste->viewport()->installEventFilter(this);
    }

    ~Fenster() override
    {
        if (m_abbauen)
            ui::FensterAbbau(this);
        g_imAbbau = true;
    }

    QLineEdit* m_feld = nullptr;
    std::unique_ptr<QLineEdit> m_zweites;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        spaet();
        return QDialog::eventFilter(watched, event);
    }

private:
    void spaet()
    {
        if (g_imAbbau)
            ++g_spaeteAufrufe;
    }

    bool m_abbauen;
    QListWidget* m_liste = nullptr;
};

TEST(FensterAbbau, NoFilterOrExitHandlerRunsIntoAWindowBeingDestroyed)
{
    TestRoots roots;
    db::Query q;
    q.SetDatabaseName(roots.dataDir());
    q.SQL().SetText(QStringLiteral("CREATE TABLE \"Adr.db\" (Nr Autoinc, Name CHARACTER(30), PRIMARY KEY(Nr))"));
    q.ExecSQL();
    q.SQL().SetText(QStringLiteral("INSERT INTO \"Adr.db\" (Name) VALUES ('Adler')"));
    q.ExecSQL();
    q.SetRequestLive(true);
    q.SQL().SetText(QStringLiteral("SELECT * FROM adr.db"));
    q.Open();

    // Built with abbauen false, the window counts late calls (each a
    // sanitizer report, so only the fixed form runs here).
    g_spaeteAufrufe = 0;
    g_imAbbau = false;
    {
        Fenster f(q, true);
        f.show();
        QApplication::setActiveWindow(&f);
        f.m_zweites->setFocus();
        f.m_feld->setFocus();
        QApplication::processEvents();
    }
    g_imAbbau = false;
    EXPECT_EQ(g_spaeteAufrufe, 0);
    // The dataset is left as it was.
    EXPECT_FALSE(q.OnUpdateRecord);
}

} // namespace
