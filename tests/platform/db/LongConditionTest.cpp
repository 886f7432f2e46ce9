// Long OR chains (the full-text search writes one condition per column) and
// LIKE terms over many columns, which the engine checks in one call per row.
#include <set>

#include "platform/db/DbError.h"
#include "platform/db/SqlTranslator.h"
#include "tests/platform/db/DbTestSupport.h"

namespace {

// Deepest bracket nesting of an SQL text (quotes ignored: none in these tests).
int tiefe(const QString& sql)
{
    // The depth goes up at "(" and down at ")", and the highest value reached is kept: "((a) OR
    // (b))" gives 2, a text without brackets 0.
    int d = 0;
    int most = 0;
    for (QChar c : sql) {
        d += c == u'(' ? 1 : c == u')' ? -1 : 0;
        most = std::max(most, d);
    }
    return most;
}

// Catalog that answers every table name with the same four-column table, so Translate() can be
// tested without a database. The reference handed out points into the object, which must outlive
// its use.
class EineTabelle : public db::sql::Catalog {
public:
    EineTabelle()
    {
        m_info.key = m_info.fileName = QStringLiteral("t.db");
        m_info.stem = m_info.table = QStringLiteral("t");
        m_info.schema = QStringLiteral("s");
        for (const char* n : {"Nr", "A", "B", "C"})
            m_info.columns.push_back({QLatin1String(n), db::FieldType::String, 20, QStringLiteral("CHAR(20)"), false});
    }
    const db::sql::TableInfo& ResolveTable(const QString&) override { return m_info; }

private:
    db::sql::TableInfo m_info;
};

} // namespace

// Checks both sides of a long condition: the rows it finds in a real table, and the bracket depth
// of the translated text, which must not grow with the number of terms.
TEST_F(DbTest, LongOrChainsStayFlat)
{
    Seed();
    QStringList terms;
    // Terms 1000 to 1149 match no seeded row, except that i = 148 asks for nr = 5. The only hit
    // among them sits near the end, so a chain cut short would lose it.
    for (int i = 0; i < 150; ++i)
        terms << QStringLiteral("(nr = %1)").arg(i == 148 ? 5 : 1000 + i);
    // The last term finds row 3 by name, which together with row 5 gives the two rows expected
    // below.
    terms << QStringLiteral("(Nachname = \"Adler\")");
    try {
        EXPECT_EQ(Rows(QStringLiteral("SELECT nr FROM krdaten.db WHERE ") + terms.join(QLatin1String(" OR "))
                           + QStringLiteral(" ORDER BY nr"),
                       QStringLiteral("nr")),
                  (QStringList{QStringLiteral("3"), QStringLiteral("5")}));
        // Lines of a query, each further condition after "OR", as the program writes them.
        QStringList lines{QStringLiteral("SELECT nr FROM krdaten.db"), QStringLiteral("WHERE"), terms[0]};
        // There is no space between OR and the bracket, as in "OR(nr = 1001)", so the word has to
        // be recognised without one.
        for (int i = 1; i < terms.size(); ++i)
            lines << QStringLiteral("OR") + terms[i];
        db::Query q;
        OpenQuery(q, lines, false);
        EXPECT_EQ(q.RecordCount(), 2);
    } catch (const db::DbError& e) {
        ADD_FAILURE() << e.text().toStdString();
    }

    EineTabelle katalog;
    QStringList ands;
    for (int i = 0; i < 150; ++i)
        ands << QStringLiteral("(A = 'x' OR B = 'y') AND Nr <> '%1'").arg(i);
    // The 151st term is left out because it names Nachname, a column this catalog does not have.
    const QString oder = terms.mid(0, 150).join(QLatin1String(" OR "));
    // Bracketing the terms pair by pair would nest about 150 levels deep. The small fixed limit
    // fails as soon as depth follows length.
    EXPECT_LE(tiefe(db::sql::Translate(QStringLiteral("SELECT * FROM t WHERE ") + oder, katalog, {}).select.where), 4);
    const QString und = ands.join(QLatin1String(" AND "));
    EXPECT_LE(tiefe(db::sql::Translate(QStringLiteral("SELECT * FROM t WHERE ") + und, katalog, {}).select.where), 6);
    const std::vector<db::sql::ResultColumn> nr{{QStringLiteral("Nr"), {}, QStringLiteral("Nr"), QStringLiteral("Nr")}};
    // Filters are translated against the columns of a result instead of a table, so the same chain
    // is checked on that way too.
    EXPECT_LE(tiefe(db::sql::TranslateFilter(oder, nr, false, false)), 6);
}

