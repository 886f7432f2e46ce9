#pragma once

// A data folder with a few addresses, the address module over it and the
// address list with its grid model, for the tests of the grid, sorts,
// filter bar and full-text search.

#include <QDir>
#include <QSet>

#include <initializer_list>
#include <memory>
#include <utility>

#include "core/DaMoKR.h"
#include "core/DateCalc.h"
#include "core/Globals.h"
#include "core/GridSettings.h"
#include "core/ListenU.h"
#include "core/ListenUDefaults.h"
#include "core/ListenUFelder.h"
#include "mainwindow/AdressListe.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/ui/DataSetModel.h"
#include "platform/win/Clock.h"
#include "tests/support/TestSupport.h"

// Searches narrowed through the table's indexes or checked row by row,
// for the lifetime of the object.
class IndexGebrauch {
public:
    explicit IndexGebrauch(bool used) { db::SetIndexesUsed(used); }
    ~IndexGebrauch() { db::SetIndexesUsed(true); }
    IndexGebrauch(const IndexGebrauch&) = delete;
    IndexGebrauch& operator=(const IndexGebrauch&) = delete;
};

class AdressListeFixture : public ::testing::Test {
protected:
    // Today for ages and date lists.
    static QDate heute() { return {2024, 6, 15}; }

    void SetUp() override
    {
        ASSERT_TRUE(m_roots.isValid());
        ResetGlobals();
        ResetDateCalcReference();
        win::SetFakeNow(QDateTime(heute(), QTime(10, 0)));
        ASSERT_TRUE(InitProtokoll());
        DBPath = m_roots.dataDir();
        QDir().mkpath(DBPath);
        SetFelderDefault(FelderListe);
        SetSternzeichenDefault(Listen.SternzeichenListe);
        GridFelder = AdressGridDesign();
        FeldEintraege.clear();
        for (const TGridFeld& f : GridFelder)
            FeldEintraege.push_back({FeldNameToCaption(f.FieldName)});
        BuildIndexFelder();
        Sortierung.SkipLocate = false;
        m_krdb = std::make_unique<TKRDB>();
        m_model = std::make_unique<ui::DataSetModel>(m_krdb->QMain);
        m_liste = std::make_unique<TAdressListe>(*m_krdb, *m_model);
        m_liste->Grid().SetSpaltenGrundeinstellungen(false);
    }

    void TearDown() override
    {
        m_liste.reset();
        m_model.reset();
        m_krdb.reset();
        win::SetFakeNow(std::nullopt);
    }

    db::Query& q() { return m_krdb->QMain; }

    // A stored address (texts as typed; dates "dd.mm.yyyy"; Booleans "True"/"False").
    int neu(std::initializer_list<std::pair<const char*, const char*>> werte)
    {
        q().Append();
        for (const auto& [feld, wert] : werte)
            q().FieldByName(QString::fromUtf8(feld)).SetAsString(QString::fromUtf8(wert));
        AdrPostByUser = true;
        q().Post();
        return q().FieldByName(QStringLiteral("Nr")).AsInteger();
    }

    // The standard set: seven addresses, numbered 1..7 in input order.
    void standardAdressen()
    {
        neu({{"Nachname", "Müller"}, {"Vorname", "Hans"}, {"Ort", "Berlin"}, {"Geburtstag", "12.05.1980"},
             {"Kunde", "True"}, {"Bemerk", "Kontakt über Meier"}});
        neu({{"Nachname", "mueller"}, {"Vorname", "Anna"}, {"Ort", "Hamburg"}, {"Geburtstag", "16.06.1993"},
             {"Email", "anna@example.de"}});
        neu({{"Nachname", "O'Neil"}, {"Vorname", "Sean"}, {"Ort", "Berlin"}, {"Geburtstag", "15.06.1994"},
             {"Kunde", "True"}, {"Bemerk", "100% sicher"}});
        neu({{"Nachname", "Meier"}, {"Vorname", "Karl"}, {"Ort", "München"}, {"Geburtstag", "02.04.1970"},
             {"Bemerk", "MEIER"}});
        neu({{"Nachname", "Meiner"}, {"Vorname", "Eva"}, {"Ort", "Köln"}, {"Geburtstag", "25.03.1985"},
             {"Bemerk", "axb"}});
        neu({{"Nachname", "Meisterer"}, {"Vorname", "Otto"}, {"Ort", "Bonn"}, {"Strasse", "Weg 1000"},
             {"Kunde", "True"}, {"Bemerk", "a_b"}});
        neu({{"Nachname", "Schmidt"}, {"Vorname", "Mia"}, {"Ort", "Berlin"}, {"Geburtstag", "12.05.2001"},
             {"Mark", "True"}});
        q().First();
    }

    // The numbers of the rows shown, in their order.
    QList<int> zeilen()
    {
        QList<int> nrs;
        const int nr = q().FieldByName(QStringLiteral("Nr")).Index();
        for (int row = 0; row < q().RowCount(); ++row)
            nrs << q().ValueAt(row, nr).toInt();
        return nrs;
    }
    QSet<int> menge()
    {
        const QList<int> z = zeilen();
        return QSet<int>(z.begin(), z.end());
    }
    int aktuelleNr() { return q().IsEmpty() ? 0 : q().FieldByName(QStringLiteral("Nr")).AsInteger(); }

    TestRoots m_roots;
    std::unique_ptr<TKRDB> m_krdb;
    std::unique_ptr<ui::DataSetModel> m_model;
    std::unique_ptr<TAdressListe> m_liste;
};