// A LIKE over several columns with one pattern becomes one call per row;
// its answer must be the OR of the single terms, NULL (unknown) included.
TEST_F(DbTest, LikeOverManyColumnsMatchesTheSingleTerms)
{
    Seed();
    EineTabelle katalog;
    // Two terms compare in upper case and one as typed, yet all three share the parameter and the
    // escape character, so a single call must cover them.
    const QString gefaltet = db::sql::Translate(
                                 QStringLiteral("SELECT * FROM t WHERE (UPPER(A) LIKE UPPER(:p) ESCAPE '\\') OR "
                                                "(UPPER(B) LIKE UPPER(:p) ESCAPE '\\') OR (C LIKE :p ESCAPE '\\')"),
                                 katalog, {})
                                 .select.where;
    EXPECT_EQ(gefaltet.count(QStringLiteral("mv_like_any")), 1) << gefaltet.toStdString();

    const char* const spalten[] = {"Nachname", "Vorname", "Ort", "Bemerk"};
    // Includes an empty pattern, a bare %, escaped wildcards, ß against SS, and a pattern that
    // ends in the escape character.
    const char* const muster[] = {"%mei%", "%ER%", "m%r", "%ß%", "%SS%", "_%", "%\\_1", "%\\%%", "K_ln", "%",
                                  "",      "%in",  "B%",  "%ü%", "%R%\\", "a%n%a", "%e%e%", "%RÜCK%", "Hans"};
    for (const bool gross : {true, false}) {
        for (const char* m : muster) {
            SCOPED_TRACE(std::string(m) + (gross ? " upper" : " as typed"));
            const QVariantMap p{{QStringLiteral("p"), QString::fromUtf8(m)}};
            QStringList bedingungen;
            // Rows that at least one single term finds: the expected answer of the OR.
            std::set<QString> vereint;
            // Rows for which every single NOT term holds: the expected answer of NOT over the
            // whole OR.
            std::set<QString> keines;
            bool erste = true;
            for (const char* s : spalten) {
                const QString b = gross ? QStringLiteral("(UPPER(%1) LIKE UPPER(:p) ESCAPE \"\\\")").arg(QLatin1String(s))
                                        : QStringLiteral("(%1 LIKE :p ESCAPE \"\\\")").arg(QLatin1String(s));
                bedingungen << b;
                const QStringList treffer = Rows(QStringLiteral("SELECT nr FROM krdaten.db WHERE ") + b, QStringLiteral("nr"), p);
                vereint.insert(treffer.begin(), treffer.end());
                // NOT of an unknown result is unknown too, so a row whose column is NULL can be
                // missing from both lists. Asking for both keeps "unknown" apart from "no match".
                const QStringList nicht = Rows(QStringLiteral("SELECT nr FROM krdaten.db WHERE NOT ") + b, QStringLiteral("nr"), p);
                // The first column fills the set and each later one removes the rows it does not
                // confirm. Starting from an empty set would leave it empty.
                if (erste)
                    keines.insert(nicht.begin(), nicht.end());
                else
                    for (auto it = keines.begin(); it != keines.end();)
                        it = nicht.contains(*it) ? std::next(it) : keines.erase(it);
                erste = false;
            }
            const QString alleOder = bedingungen.join(QLatin1String(" OR "));
            const QStringList alle = Rows(QStringLiteral("SELECT nr FROM krdaten.db WHERE ") + alleOder, QStringLiteral("nr"), p);
            // Compared as sets, since the statements have no ORDER BY and several columns can find
            // the same row.
            EXPECT_EQ(std::set<QString>(alle.begin(), alle.end()), vereint);
            const QStringList ohne = Rows(QStringLiteral("SELECT nr FROM krdaten.db WHERE NOT (%1)").arg(alleOder), QStringLiteral("nr"), p);
            // If the combined call answered "no match" where a single term is unknown, extra rows
            // would appear here, while the check above would still pass.
            EXPECT_EQ(std::set<QString>(ohne.begin(), ohne.end()), keines);
        }
    }
}
