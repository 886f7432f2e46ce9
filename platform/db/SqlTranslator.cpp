/*
 * Turns the SQL that callers write into SQLite's SQL, and filter expressions into conditions over
 * a query's result columns. Translate runs the tokenizer and the Parser, which build a tree of
 * Expr and SelectAst nodes; an Emitter then resolves names through the Catalog, writes the SQL and
 * notes tables and parameter types in the Statement. For a select over one table the Emitter also
 * derives a narrowing, a condition implied by the written one that an index can answer, and sets
 * it in front. The SelectPlan it leaves behind later assembles the statements for keys, single
 * rows, pages or the full result. FilterTranslator reuses the tokenizer, the pattern helpers and
 * the same idea of narrowing for filters. Parameter values are read during translation, so the SQL
 * written fits the values it was given.
 */
#include "platform/db/SqlTranslator.h"

#include <QScopeGuard>
#include <QSet>

#include <algorithm>
#include <memory>
#include <optional>
#include <set>
#include <utility>

#include "platform/db/DbError.h"
#include "platform/db/SqlFunctions.h"

namespace db::sql {

int TableInfo::FindColumn(const QString& name) const
{
    // Case folding keeps the length (one code unit for one), so names of
    // another length never match: most columns are passed over without
    // the case-insensitive comparison.
    for (size_t i = 0; i < columns.size(); ++i)
        if (columns[i].name.size() == name.size() && columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    // The callers here test for a negative result before they use it as an index into columns.
    return -1;
}

// Puts the name in double quotes and doubles those inside it, so that a quote in a name cannot end
// the identifier early: a"b becomes "a""b".
QString QuoteIdent(const QString& name)
{
    // One allocation: called for every column a statement names.
    QString q;
    q.reserve(name.size() + 2);
    q += u'"';
    for (QChar c : name) {
        q += c;
        if (c == u'"')
            q += c;
    }
    q += u'"';
    return q;
}

QString LiteralSql(const Value& value)
{
    // The branch is chosen by the C++ type the value holds. The last one takes the remaining
    // alternative, raw bytes, and writes them as a hex literal such as X'0aff'.
    return std::visit(
        [](const auto& x) -> QString {
            using T = std::decay_t<decltype(x)>;
            // NULL is written for the empty alternative. Further down a double gets 17 significant
            // digits, which is enough for it to read back as the same value.
            if constexpr (std::is_same_v<T, std::monostate>)
                return QStringLiteral("NULL");
            else if constexpr (std::is_same_v<T, qint64>)
                return QString::number(x);
            else if constexpr (std::is_same_v<T, double>)
                return QString::number(x, 'g', 17);
            else if constexpr (std::is_same_v<T, QString>) {
                QString s = x;
                // A quote inside the text is doubled: it's becomes 'it''s'.
                s.replace(u'\'', QLatin1String("''"));
                return u'\'' + s + u'\'';
            } else
                return QStringLiteral("X'") + QString::fromLatin1(x.toHex()) + u'\'';
        },
        value.v);
}

// Makes a text safe to stand in a LIKE pattern whose escape character is the backslash, so the
// LIKE has to say ESCAPE '\'. With starIsWildcard, 50%_a* becomes 50\%\_a%; without it the star
// stays a star and matches itself.
QString EscapeLike(const QString& text, bool starIsWildcard)
{
    QString out;
    out.reserve(text.size() + 4);
    for (QChar c : text) {
        if (c == u'\\' || c == u'%' || c == u'_')
            out += u'\\';
        if (starIsWildcard && c == u'*')
            out += u'%';
        else
            out += c;
    }
    return out;
}

namespace {

// ---------------------------------------------------------------- lexer

struct Token {
    // Quoted is "...", String is '...' and Bracket is [...]; they are kept apart because the
    // grammar gives them different meanings. For these three, text holds the content without its
    // delimiters, while pos and end cover the source with them, so a message can quote the token
    // as it was written.
    enum T { End, Ident, Quoted, Bracket, String, Number, Param, Op } t = End;
    QString text;
    int pos = 0;
    int end = 0;
};

// Cuts the whole text s into tokens, dropping white space and comments. The statement is there for
// error messages alone. The list ends with an End token, which lets the parser look at the current
// token without testing for the end of the list.
std::vector<Token> tokenize(const QString& s, const QString& statement)
{
    std::vector<Token> out;
    const int n = static_cast<int>(s.size());
    int i = 0;
    // Positions are counted from 0 inside and reported from 1. The lambda throws, so the code
    // behind each call can rely on the checked condition.
    auto fail = [&](int at, const QString& what) {
        throw DbError(DbError::Kind::Sql, QStringLiteral("%1 an Position %2.").arg(what, QString::number(at + 1)), statement);
    };
    auto identStart = [](QChar c) { return c.isLetter() || c == u'_'; };
    // Digits and $ may continue a name but not begin one. Letters are those of Unicode, so umlauts
    // need no quoting.
    auto identPart = [](QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; };
    while (i < n) {
        const QChar c = s[i];
        if (c.isSpace()) {
            ++i;
            continue;
        }
        // A comment runs up to the line break, which the next round skips as white space. Without
        // a line break it runs to the end of the text.
        if (c == u'-' && i + 1 < n && s[i + 1] == u'-') {
            while (i < n && s[i] != u'\n')
                ++i;
            continue;
        }
        if (c == u'/' && i + 1 < n && s[i + 1] == u'*') {
            const int e = static_cast<int>(s.indexOf(QLatin1String("*/"), i + 2));
            if (e < 0)
                fail(i, QStringLiteral("Kommentar ohne Ende"));
            i = e + 2;
            continue;
        }
        Token t;
        t.pos = i;
        if (identStart(c)) {
            int j = i + 1;
            while (j < n && identPart(s[j]))
                ++j;
            t.t = Token::Ident;
            t.text = s.mid(i, j - i);
            i = j;
        } else if (c.isDigit() || (c == u'.' && i + 1 < n && s[i + 1].isDigit())) {
            // A number may start with its point: for .5 the first loop takes no digit and the
            // point branch takes the rest.
            int j = i;
            while (j < n && s[j].isDigit())
                ++j;
            // The point belongs to the number when a digit follows. In "1." the point stays behind
            // as an operator of its own.
            if (j < n && s[j] == u'.' && j + 1 < n && s[j + 1].isDigit()) {
                ++j;
                while (j < n && s[j].isDigit())
                    ++j;
            }
            if (j < n && (s[j] == u'e' || s[j] == u'E')) {
                // The exponent is taken when at least one digit stands behind the letter and an
                // optional sign; j moves only then. "2e3" is one number, while "2em" gives the
                // number 2 and the name em.
                int k = j + 1;
                if (k < n && (s[k] == u'+' || s[k] == u'-'))
                    ++k;
                if (k < n && s[k].isDigit()) {
                    j = k;
                    while (j < n && s[j].isDigit())
                        ++j;
                }
            }
            t.t = Token::Number;
            t.text = s.mid(i, j - i);
            i = j;
        } else if (c == u'\'' || c == u'"') {
            QString v;
            int j = i + 1;
            while (true) {
                if (j >= n)
                    fail(i, QStringLiteral("Zeichenkette ohne Ende"));
                if (s[j] == c) {
                    // A doubled delimiter stands for one of it in the value and does not end the
                    // text: 'a''b' gives a'b. The same holds for double quotes.
                    if (j + 1 < n && s[j + 1] == c) {
                        v += c;
                        j += 2;
                        continue;
                    }
                    break;
                }
                v += s[j++];
            }
            t.t = c == u'\'' ? Token::String : Token::Quoted;
            t.text = v;
            i = j + 1;
        } else if (c == u'[') {
            // The first closing bracket ends the name. There is no way to write one inside it, but
            // spaces and reserved words are fine: [Order].
            const int e = static_cast<int>(s.indexOf(u']', i + 1));
            if (e < 0)
                fail(i, QStringLiteral("Feldname ohne ]"));
            t.t = Token::Bracket;
            t.text = s.mid(i + 1, e - i - 1);
            i = e + 1;
        } else if (c == u':' && i + 1 < n && identStart(s[i + 1])) {
            int j = i + 2;
            while (j < n && identPart(s[j]))
                ++j;
            t.t = Token::Param;
            // Parameter names are lower-cased here, so :Nr and :nr are one parameter. The Emitter
            // looks up values under this lower-case name and notes types under it too.
            t.text = s.mid(i + 1, j - i - 1).toLower();
            i = j;
        } else {
            // Operators of two characters are tried first; otherwise "<=" would come out as "<"
            // and "=".
            static const char* const two[] = {"||", "<>", "!=", "<=", ">="};
            t.t = Token::Op;
            for (const char* op : two) {
                if (i + 1 < n && s[i] == QLatin1Char(op[0]) && s[i + 1] == QLatin1Char(op[1])) {
                    t.text = QLatin1String(op);
                    break;
                }
            }
            if (t.text.isEmpty()) {
                // Only these single characters are operators. Anything else stops the translation
                // with its position instead of reaching SQLite.
                if (!QStringLiteral("=<>()+,-*/%.;").contains(c))
                    fail(i, QStringLiteral("Unbekanntes Zeichen '%1'").arg(c));
                t.text = c;
            }
            i += static_cast<int>(t.text.size());
        }
        t.end = i;
        out.push_back(std::move(t));
    }
    // The End token sits at the length of the text, so an error at the end gets the position just
    // behind the last character.
    Token end;
    end.pos = end.end = n;
    out.push_back(end);
    return out;
}


// ---------------------------------------------------------------- indexes

namespace {

// A switch for the whole process, read while a select or a filter is translated. A SelectPlan
// keeps a copy in indexesUsed, so turning the switch later does not change how an existing plan
// builds its SQL.
bool g_indexesUsed = true;

// Only the name looked for is lower-cased, so the lists in TableInfo have to hold their names in
// lower case. A name there with a capital would not be found, and its index would stay unused.
bool listed(const std::vector<QString>& list, const QString& column)
{
    return std::find(list.begin(), list.end(), column.toLower()) != list.end();
}

// The literal runs of a LIKE pattern between its wildcards, and the run
// before the first wildcard (what every match begins with).
struct LikeParts {
    QStringList pieces;
    QString prefix;
};

LikeParts likeParts(const QString& pattern, QChar escape)
{
    LikeParts parts;
    QString run;
    bool wildcardSeen = false;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        QChar c = pattern[i];
        bool literal = false;
        // The character behind an escape is literal, wildcard or not. An escape at the very end of
        // the pattern has nothing to protect and is treated like any other character.
        if (!escape.isNull() && c == escape && i + 1 < pattern.size()) {
            c = pattern[++i];
            literal = true;
        }
        // upper() keeps ÿ in a text of Latin-1 letters only and makes it
        // Ÿ in any other: an index must not rely on either.
        const bool unsure = c == QChar(0x00FF) || c == QChar(0x0178);
        // A ÿ cuts the run just as a wildcard does, even when it is escaped. For a lookup that
        // narrows this costs precision but no rows: the shorter runs still occur in each text that
        // matches.
        if ((!literal && (c == u'%' || c == u'_')) || unsure) {
            if (!wildcardSeen)
                parts.prefix = run;
            wildcardSeen = true;
            if (!run.isEmpty())
                parts.pieces << run;
            run.clear();
            continue;
        }
        run += c;
    }
    if (!run.isEmpty())
        parts.pieces << run;
    // Without any wildcard the whole pattern is the prefix.
    if (!wildcardSeen)
        parts.prefix = run;
    return parts;
}

// Counts characters, not UTF-16 units: a character outside the basic plane takes two QChars but is
// one character to the trigram index.
int codePoints(const QString& s) { return static_cast<int>(s.toUcs4().size()); }

// The text index as the outer loop of a keys query.
const QString kLookupAlias = QStringLiteral("\"mv_lookup\"");

// A trigram query for the rows whose text holds every literal run of the
// pattern (in upper case); empty when no run has three characters, which
// the trigram index cannot look up.
QString trigramQuery(const QString& pattern, QChar escape)
{
    // For %haus%weg_7% the pieces are haus, weg and 7, and the query becomes "HAUS" AND "WEG".
    // Leaving out the 7 finds more rows than the pattern matches, which is fine because the exact
    // condition is checked as well.
    QStringList phrases;
    for (const QString& piece : likeParts(pattern, escape).pieces) {
        const QString upper = GermanUpper(piece);
        // The length is taken after upper-casing, since ß grows to SS: aß has two characters but
        // can be looked up as ASS.
        if (codePoints(upper) < 3)
            continue;
        QString quoted = upper;
        // Inside a phrase of a full-text query a double quote is written twice. LiteralSql later
        // adds the quoting of the SQL literal around the whole query.
        quoted.replace(u'"', QLatin1String("\"\""));
        phrases << u'"' + quoted + u'"';
    }
    return phrases.join(QLatin1String(" AND "));
}

// Every text that begins with prefix, and no other, lies in this range
// of the binary order (no UTF-8 text holds the byte F5). Written so that
// SQLite takes both ends as bounds of an index range.
QString prefixRange(const QString& expr, const QString& prefix)
{
    // In SQL || binds tighter than <, so the upper bound is the prefix with the byte F5 appended.
    // For the prefix AB the range holds AB, ABC and ABZ, but not AC.
    return QStringLiteral("(%1 >= %2 AND %1 < %2 || CAST(X'F5' AS TEXT))").arg(expr, LiteralSql(Value::Text(prefix)));
}

} // namespace


// ---------------------------------------------------------------- syntax tree

struct SelectAst;

// One node type serves all expressions; k says which of the fields count. The node owns its
// operands and its sub-select, so dropping the root frees the whole tree. Plain pointers to nodes,
// as in the Emitter, are good while the tree lives.
struct Expr {
    enum class K {
        Null, Str, Num, Bool, Param, Col, Unary, Binary, Between, In, InSelect, Like, IsNull, Func,
        CountStar, Cast, Case, SubSelect, Exists, Extract, Substring, Trim,
    };
    K k = K::Null;
    QString text; // Str/Num value, Param name, Col name, operator, function name, cast type, extract part, trim spec
    QString qual; // Col qualifier
    bool flag = false; // NOT for Between/In/Like/IsNull, DISTINCT for aggregates, CASE with operand
    bool hasElse = false;
    // The operands in an order that depends on k. Between: value, low, high. In: value, then the
    // list. Like: value, pattern and an optional escape. Trim: text, then the optional characters.
    // Case: the operand when flag is set, then pairs of WHEN and THEN, then the ELSE when hasElse
    // is set. Parser and Emitter both count on this order.
    std::vector<std::unique_ptr<Expr>> a;
    std::unique_ptr<SelectAst> sel;
    int pos = 0;
    int end = 0;
};
using ExprPtr = std::unique_ptr<Expr>;

// Whether a condition only bounds the row key from below ("nr >= 1", the
// address list's condition on every row): SQLite would read it as a range
// of the table itself, every page of it, where any index holds the keys.
bool onlyRowKeyFloor(const Expr& e, const TableInfo& table)
{
    // "nr >= 1" and the mirrored "1 <= nr" count as a floor. An AND counts when both of its sides
    // do, so "nr >= 1 AND nr <= 9" does not: its second side is a bound from above.
    if (e.k != Expr::K::Binary || e.a.size() != 2 || !e.a[0] || !e.a[1])
        return false;
    if (e.text == u"AND")
        return onlyRowKeyFloor(*e.a[0], table) && onlyRowKeyFloor(*e.a[1], table);
    // The column of type AutoInc is taken for the row key. The qualifier is not looked at, which
    // is enough because the caller asks for selects over a single table.
    const auto key = [&](const Expr& x) {
        const int c = x.k == Expr::K::Col ? table.FindColumn(x.text) : -1;
        return c >= 0 && table.columns[static_cast<size_t>(c)].type == FieldType::AutoInc;
    };
    // The value of a parameter does not matter here: whatever it is, the condition stays a floor.
    const auto constant = [](const Expr& x) { return x.k == Expr::K::Num || x.k == Expr::K::Param; };
    if ((e.text == u">=" || e.text == u">") && key(*e.a[0]) && constant(*e.a[1]))
        return true;
    return (e.text == u"<=" || e.text == u"<") && constant(*e.a[0]) && key(*e.a[1]);
}

// Whether a condition reads no column but the table's row key (the
// address list's "nr >= 1"): an index walk checks it on the index alone.
bool readsOnlyRowKey(const Expr& e, const TableInfo& table)
{
    using K = Expr::K;
    // The kinds that pass are those whose result depends on their operands alone, and the loop
    // below checks the operands. All others, LIKE, functions and sub-selects among them, answer
    // false, which merely gives up the shortcut.
    switch (e.k) {
    case K::Null: case K::Str: case K::Num: case K::Bool: case K::Param:
        break;
    case K::Col: {
        const int c = table.FindColumn(e.text);
        if (c < 0 || table.columns[static_cast<size_t>(c)].type != FieldType::AutoInc)
            return false;
        break;
    }
    case K::Unary: case K::Binary: case K::Between: case K::In: case K::IsNull:
        break;
    default:
        return false;
    }
    if (e.sel)
        return false;
    for (const ExprPtr& x : e.a)
        if (x && !readsOnlyRowKey(*x, table))
            return false;
    return true;
}

// Either a star, with starQual when it was written t.*, or an expression. pos and end mark the
// item in the source, because an item with no alias that is no column is named by its own text.
struct SelectItem {
    ExprPtr expr;
    QString alias;
    bool star = false;
    QString starQual;
    int pos = 0;
    int end = 0;
};

// Either tableName or sub is set. The on condition is kept apart from the join word, since it can
// be written only when all sources of the clause have their aliases.
struct Source {
    QString tableName;
    QString alias;
    std::unique_ptr<SelectAst> sub;
    QString join; // "" for the first or a comma, else "JOIN", "LEFT JOIN", ...
    ExprPtr on;
};

struct OrderTerm {
    ExprPtr expr;
    bool desc = false;
};

struct SelectAst {
    bool distinct = false;
    std::vector<SelectItem> items;
    std::vector<Source> from;
    ExprPtr where;
    std::vector<ExprPtr> groupBy;
    ExprPtr having;
    std::vector<OrderTerm> orderBy;
};

// Words that cannot be an alias without AS, a bare table name or a bare column. Without this list
// "FROM a WHERE ..." would read WHERE as the alias of a. In brackets such a word can still name a
// column.
const QSet<QString>& reservedWords()
{
    static const QSet<QString> words = {
        QStringLiteral("SELECT"), QStringLiteral("FROM"),   QStringLiteral("WHERE"),   QStringLiteral("GROUP"),
        QStringLiteral("ORDER"),  QStringLiteral("HAVING"), QStringLiteral("BY"),      QStringLiteral("AND"),
        QStringLiteral("OR"),     QStringLiteral("NOT"),    QStringLiteral("INNER"),   QStringLiteral("LEFT"),
        QStringLiteral("RIGHT"),  QStringLiteral("FULL"),   QStringLiteral("OUTER"),   QStringLiteral("JOIN"),
        QStringLiteral("ON"),     QStringLiteral("SET"),    QStringLiteral("UNION"),   QStringLiteral("CROSS"),
        QStringLiteral("VALUES"), QStringLiteral("AS"),     QStringLiteral("LIKE"),    QStringLiteral("IN"),
        QStringLiteral("IS"),     QStringLiteral("BETWEEN"), QStringLiteral("ASC"),    QStringLiteral("DESC"),
        QStringLiteral("LIMIT"),  QStringLiteral("NATURAL"), QStringLiteral("INTERSECT"), QStringLiteral("EXCEPT"),
    };
    return words;
}

// ---------------------------------------------------------------- parser

class Parser {
public:
    // The whole text is cut into tokens first, so an unclosed text or comment is reported before
    // any grammar error. After that the position moves forward only, one token at a time;
    // decisions that need more are made by looking ahead with peek.
    Parser(const QString& text, const QString& statement) : m_src(text), m_stmt(statement), m_t(tokenize(text, statement)) {}

    const Token& cur() const { return m_t[m_i]; }
    // Looking ahead past the end yields the End token, so callers may ask for two tokens further
    // on without checking the length.
    const Token& peek(int k = 1) const { return m_t[std::min(m_i + k, m_t.size() - 1)]; }
    bool atEnd() const { return cur().t == Token::End; }
    // Stays on the End token, which keeps cur() valid however often it is called.
    void next() { if (!atEnd()) ++m_i; }

    // Only a bare word can be a keyword: "select" in quotes or [select] in brackets is not one.
    // The comparison ignores case.
    bool isKw(const char* kw, int k = 0) const
    {
        const Token& t = peek(k);
        return t.t == Token::Ident && t.text.compare(QLatin1String(kw), Qt::CaseInsensitive) == 0;
    }
    // The accept functions step over the token only on a match and otherwise leave the position
    // alone. The expect functions below turn a mismatch into an error at the current token.
    bool acceptKw(const char* kw)
    {
        if (!isKw(kw))
            return false;
        next();
        return true;
    }
    void expectKw(const char* kw)
    {
        if (!acceptKw(kw))
            fail(QStringLiteral("%1 erwartet").arg(QLatin1String(kw)));
    }
    bool isOp(const char* op, int k = 0) const
    {
        const Token& t = peek(k);
        return t.t == Token::Op && t.text == QLatin1String(op);
    }
    bool acceptOp(const char* op)
    {
        if (!isOp(op))
            return false;
        next();
        return true;
    }
    void expectOp(const char* op)
    {
        if (!acceptOp(op))
            fail(QStringLiteral("'%1' erwartet").arg(QLatin1String(op)));
    }
    [[noreturn]] void fail(const QString& what) const
    {
        // The message quotes the token where parsing stopped, cut from the source with its quotes,
        // and gives its position counted from 1.
        const Token& t = cur();
        const QString near = t.t == Token::End ? QStringLiteral("Ende der Anweisung")
                                               : QStringLiteral("'%1'").arg(m_src.mid(t.pos, t.end - t.pos));
        throw DbError(DbError::Kind::Sql,
                      QStringLiteral("Fehler in der SQL-Anweisung bei %1 (Position %2): %3.")
                          .arg(near, QString::number(t.pos + 1), what),
                      m_stmt);
    }
    void expectEnd()
    {
        // One closing semicolon is allowed. Anything behind it is an error, so a text holds a
        // single statement.
        acceptOp(";");
        if (!atEnd())
            fail(QStringLiteral("Ende der Anweisung erwartet"));
    }
    const QString& source() const { return m_src; }
    // The end of the token just passed, 0 at the start. Nodes and select items take their own end
    // from it once their last token is consumed.
    int prevEnd() const { return m_i > 0 ? m_t[m_i - 1].end : 0; }

    // A table name in a table position: "KRDaten.DB", 'x.db', krdaten.db, krdaten.
    QString tableName()
    {
        // The reference stays good across next(), because the token list does not change once the
        // parser is built.
        const Token& t = cur();
        if (t.t == Token::Quoted || t.t == Token::String || t.t == Token::Bracket) {
            QString name = t.text;
            next();
            return name;
        }
        if (t.t != Token::Ident || reservedWords().contains(t.text.toUpper()))
            fail(QStringLiteral("Tabellenname erwartet"));
        QString name = t.text;
        next();
        // The extension is joined when name, point and extension stand without a gap: the word
        // behind the point must begin exactly one character after the name ends. So krdaten.db
        // becomes one name and "krdaten . db" does not.
        if (isOp(".") && peek().t == Token::Ident && peek().pos == prevEnd() + 1) {
            next();
            name += u'.' + cur().text;
            next();
        }
        return name;
    }

    QString aliasAfterTable()
    {
        if (acceptKw("AS")) {
            const Token& t = cur();
            if (t.t != Token::Ident && t.t != Token::Quoted)
                fail(QStringLiteral("Aliasname erwartet"));
            QString a = t.text;
            next();
            return a;
        }
        // Without AS only a bare word that is not reserved is an alias. That is how the parser
        // tells "FROM a b" from "FROM a ORDER BY ...".
        if (cur().t == Token::Ident && !reservedWords().contains(cur().text.toUpper())) {
            QString a = cur().text;
            next();
            return a;
        }
        return {};
    }

    // Reads one select with its clauses in their fixed order and stops at the first token that
    // fits none. The caller decides what may follow: the end of the statement, or a closing
    // bracket for a sub-select, which comes through here as well.
    std::unique_ptr<SelectAst> select()
    {
        auto s = std::make_unique<SelectAst>();
        expectKw("SELECT");
        if (acceptKw("DISTINCT"))
            s->distinct = true;
        else
            acceptKw("ALL");
        do {
            SelectItem item;
            item.pos = cur().pos;
            if (isOp("*")) {
                next();
                item.star = true;
            } else if ((cur().t == Token::Ident || cur().t == Token::Quoted) && isOp(".", 1) && isOp("*", 2)) {
                item.star = true;
                // Read before the three tokens of "t.*" are passed, since cur() moves with them.
                item.starQual = cur().text;
                next();
                next();
                next();
            } else {
                item.expr = expr();
                if (acceptKw("AS")) {
                    // Behind AS a text in single quotes is accepted as the name too. Without AS
                    // only a bare word counts, because a quoted text there could not be told from
                    // a mistake.
                    if (cur().t != Token::Ident && cur().t != Token::Quoted && cur().t != Token::String)
                        fail(QStringLiteral("Aliasname erwartet"));
                    item.alias = cur().text;
                    next();
                } else if (cur().t == Token::Ident && !reservedWords().contains(cur().text.toUpper())) {
                    item.alias = cur().text;
                    next();
                }
            }
            item.end = prevEnd();
            s->items.push_back(std::move(item));
        } while (acceptOp(","));
        if (acceptKw("FROM")) {
            bool first = true;
            while (true) {
                Source src;
                if (!first) {
                    if (acceptOp(",")) {
                        src.join = QStringLiteral(",");
                    } else {
                        // INNER and a plain JOIN give the same text, as do LEFT and LEFT OUTER.
                        // For the plain form the word is only looked at here, so that the
                        // expectKw("JOIN") further down can consume it for every form alike.
                        QString j;
                        if (acceptKw("INNER")) {
                            j = QStringLiteral("JOIN");
                        } else if (acceptKw("LEFT")) {
                            acceptKw("OUTER");
                            j = QStringLiteral("LEFT JOIN");
                        } else if (acceptKw("CROSS")) {
                            j = QStringLiteral("CROSS JOIN");
                        } else if (isKw("RIGHT") || isKw("FULL")) {
                            // Refused by name; the words are reserved, so they would otherwise
                            // show up as a puzzling error at the end of the statement.
                            fail(QStringLiteral("RIGHT und FULL JOIN werden nicht unterstützt"));
                        } else if (isKw("JOIN")) {
                            j = QStringLiteral("JOIN");
                        } else {
                            // No comma and no join word: the FROM clause ends and the token is
                            // left for the next clause.
                            break;
                        }
                        expectKw("JOIN");
                        src.join = j;
                    }
                }
                if (isOp("(") && isKw("SELECT", 1)) {
                    next();
                    src.sub = select();
                    expectOp(")");
                } else {
                    src.tableName = tableName();
                }
                src.alias = aliasAfterTable();
                // A comma and CROSS JOIN take no condition; the other joins must have one.
                if (!src.join.isEmpty() && src.join != u"," && src.join != u"CROSS JOIN") {
                    expectKw("ON");
                    src.on = expr();
                }
                s->from.push_back(std::move(src));
                first = false;
            }
        }
        if (acceptKw("WHERE"))
            s->where = expr();
        if (acceptKw("GROUP")) {
            expectKw("BY");
            do
                s->groupBy.push_back(expr());
            while (acceptOp(","));
        }
        if (acceptKw("HAVING"))
            s->having = expr();
        // Reported here, where the words can be named, and not as unexpected text behind the
        // statement.
        if (isKw("UNION") || isKw("INTERSECT") || isKw("EXCEPT"))
            fail(QStringLiteral("UNION wird nicht unterstützt"));
        if (acceptKw("ORDER")) {
            expectKw("BY");
            do {
                OrderTerm term;
                term.expr = expr();
                // DESCENDING and ASCENDING are accepted as longer spellings. Without any word the
                // order is ascending.
                if (acceptKw("DESC") || acceptKw("DESCENDING"))
                    term.desc = true;
                else
                    acceptKw("ASC") || acceptKw("ASCENDING");
                s->orderBy.push_back(std::move(term));
            } while (acceptOp(","));
        }
        return s;
    }

    // Sets kind and start alone. The end has to be filled in by the caller once the last token of
    // the expression is read.
    ExprPtr make(Expr::K k, int pos)
    {
        auto e = std::make_unique<Expr>();
        e->k = k;
        e->pos = pos;
        return e;
    }

    // The chain of functions below is the order of precedence, weakest first: OR, AND, NOT,
    // comparisons, + and -, then * / %, then ||, then signs, then single values. Each level reads
    // its operands with the next stronger one.
    ExprPtr expr() { return orExpr(); }

    ExprPtr binary(const QString& op, ExprPtr l, ExprPtr r)
    {
        // The node spans from the start of its left operand to the end of its right one.
        auto e = make(Expr::K::Binary, l->pos);
        e->text = op;
        e->end = r->end;
        e->a.push_back(std::move(l));
        e->a.push_back(std::move(r));
        return e;
    }

    ExprPtr orExpr()
    {
        // Chains lean to the left: a OR b OR c becomes (a OR b) OR c. The Emitter flattens them
        // again, so a long search does not turn into deep nesting in the SQL.
        ExprPtr l = andExpr();
        while (acceptKw("OR"))
            l = binary(QStringLiteral("OR"), std::move(l), andExpr());
        return l;
    }
    ExprPtr andExpr()
    {
        ExprPtr l = notExpr();
        while (acceptKw("AND"))
            l = binary(QStringLiteral("AND"), std::move(l), notExpr());
        return l;
    }
    ExprPtr notExpr()
    {
        // NOT EXISTS is left to primary, which keeps the NOT as a flag of the Exists node.
        // Otherwise NOT covers a whole comparison: NOT a = 1 is NOT (a = 1).
        if (isKw("NOT") && !isKw("EXISTS", 1)) {
            const int pos = cur().pos;
            next();
            auto e = make(Expr::K::Unary, pos);
            e->text = QStringLiteral("NOT");
            e->a.push_back(notExpr());
            e->end = e->a[0]->end;
            return e;
        }
        return comparison();
    }
    ExprPtr comparison()
    {
        // Comparisons of equal rank are applied from left to right by the loop: in "a = b IS NULL"
        // the result of a = b is tested for NULL.
        ExprPtr l = additive();
        while (true) {
            if (cur().t == Token::Op
                && (cur().text == u"=" || cur().text == u"<>" || cur().text == u"!=" || cur().text == u"<"
                    || cur().text == u">" || cur().text == u"<=" || cur().text == u">=")) {
                // != is folded into <> here, so that code working on the tree has one spelling to
                // test.
                QString op = cur().text == u"!=" ? QStringLiteral("<>") : cur().text;
                next();
                l = binary(op, std::move(l), additive());
                continue;
            }
            bool neg = false;
            // The NOT is taken only when the word behind it shows that it belongs to the operator;
            // it becomes the flag of the node.
            if (isKw("NOT") && (isKw("BETWEEN", 1) || isKw("IN", 1) || isKw("LIKE", 1))) {
                next();
                neg = true;
            }
            if (acceptKw("BETWEEN")) {
                auto e = make(Expr::K::Between, l->pos);
                e->flag = neg;
                e->a.push_back(std::move(l));
                // The bounds are read one level above the comparisons, where AND means nothing. A
                // full expression would swallow the AND that separates low and high.
                e->a.push_back(additive());
                expectKw("AND");
                e->a.push_back(additive());
                e->end = e->a[2]->end;
                l = std::move(e);
                continue;
            }
            if (acceptKw("IN")) {
                expectOp("(");
                // "IN (SELECT ..." becomes a node of its own kind with the query in sel. A plain
                // list goes into the operands behind the tested value, and at least one entry is
                // required.
                if (isKw("SELECT")) {
                    auto e = make(Expr::K::InSelect, l->pos);
                    e->flag = neg;
                    e->a.push_back(std::move(l));
                    e->sel = select();
                    expectOp(")");
                    e->end = prevEnd();
                    l = std::move(e);
                    continue;
                }
                auto e = make(Expr::K::In, l->pos);
                e->flag = neg;
                e->a.push_back(std::move(l));
                do
                    e->a.push_back(expr());
                while (acceptOp(","));
                expectOp(")");
                e->end = prevEnd();
                l = std::move(e);
                continue;
            }
            if (acceptKw("LIKE")) {
                auto e = make(Expr::K::Like, l->pos);
                e->flag = neg;
                e->a.push_back(std::move(l));
                e->a.push_back(additive());
                if (acceptKw("ESCAPE"))
                    e->a.push_back(additive());
                e->end = prevEnd();
                l = std::move(e);
                continue;
            }
            if (neg)
                fail(QStringLiteral("BETWEEN, IN oder LIKE erwartet"));
            if (acceptKw("IS")) {
                auto e = make(Expr::K::IsNull, l->pos);
                // The flag records IS NOT NULL. Only NULL may follow IS; there is no comparison of
                // two values with it.
                e->flag = acceptKw("NOT");
                expectKw("NULL");
                e->a.push_back(std::move(l));
                e->end = prevEnd();
                l = std::move(e);
                continue;
            }
            return l;
        }
    }
    ExprPtr additive()
    {
        ExprPtr l = multiplicative();
        while (isOp("+") || isOp("-")) {
            QString op = cur().text;
            next();
            l = binary(op, std::move(l), multiplicative());
        }
        return l;
    }
    ExprPtr multiplicative()
    {
        ExprPtr l = concat();
        while (isOp("*") || isOp("/") || isOp("%")) {
            QString op = cur().text;
            next();
            l = binary(op, std::move(l), concat());
        }
        return l;
    }
    // Joining texts binds tighter than arithmetic, as in SQLite: a + b || c is a + (b || c).
    ExprPtr concat()
    {
        ExprPtr l = unary();
        while (acceptOp("||"))
            l = binary(QStringLiteral("||"), std::move(l), unary());
        return l;
    }
    ExprPtr unary()
    {
        // A sign applies to the next signed value, so signs can be repeated. It binds tighter than
        // ||.
        if (isOp("-") || isOp("+")) {
            const int pos = cur().pos;
            QString op = cur().text;
            next();
            auto e = make(Expr::K::Unary, pos);
            e->text = op;
            e->a.push_back(unary());
            e->end = e->a[0]->end;
            return e;
        }
        return primary();
    }

    ExprPtr primary()
    {
        // A copy, so its text can still be used after the position has moved on.
        const Token t = cur();
        const int pos = t.pos;
        // Closes a node: its end is the end of the last token consumed, so this has to run after
        // all of them are.
        auto done = [&](ExprPtr e) {
            e->end = prevEnd();
            return e;
        };
        switch (t.t) {
        case Token::String:
        case Token::Quoted: {
            // "x" followed by a dot qualifies a column: "krdaten.db".Name, krdaten."Nr".
            if (t.t == Token::Quoted && isOp(".", 1) && (peek(2).t == Token::Ident || peek(2).t == Token::Quoted)) {
                next();
                next();
                auto e = make(Expr::K::Col, pos);
                e->qual = t.text;
                e->text = cur().text;
                next();
                return done(std::move(e));
            }
            // Without a point behind it, a text in double quotes is a value just like one in
            // single quotes. A bare column name with a space in it has to be written in brackets.
            next();
            auto e = make(Expr::K::Str, pos);
            e->text = t.text;
            return done(std::move(e));
        }
        case Token::Bracket: {
            next();
            auto e = make(Expr::K::Col, pos);
            e->text = t.text;
            return done(std::move(e));
        }
        case Token::Number: {
            next();
            auto e = make(Expr::K::Num, pos);
            e->text = t.text;
            return done(std::move(e));
        }
        case Token::Param: {
            next();
            auto e = make(Expr::K::Param, pos);
            e->text = t.text;
            return done(std::move(e));
        }
        case Token::Op:
            if (t.text == u"(") {
                // A bracket opens either a sub-select used as a value or a grouped expression.
                next();
                if (isKw("SELECT")) {
                    auto e = make(Expr::K::SubSelect, pos);
                    e->sel = select();
                    expectOp(")");
                    return done(std::move(e));
                }
                ExprPtr inner = expr();
                expectOp(")");
                // No node is made for the brackets. The shape of the tree already holds the
                // grouping and the Emitter brackets operations itself. The inner node just takes
                // over the outer positions, so messages point at the bracket.
                inner->pos = pos;
                inner->end = prevEnd();
                return inner;
            }
            fail(QStringLiteral("Ausdruck erwartet"));
        case Token::End:
            fail(QStringLiteral("Ausdruck erwartet"));
        case Token::Ident:
            break;
        }
        // Compared and passed on in upper case. The function names tested in functionCall,
        // isAggregate and emitFunction rely on that.
        const QString word = t.text.toUpper();
        if (word == u"NULL") {
            next();
            return done(make(Expr::K::Null, pos));
        }
        if (word == u"TRUE" || word == u"FALSE") {
            next();
            auto e = make(Expr::K::Bool, pos);
            e->text = word;
            return done(std::move(e));
        }
        if (word == u"EXISTS" || (word == u"NOT" && isKw("EXISTS", 1))) {
            const bool neg = word == u"NOT";
            if (neg)
                next();
            // Steps over EXISTS itself; a leading NOT has been passed above.
            next();
            expectOp("(");
            auto e = make(Expr::K::Exists, pos);
            e->flag = neg;
            e->sel = select();
            expectOp(")");
            return done(std::move(e));
        }
        if (word == u"CASE") {
            next();
            auto e = make(Expr::K::Case, pos);
            // With a value directly behind CASE the WHEN parts are compared with it, and flag
            // records that the first operand is this value. Without it the WHEN parts are
            // conditions.
            if (!isKw("WHEN")) {
                e->flag = true;
                e->a.push_back(expr());
            }
            while (acceptKw("WHEN")) {
                e->a.push_back(expr());
                expectKw("THEN");
                e->a.push_back(expr());
            }
            if (acceptKw("ELSE")) {
                e->hasElse = true;
                e->a.push_back(expr());
            }
            expectKw("END");
            return done(std::move(e));
        }
        if (reservedWords().contains(word))
            fail(QStringLiteral("Ausdruck erwartet"));
        next();
        // A word directly followed by a bracket is a function, whatever its name; whether the
        // function exists is decided when the SQL is written.
        if (isOp("(")) {
            next();
            return done(functionCall(word, pos));
        }
        auto e = make(Expr::K::Col, pos);
        e->text = t.text;
        if (isOp(".") && (peek().t == Token::Ident || peek().t == Token::Quoted)) {
            next();
            // krdaten.db.Name: the qualifier is a file name
            if (cur().text.compare(QLatin1String("db"), Qt::CaseInsensitive) == 0 && isOp(".", 1)) {
                next();
                next();
            }
            // The qualifier is the word before the point even when ".db" was skipped:
            // krdaten.db.Name gives the qualifier krdaten and the column Name. Without a second
            // point, krdaten.db is the column db of krdaten.
            e->qual = t.text;
            e->text = cur().text;
            next();
        }
        return done(std::move(e));
    }

    // Entered behind the opening bracket and left behind the closing one. The special forms have
    // their own grammar inside the brackets; the rest is a list of arguments. The name has to come
    // in upper case.
    ExprPtr functionCall(const QString& name, int pos)
    {
        if (name == u"CAST") {
            auto e = make(Expr::K::Cast, pos);
            e->a.push_back(expr());
            expectKw("AS");
            const int start = cur().pos;
            // The type is taken as raw text up to the bracket that closes the CAST. Counting the
            // depth keeps the inner bracket of a type such as DECIMAL(10,2) from ending it.
            int depth = 0;
            while (!atEnd() && !(depth == 0 && isOp(")"))) {
                if (isOp("("))
                    ++depth;
                if (isOp(")"))
                    --depth;
                next();
            }
            e->text = m_src.mid(start, cur().pos - start).trimmed();
            expectOp(")");
            return e;
        }
        if (name == u"EXTRACT") {
            auto e = make(Expr::K::Extract, pos);
            if (cur().t != Token::Ident)
                fail(QStringLiteral("YEAR, MONTH, DAY, HOUR, MINUTE oder SECOND erwartet"));
            // The part is stored as it is; the Emitter knows which parts exist and refuses the
            // others.
            e->text = cur().text.toUpper();
            next();
            expectKw("FROM");
            e->a.push_back(expr());
            expectOp(")");
            return e;
        }
        if (name == u"SUBSTRING") {
            auto e = make(Expr::K::Substring, pos);
            e->a.push_back(expr());
            // Both spellings give the same operands: SUBSTRING(x FROM 2 FOR 3) and SUBSTRING(x, 2,
            // 3) become x, 2, 3.
            if (acceptKw("FROM")) {
                e->a.push_back(expr());
                if (acceptKw("FOR"))
                    e->a.push_back(expr());
            } else {
                while (acceptOp(","))
                    e->a.push_back(expr());
            }
            expectOp(")");
            return e;
        }
        if (name == u"TRIM") {
            auto e = make(Expr::K::Trim, pos);
            e->text = QStringLiteral("BOTH");
            if (isKw("LEADING") || isKw("TRAILING") || isKw("BOTH")) {
                e->text = cur().text.toUpper();
                next();
            }
            // In TRIM(LEADING '0' FROM x) the characters come before the text, in TRIM(x, '0')
            // behind it. The operands are put in one order, text first, which is the order
            // SQLite's trim functions take. The characters may be missing in either form.
            ExprPtr first;
            if (!isKw("FROM"))
                first = expr();
            if (acceptKw("FROM")) {
                e->a.push_back(expr());
                if (first)
                    e->a.push_back(std::move(first));
            } else if (first) {
                e->a.push_back(std::move(first));
                if (acceptOp(","))
                    e->a.push_back(expr());
            } else {
                fail(QStringLiteral("Ausdruck erwartet"));
            }
            expectOp(")");
            return e;
        }
        // The star is no expression, so COUNT(*) needs a kind of its own.
        if (name == u"COUNT" && isOp("*")) {
            next();
            expectOp(")");
            return make(Expr::K::CountStar, pos);
        }
        auto e = make(Expr::K::Func, pos);
        e->text = name;
        // Meant for aggregates such as COUNT(DISTINCT x); the flag is written back in front of the
        // arguments.
        if (acceptKw("DISTINCT"))
            e->flag = true;
        if (!isOp(")")) {
            do
                e->a.push_back(expr());
            while (acceptOp(","));
        }
        expectOp(")");
        return e;
    }

private:
    QString m_src;
    QString m_stmt;
    std::vector<Token> m_t;
    size_t m_i = 0;
};

// ---------------------------------------------------------------- emitter

bool isAggregate(const QString& fn)
{
    return fn == u"COUNT" || fn == u"SUM" || fn == u"MIN" || fn == u"MAX" || fn == u"AVG";
}

// Looks through the operands but not into a sub-select, whose aggregates work on its own rows and
// do not make the outer select an aggregate.
bool containsAggregate(const Expr& e)
{
    if (e.k == Expr::K::CountStar || (e.k == Expr::K::Func && isAggregate(e.text)))
        return true;
    for (const auto& c : e.a)
        if (c && containsAggregate(*c))
            return true;
    return false;
}

// Unknown counts as text: such a column is sorted by the German key, and a filter on it compares
// it as text.
bool isTextType(FieldType t) { return t == FieldType::String || t == FieldType::Memo || t == FieldType::Unknown; }

// One entry of a FROM clause. Columns come from info for a table and from subColumns for a
// sub-select. The SQL uses the generated alias; userAlias is what the statement may write as a
// qualifier.
struct ScopeSource {
    const TableInfo* info = nullptr; // nullptr for a sub-select source
    QString alias;                   // emitted alias
    QString userAlias;
    std::vector<ResultColumn> subColumns; // of a sub-select source
};

// The names visible at one level of a statement. outer leads to the select around it, which is how
// a sub-select can use the columns of its surroundings.
struct Scope {
    std::vector<ScopeSource> sources;
    const Scope* outer = nullptr;
    // Result items for ORDER BY (alias and position).
    const std::vector<ResultColumn>* items = nullptr;
    const std::vector<QString>* itemAliases = nullptr;
};

// A resolved column with its finished SQL, such as "t0"."Name". The source pointer leads into the
// scope's vector and is good only while that vector neither grows nor dies.
struct ColumnRef {
    QString sql;
    FieldDef def;
    const ScopeSource* source = nullptr;
};

// Writes the SQL for one statement. Besides returning text, its methods fill the Statement with
// the tables and parameters met on the way, so an expression that is not run through gen or typed
// leaves its parameters unrecorded.
class Emitter {
public:
    Emitter(Catalog& catalog, Statement& st, const QVariantMap& params, const QString& statement)
        : m_catalog(catalog), m_st(st), m_params(params), m_stmt(statement)
    {
    }

    [[noreturn]] void fail(const QString& what, int pos = -1) const
    {
        QString msg = what;
        if (pos >= 0)
            msg += QStringLiteral(" (Position %1)").arg(pos + 1);
        throw DbError(DbError::Kind::Sql, QStringLiteral("Fehler in der SQL-Anweisung: %1.").arg(msg), m_stmt);
    }

    // Looks the table up and notes it once in the Statement, however often it is named. Entries
    // are compared by address and kept as pointers, so the Catalog's TableInfo objects must stay
    // where they are while the Statement is used.
    const TableInfo& table(const QString& name)
    {
        const TableInfo& info = m_catalog.ResolveTable(name);
        for (const TableInfo* t : m_st.tables)
            if (t == &info)
                return info;
        m_st.tables.push_back(&info);
        return info;
    }

    // One counter serves the whole statement, sub-selects included, so t0, t1 and so on cannot
    // clash between levels.
    QString newAlias() { return QStringLiteral("t%1").arg(m_aliasCount++); }

    static bool qualifierMatches(const ScopeSource& s, const QString& q)
    {
        // A given alias replaces the table name: after "FROM krdaten k" only k qualifies. Without
        // an alias both the stem and the table name do, with or without ".db".
        if (!s.userAlias.isEmpty())
            return s.userAlias.compare(q, Qt::CaseInsensitive) == 0;
        if (!s.info)
            return false;
        QString bare = q;
        if (bare.endsWith(QLatin1String(".db"), Qt::CaseInsensitive))
            bare.chop(3);
        return s.info->stem.compare(bare, Qt::CaseInsensitive) == 0
            || s.info->table.compare(bare, Qt::CaseInsensitive) == 0;
    }

    std::optional<ColumnRef> resolve(const Expr& e, const Scope& scope) const
    {
        // Searches from the inner select outwards and stops at the first level that knows the
        // name, so an inner column hides an outer one of the same name. Two hits on the same level
        // are an error, because either could be meant.
        for (const Scope* sc = &scope; sc; sc = sc->outer) {
            std::optional<ColumnRef> found;
            for (const ScopeSource& s : sc->sources) {
                if (!e.qual.isEmpty() && !qualifierMatches(s, e.qual))
                    continue;
                if (s.info) {
                    const int c = s.info->FindColumn(e.text);
                    if (c < 0)
                        continue;
                    if (found)
                        fail(QStringLiteral("Feldname '%1' ist mehrdeutig").arg(e.text), e.pos);
                    ColumnRef r;
                    r.def = s.info->columns[c];
                    r.sql = QuoteIdent(s.alias) + u'.' + QuoteIdent(r.def.name);
                    r.source = &s;
                    found = r;
                } else {
                    for (const ResultColumn& rc : s.subColumns) {
                        if (rc.name.compare(e.text, Qt::CaseInsensitive) != 0)
                            continue;
                        if (found)
                            fail(QStringLiteral("Feldname '%1' ist mehrdeutig").arg(e.text), e.pos);
                        ColumnRef r;
                        r.def = rc.def;
                        // Towards the outside a column of a sub-select goes by its result name,
                        // not by the name it has in the table.
                        r.def.name = rc.name;
                        r.sql = QuoteIdent(s.alias) + u'.' + QuoteIdent(rc.name);
                        r.source = &s;
                        found = r;
                        break;
                    }
                }
            }
            if (found)
                return found;
        }
        // Not an error by itself: the callers decide what an unknown name means.
        return std::nullopt;
    }

    // Type of an expression, as far as the engine can tell.
    FieldDef typeOf(const Expr& e, const Scope& scope) const
    {
        FieldDef d;
        switch (e.k) {
        case Expr::K::Col:
            if (auto r = resolve(e, scope))
                return r->def;
            return d;
        case Expr::K::Str:
            d.type = FieldType::String;
            return d;
        case Expr::K::Num:
            // A point or an exponent makes a number Float: 1.0 and 1e3, but not 1000.
            d.type = e.text.contains(u'.') || e.text.contains(u'e', Qt::CaseInsensitive) ? FieldType::Float
                                                                                         : FieldType::Integer;
            return d;
        case Expr::K::Bool:
        case Expr::K::Between:
        case Expr::K::In:
        case Expr::K::InSelect:
        case Expr::K::Like:
        case Expr::K::IsNull:
        case Expr::K::Exists:
            d.type = FieldType::Boolean;
            return d;
        case Expr::K::CountStar:
        case Expr::K::Extract:
            d.type = FieldType::Integer;
            return d;
        case Expr::K::Substring:
        case Expr::K::Trim:
            d.type = FieldType::String;
            return d;
        case Expr::K::Cast:
            d.type = TypeFromDeclared(e.text, &d.size);
            return d;
        case Expr::K::Case:
            // The type of a CASE is that of its first THEN. In "CASE x WHEN 1 THEN 'a'" the
            // operands are x, 1 and 'a', so it sits at index 2; without the x it sits at index 1.
            return e.a.size() > (e.flag ? 2u : 1u) ? typeOf(*e.a[e.flag ? 2 : 1], scope) : d;
        case Expr::K::Unary:
            if (e.text == u"NOT") {
                d.type = FieldType::Boolean;
                return d;
            }
            return typeOf(*e.a[0], scope);
        case Expr::K::Binary: {
            const QString& op = e.text;
            if (op == u"||") {
                d.type = FieldType::String;
                return d;
            }
            if (op == u"+" || op == u"-" || op == u"*" || op == u"/" || op == u"%") {
                const FieldDef l = typeOf(*e.a[0], scope);
                const FieldDef r = typeOf(*e.a[1], scope);
                // A division is reported as Float even between whole numbers. An operand of
                // unknown type makes the whole result unknown, whatever the other one is.
                d.type = (l.type == FieldType::Float || r.type == FieldType::Float || op == u"/") ? FieldType::Float
                                                                                                 : FieldType::Integer;
                if (l.type == FieldType::Unknown || r.type == FieldType::Unknown)
                    d.type = FieldType::Unknown;
                return d;
            }
            d.type = FieldType::Boolean;
            return d;
        }
        case Expr::K::Func: {
            const QString& f = e.text;
            if (f == u"UPPER" || f == u"LOWER" || f == u"LTRIM" || f == u"RTRIM" || f == u"SUBSTR") {
                d.type = FieldType::String;
                return d;
            }
            if (f == u"COUNT" || f == u"LENGTH" || f == u"CHAR_LENGTH") {
                d.type = FieldType::Integer;
                return d;
            }
            if (f == u"AVG") {
                d.type = FieldType::Float;
                return d;
            }
            if ((f == u"MIN" || f == u"MAX" || f == u"SUM" || f == u"COALESCE" || f == u"IFNULL" || f == u"NULLIF"
                 || f == u"ABS" || f == u"ROUND")
                && !e.a.empty()) {
                // The result has the type of the first argument but is not that column. Name and
                // key mark are dropped and AutoInc becomes Integer, so that max(Nr) is not taken
                // for the row key of the table.
                FieldDef t = typeOf(*e.a[0], scope);
                t.name.clear();
                t.primaryKey = false;
                if (t.type == FieldType::AutoInc)
                    t.type = FieldType::Integer;
                return t;
            }
            return d;
        }
        default:
            return d;
        }
    }

    bool isEmptyText(const Expr& e) const
    {
        // For a parameter the value given to the translation decides. A comparison with an empty
        // one is written differently, so the SQL has to be translated again when such a value
        // changes.
        if (e.k == Expr::K::Str)
            return e.text.isEmpty();
        if (e.k == Expr::K::Param) {
            const QVariant v = m_params.value(e.text);
            return v.isValid() && !v.isNull() && v.metaType().id() == QMetaType::QString && v.toString().isEmpty();
        }
        return false;
    }

    void noteParam(const QString& name, const FieldDef& def)
    {
        // The first known type of a parameter stays. An unknown one is replaced when the parameter
        // later meets a typed column, so the order of its uses in the statement does not lose the
        // type.
        auto it = m_st.params.find(name);
        if (it == m_st.params.end() || it->second.type == FieldType::Unknown)
            m_st.params[name] = def;
    }

    // A literal or parameter compared with (or assigned to) a column of a known type.
    QString typed(const Expr& e, const FieldDef& def, bool assignment, const Scope& scope)
    {
        // Turns a literal into the form the column stores, and hands a parameter the column's
        // definition so that its value can be converted on binding. The size of the column counts
        // for assignments only. Any other expression is written as it is.
        if (e.k == Expr::K::Str) {
            if (def.type == FieldType::Unknown)
                return LiteralSql(Value::Text(e.text));
            auto v = StoredFromText(def.type, assignment ? def.size : 0, e.text);
            if (!v)
                fail(QStringLiteral("'%1' ist kein gültiger Wert für das Feld '%2'").arg(e.text, def.name), e.pos);
            // Compared with NULL no row would pass and none would fail. The empty text keeps the
            // comparison one with a definite result for filled fields.
            if (!assignment && v->isNull())
                return QStringLiteral("''");
            return LiteralSql(*v);
        }
        if (e.k == Expr::K::Param) {
            // The Statement gets a copy without the size, since a value that is merely compared
            // must not carry the column's length limit.
            FieldDef d = def;
            if (!assignment)
                d.size = 0;
            noteParam(e.text, d);
            return u':' + e.text;
        }
        return gen(e, scope);
    }

    static bool typedColumn(FieldType t) { return t != FieldType::Unknown; }

    QString emitCompare(const QString& op, const Expr& l, const Expr& r, const Scope& scope)
    {
        // An empty field may be stored as NULL, as the nullif in assign does, so a comparison with
        // the empty text has to treat both alike. Name = '' becomes (coalesce("t0"."Name", '') =
        // ''), and <> is its exact opposite.
        if (op == u"=" || op == u"<>") {
            const bool le = isEmptyText(l);
            const bool re = isEmptyText(r);
            if (le || re) {
                const Expr& other = le ? r : l;
                if (other.k == Expr::K::Param)
                    noteParam(other.text, FieldDef());
                // Two empty texts need no SQL comparison; the result is known here.
                if (le && re)
                    return op == u"=" ? QStringLiteral("1") : QStringLiteral("0");
                return QStringLiteral("(coalesce(%1, '') %2 '')").arg(gen(other, scope), op);
            }
        }
        // Only a plain column gives its type to the other side. A literal next to a computed value
        // is written as it stands.
        const FieldDef lt = l.k == Expr::K::Col ? typeOf(l, scope) : FieldDef();
        const FieldDef rt = r.k == Expr::K::Col ? typeOf(r, scope) : FieldDef();
        QString ls;
        QString rs;
        // The literal or parameter may stand on either side; it is converted to the type of the
        // column on the other one. The order in the SQL stays as written.
        if (typedColumn(lt.type) && (r.k == Expr::K::Str || r.k == Expr::K::Param)) {
            ls = gen(l, scope);
            rs = typed(r, lt, false, scope);
        } else if (typedColumn(rt.type) && (l.k == Expr::K::Str || l.k == Expr::K::Param)) {
            ls = typed(l, rt, false, scope);
            rs = gen(r, scope);
        } else {
            ls = gen(l, scope);
            rs = gen(r, scope);
        }
        return u'(' + ls + u' ' + op + u' ' + rs + u')';
    }

    QString emitList(const std::vector<ExprPtr>& list, size_t from, const Scope& scope)
    {
        QStringList parts;
        for (size_t i = from; i < list.size(); ++i)
            parts << gen(*list[i], scope);
        return parts.join(QLatin1String(", "));
    }

    QString gen(const Expr& e, const Scope& scope)
    {
        // Writes an expression by recursion. Operations come out in brackets of their own, so a
        // caller can put the text anywhere without thinking about precedence.
        switch (e.k) {
        case Expr::K::Null:
            return QStringLiteral("NULL");
        case Expr::K::Str:
            return LiteralSql(Value::Text(e.text));
        case Expr::K::Num:
            return e.text;
        case Expr::K::Bool:
            return e.text == u"TRUE" ? QStringLiteral("1") : QStringLiteral("0");
        case Expr::K::Param:
            noteParam(e.text, FieldDef());
            return u':' + e.text;
        case Expr::K::Col: {
            if (auto r = resolve(e, scope))
                return r->sql;
            // An unqualified name no scope knows is passed on quoted, as it may be the alias of a
            // result column. With a qualifier it can only be a column of a source, so that case is
            // an error here.
            if (e.qual.isEmpty())
                return QuoteIdent(e.text);
            fail(QStringLiteral("Feld '%1.%2' unbekannt").arg(e.qual, e.text), e.pos);
        }
        case Expr::K::Unary:
            if (e.text == u"NOT")
                return QStringLiteral("(NOT %1)").arg(gen(*e.a[0], scope));
            // The brackets matter for repeated signs: - -1 becomes (-(-1)), where two bare minus
            // signs would start a comment.
            return QStringLiteral("(%1%2)").arg(e.text, gen(*e.a[0], scope));
        case Expr::K::Binary: {
            const QString& op = e.text;
            if (op == u"=" || op == u"<>" || op == u"<" || op == u">" || op == u"<=" || op == u">=")
                return emitCompare(op, *e.a[0], *e.a[1], scope);
            if (op == u"||") {
                // An empty part leaves the rest standing.
                return QStringLiteral("(ifnull(%1, '') || ifnull(%2, ''))").arg(gen(*e.a[0], scope), gen(*e.a[1], scope));
            }
            if (op == u"OR" || op == u"AND")
                return logicChain(e, scope);
            // All parts go into a single arg call. Chained calls would look for placeholders in
            // the text already inserted, and a literal holding %2 would be replaced.
            return QStringLiteral("(%1 %2 %3)").arg(gen(*e.a[0], scope), op, gen(*e.a[1], scope));
        }
        case Expr::K::Between: {
            // When the tested value is a typed column, both bounds are converted to its type, just
            // as in a comparison.
            const FieldDef t = e.a[0]->k == Expr::K::Col ? typeOf(*e.a[0], scope) : FieldDef();
            auto bound = [&](const Expr& b) {
                return typedColumn(t.type) ? typed(b, t, false, scope) : gen(b, scope);
            };
            return QStringLiteral("(%1 %2BETWEEN %3 AND %4)")
                .arg(gen(*e.a[0], scope), e.flag ? QStringLiteral("NOT ") : QString(), bound(*e.a[1]), bound(*e.a[2]));
        }
        case Expr::K::In: {
            // Each entry of the list is converted to the column's type on its own.
            const FieldDef t = e.a[0]->k == Expr::K::Col ? typeOf(*e.a[0], scope) : FieldDef();
            QStringList parts;
            for (size_t i = 1; i < e.a.size(); ++i)
                parts << (typedColumn(t.type) ? typed(*e.a[i], t, false, scope) : gen(*e.a[i], scope));
            return QStringLiteral("(%1 %2IN (%3))")
                .arg(gen(*e.a[0], scope), e.flag ? QStringLiteral("NOT ") : QString(), parts.join(QLatin1String(", ")));
        }
        case Expr::K::InSelect:
            return QStringLiteral("(%1 %2IN (%3))")
                .arg(gen(*e.a[0], scope), e.flag ? QStringLiteral("NOT ") : QString(), subSelect(*e.sel, scope));
        case Expr::K::Like: {
            // The pattern stays a text whatever the column's type, since something like 12% is no
            // value of a number or date column.
            QString s = QStringLiteral("(%1 %2LIKE %3")
                            .arg(gen(*e.a[0], scope), e.flag ? QStringLiteral("NOT ") : QString(), gen(*e.a[1], scope));
            if (e.a.size() > 2)
                s += QStringLiteral(" ESCAPE ") + gen(*e.a[2], scope);
            return s + u')';
        }
        case Expr::K::IsNull:
            return QStringLiteral("(%1 IS %2NULL)").arg(gen(*e.a[0], scope), e.flag ? QStringLiteral("NOT ") : QString());
        case Expr::K::Func:
            return emitFunction(e, scope);
        case Expr::K::CountStar:
            return QStringLiteral("count(*)");
        case Expr::K::Cast: {
            // The declared type is reduced to one of SQLite's storage types. Booleans become
            // INTEGER, and the types without a case of their own, texts among them, become TEXT.
            const FieldType t = TypeFromDeclared(e.text);
            QString target;
            switch (t) {
            case FieldType::Integer:
            case FieldType::SmallInt:
            case FieldType::AutoInc:
            case FieldType::Boolean:
                target = QStringLiteral("INTEGER");
                break;
            case FieldType::Float:
                target = QStringLiteral("REAL");
                break;
            case FieldType::Blob:
                target = QStringLiteral("BLOB");
                break;
            case FieldType::Unknown:
                fail(QStringLiteral("Unbekannter Typ '%1' in CAST").arg(e.text), e.pos);
            default:
                target = QStringLiteral("TEXT");
                break;
            }
            return QStringLiteral("CAST(%1 AS %2)").arg(gen(*e.a[0], scope), target);
        }
        case Expr::K::Case: {
            QString s = QStringLiteral("(CASE");
            size_t i = 0;
            if (e.flag)
                s += u' ' + gen(*e.a[i++], scope);
            // The ELSE is kept out of the pairs. For "CASE x WHEN 1 THEN 'a' ELSE 'b'" there are
            // four operands and pairsEnd is 3: i starts at 1 behind x, writes the pair 1 and 'a',
            // and stops at 3.
            const size_t pairsEnd = e.hasElse ? e.a.size() - 1 : e.a.size();
            for (; i + 1 < pairsEnd; i += 2)
                s += QStringLiteral(" WHEN %1 THEN %2").arg(gen(*e.a[i], scope), gen(*e.a[i + 1], scope));
            if (e.hasElse)
                s += QStringLiteral(" ELSE ") + gen(*e.a.back(), scope);
            return s + QStringLiteral(" END)");
        }
        case Expr::K::SubSelect:
            return u'(' + subSelect(*e.sel, scope) + u')';
        case Expr::K::Exists:
            return QStringLiteral("(%1EXISTS (%2))").arg(e.flag ? QStringLiteral("NOT ") : QString(), subSelect(*e.sel, scope));
        case Expr::K::Extract: {
            static const std::map<QString, QString> parts = {
                {QStringLiteral("YEAR"), QStringLiteral("%Y")},   {QStringLiteral("MONTH"), QStringLiteral("%m")},
                {QStringLiteral("DAY"), QStringLiteral("%d")},    {QStringLiteral("HOUR"), QStringLiteral("%H")},
                {QStringLiteral("MINUTE"), QStringLiteral("%M")}, {QStringLiteral("SECOND"), QStringLiteral("%S")},
            };
            auto it = parts.find(e.text);
            if (it == parts.end())
                fail(QStringLiteral("EXTRACT(%1) wird nicht unterstützt").arg(e.text), e.pos);
            // strftime gives text with leading zeros; the CAST makes July 7 and not '07', so it
            // compares with numbers.
            return QStringLiteral("CAST(strftime('%1', %2) AS INTEGER)").arg(it->second, gen(*e.a[0], scope));
        }
        case Expr::K::Substring:
            if (e.a.size() < 2)
                fail(QStringLiteral("SUBSTRING braucht eine Startposition"), e.pos);
            return QStringLiteral("substr(%1)").arg(emitList(e.a, 0, scope));
        case Expr::K::Trim: {
            // BOTH, which the parser sets when nothing is written, ends up as plain trim.
            const QString fn = e.text == u"LEADING" ? QStringLiteral("ltrim")
                                                    : (e.text == u"TRAILING" ? QStringLiteral("rtrim") : QStringLiteral("trim"));
            return QStringLiteral("%1(%2)").arg(fn, emitList(e.a, 0, scope));
        }
        }
        fail(QStringLiteral("Unbekannter Ausdruck"), e.pos);
    }

    // A chain of ORs (or of ANDs) as one flat list in one pair of brackets:
    // SQLite's parser takes only about a hundred nested brackets.
    QString logicChain(const Expr& e, const Scope& scope)
    {
        std::vector<const Expr*> terms;
        // Walks the tree with its own stack. The right side is pushed first, so the left one is
        // taken next and the terms keep their written order: (a OR b) OR c gives a, b, c. A chain
        // of the other operator is one term here and gets its own brackets.
        std::vector<const Expr*> open{&e};
        while (!open.empty()) {
            const Expr* t = open.back();
            open.pop_back();
            if (t->k == Expr::K::Binary && t->text == e.text) {
                open.push_back(t->a[1].get());
                open.push_back(t->a[0].get());
            } else {
                terms.push_back(t);
            }
        }
        QStringList parts;
        // Only the terms of an OR can be folded. The last argument is true when this very node is
        // the whole WHERE condition; it compares addresses, so it works while the rows of a lookup
        // are being written and is false otherwise.
        if (e.text == u"OR")
            parts = orTerms(terms, scope, &e == m_foundWhere);
        else
            for (const Expr* t : terms)
                parts << gen(*t, scope);
        return u'(' + parts.join(u' ' + e.text + u' ') + u')';
    }

    // Terms "v LIKE p [ESCAPE e]" and "UPPER(v) LIKE UPPER(p) [ESCAPE e]"
    // of an OR that share p, e and the case: one mv_like_any call, which
    // prepares p once per statement and checks every v of a row in one call
    // (a search over many columns is several times faster so). The other
    // terms come first: SQLite stops at the first true term, and a row
    // that a range of an index found (the star signs of the full-text
    // search) then passes on the index's values without its row being read.
    // top: the terms are those of the statement's whole condition.
    QStringList orTerms(const std::vector<const Expr*>& terms, const Scope& scope, bool top = false)
    {
        struct Group {
            QString head; // pattern, escape, case flag
            QStringList values;
            std::vector<const Expr*> columns; // the values' expressions
            QString single; // the term as written, for a group of one
            const Expr* pattern = nullptr;
            QChar escape;
            bool upper = false;
        };
        std::vector<Group> groups;
        QStringList parts;
        for (const Expr* t : terms) {
            const Expr* value = nullptr;
            const Expr* pattern = nullptr;
            bool upper = false;
            // A term that cannot be folded goes straight into the result, which puts it in front
            // of the groups added at the end.
            if (!foldableLike(*t, value, pattern, upper)) {
                parts << gen(*t, scope);
                continue;
            }
            const QString head = QStringLiteral("%1, %2, %3")
                                     .arg(gen(*pattern, scope),
                                          t->a.size() > 2 ? gen(*t->a[2], scope) : QStringLiteral("''"),
                                          upper ? QStringLiteral("1") : QStringLiteral("0"));
            // The SQL of pattern, escape and case flag is the key of a group: terms with the same
            // text there can share a call. UPPER(Name) LIKE UPPER(:p) and UPPER(Ort) LIKE
            // UPPER(:p) land in one group with two values.
            auto g = std::find_if(groups.begin(), groups.end(), [&](const Group& x) { return x.head == head; });
            if (g == groups.end()) {
                // The first term is also kept as written, since a group that stays alone is better
                // off as a plain LIKE.
                groups.push_back({head, {}, {}, gen(*t, scope), pattern,
                                  t->a.size() > 2 ? t->a[2]->text.at(0) : QChar(), upper});
                g = groups.end() - 1;
            }
            g->values << gen(*value, scope);
            g->columns.push_back(value);
        }
        // SQLite's limit of function arguments is 127 at the least.
        constexpr int kValuesPerCall = 100;
        for (const Group& g : groups) {
            if (g.values.size() == 1) {
                parts << g.single;
                continue;
            }
            // The checks are joined from cheap to dear: the note of the lookup, the one hinted
            // column, then all values. SQLite stops at the first true one. The last step alone
            // decides the result; the other two only save reading.
            QStringList calls;
            if (const QString found = foundTerm(g.pattern, g.escape, g.upper, g.columns, scope, top); !found.isEmpty())
                calls << found;
            if (const QString hint = hintedTerm(g.head, g.columns, scope); !hint.isEmpty())
                calls << hint;
            // More values than one call takes are spread over several: 250 values give calls with
            // 100, 100 and 50.
            for (int i = 0; i < g.values.size(); i += kValuesPerCall)
                calls << QStringLiteral("mv_like_any(%1, %2)")
                             .arg(g.head, g.values.mid(i, kValuesPerCall).join(QLatin1String(", ")));
            parts << calls.join(QLatin1String(" OR "));
        }
        return parts;
    }

    // The group's check on the one column where the text index found the
    // row first, put before the check of all values: "(hinted IS 1) OR
    // all" is "all" (the hinted check is one of its terms, and IS 1 is
    // never NULL), but a row found by the index mostly stops there,
    // without reading every column. Empty without a hinted lookup of
    // the values' table in this statement.
    QString hintedTerm(const QString& head, const std::vector<const Expr*>& values, const Scope& scope)
    {
        if (!m_hintTable)
            return {};
        QString alias;
        std::map<size_t, QString> byIndexColumn;
        hintedColumns(values, scope, alias, &byIndexColumn);
        if (byIndexColumn.empty())
            return {};
        QString cases;
        // Builds "CASE mv_texthint(...) WHEN 0 THEN column WHEN 3 THEN column END". When the hint
        // is missing or names a column outside the group, the CASE is NULL, the check is not 1,
        // and the full check decides. The number is inserted before the SQL, so a % in a name is
        // not taken for a placeholder.
        for (const auto& [index, sql] : byIndexColumn)
            cases += QStringLiteral(" WHEN %1 THEN %2").arg(index).arg(sql);
        return QStringLiteral("(mv_like_any(%1, CASE mv_texthint(%2, %3.rowid)%4 END) IS 1)")
            .arg(head, textHintKey(*m_hintTable), QuoteIdent(alias), cases);
    }

    // The indexes in the text index of the values' columns (empty when a
    // value is no column of the hinted table), and their table alias.
    std::vector<size_t> hintedColumns(const std::vector<const Expr*>& values, const Scope& scope, QString& alias,
                                      std::map<size_t, QString>* sqlOf = nullptr) const
    {
        std::vector<size_t> indexes;
        for (const Expr* v : values) {
            const auto r = v->k == Expr::K::Col ? resolve(*v, scope) : std::nullopt;
            if (!r || !r->source || r->source->info != m_hintTable)
                return {};
            alias = r->source->alias;
            const auto& text = m_hintTable->textColumns;
            // The position in textColumns is the number by which the text index, and so the hint,
            // names the column. A column of the table that the index does not hold is passed over;
            // the full check covers it.
            const auto at = std::find(text.begin(), text.end(), r->def.name.toLower());
            if (at != text.end()) {
                indexes.push_back(static_cast<size_t>(at - text.begin()));
                if (sqlOf)
                    sqlOf->emplace(indexes.back(), r->sql);
            }
        }
        return indexes;
    }

    // Where the lookup of this statement is the one phrase of a group
    // that finds its text anywhere in upper case ("%text%", no other
    // wildcard): a row whose match the lookup noted in one of the group's
    // columns holds the text there, so the group is true for it without
    // reading the row. Only in the condition of the rows the lookup itself
    // gives (m_foundQuery set), whose notes it has just written.
    // Where the group is a term of the whole condition (top), its columns
    // are noted in m_foundTop: a first match in one of them proves the
    // whole condition without the row.
    QString foundTerm(const Expr* pattern, QChar escape, bool upper, const std::vector<const Expr*>& values,
                      const Scope& scope, bool top)
    {
        QString text;
        // The query kept in m_foundQuery has brackets around each phrase, so the comparison
        // succeeds only when this pattern is the single thing looked up. With two different
        // patterns OR'ed, a found row would not say which of them it met.
        if (!m_hintTable || m_foundQuery.isEmpty() || !upper || !pattern || !patternText(*pattern, text)
            || !findsAnywhere(text, escape) || u'(' + trigramQuery(text, escape) + u')' != m_foundQuery)
            return {};
        QString alias;
        const std::vector<size_t> indexes = hintedColumns(values, scope, alias);
        if (indexes.empty())
            return {};
        QStringList in;
        for (size_t i : indexes)
            in << QString::number(i);
        // Without a note for the row the hint is NULL, and so is the IN; the IS 1 turns that into
        // a plain 0.
        const QString term = QStringLiteral("((mv_texthint(%1, %2.rowid) IN (%3)) IS 1)");
        if (top)
            m_foundTop.insert(indexes.begin(), indexes.end());
        return term.arg(textHintKey(*m_hintTable), QuoteIdent(alias), in.join(QLatin1String(", ")));
    }

    // Whether a LIKE pattern is "%text%" with one literal run between
    // wildcards of %, which the trigram index finds as one phrase.
    static bool findsAnywhere(const QString& pattern, QChar escape)
    {
        if (escape == u'%')
            return false;
        // Finds the opening and closing runs of %; at least one is needed at each end. A pattern
        // made of % alone fails, because nothing is left between them.
        qsizetype from = 0;
        qsizetype to = pattern.size();
        while (from < to && pattern[from] == u'%')
            ++from;
        // The last % must not be escaped: count the escapes before it.
        qsizetype end = to;
        while (end > from && pattern[end - 1] == u'%')
            --end;
        if (from == 0 || end == to)
            return false;
        for (qsizetype i = from; i < end; ++i) {
            // Steps over an escaped character. In %ab\% the escape stands right before the last %,
            // which is then a literal, so the pattern ends with text and not with a wildcard.
            if (!escape.isNull() && pattern[i] == escape) {
                if (i + 1 >= end) // escapes the first of the closing %s
                    return false;
                ++i;
                continue;
            }
            if (pattern[i] == u'%' || pattern[i] == u'_')
                return false;
        }
        const LikeParts parts = likeParts(pattern, escape);
        return parts.pieces.size() == 1 && codePoints(GermanUpper(parts.pieces[0])) >= 3;
    }

    static bool foldableLike(const Expr& t, const Expr*& value, const Expr*& pattern, bool& upper)
    {
        // The callers read the escape as the first character of the third operand; that is sound
        // only after this function has returned true, because it insists on a literal of exactly
        // one character.
        if (t.k != Expr::K::Like || t.flag)
            return false;
        // The escape a literal of one character (anything else keeps its error).
        if (t.a.size() > 2 && (t.a[2]->k != Expr::K::Str || t.a[2]->text.size() != 1))
            return false;
        const auto isUpper = [](const Expr& x) {
            return x.k == Expr::K::Func && x.text == u"UPPER" && x.a.size() == 1 && !x.flag;
        };
        // With UPPER on one side only, upper stays false and value or pattern is the function call
        // itself, which the last test refuses. So both sides are folded or neither is.
        upper = isUpper(*t.a[0]) && isUpper(*t.a[1]);
        value = upper ? t.a[0]->a[0].get() : t.a[0].get();
        pattern = upper ? t.a[1]->a[0].get() : t.a[1].get();
        // Patterns that stay the same for the statement, values from columns.
        return value->k == Expr::K::Col && (pattern->k == Expr::K::Param || pattern->k == Expr::K::Str);
    }

    // ---- narrowing through indexes

    // A text lookup that narrows a whole condition: its trigram query, and
    // the column ranges OR'ed with it.
    struct TopLookup {
        QString query;
        bool hints = false;
        QStringList rest;
    };

    // A condition that every row meeting e meets as well and that an index
    // of the table can answer: checked first, it spares the row-by-row
    // check of e for all other rows. Empty when there is none.
    QString narrowing(const Expr& e, const Scope& scope, const TableInfo& table, const QString& alias)
    {
        // Counts how deep the calls are nested, and the guard takes the step back on every way
        // out, early returns and errors included. m_topLookup is set at the outermost level only:
        // a lookup found for a mere part does not stand for the whole condition.
        ++m_narrowDepth;
        const auto depth = qScopeGuard([this] { --m_narrowDepth; });
        const bool outermost = m_narrowDepth == 1;
        if (outermost)
            m_topLookup.reset();
        if (e.k == Expr::K::Binary && (e.text == u"OR" || e.text == u"AND")) {
            std::vector<const Expr*> terms;
            // Flattens the chain into its terms in written order, the same way as logicChain.
            std::vector<const Expr*> open{&e};
            while (!open.empty()) {
                const Expr* t = open.back();
                open.pop_back();
                if (t->k == Expr::K::Binary && t->text == e.text) {
                    open.push_back(t->a[1].get());
                    open.push_back(t->a[0].get());
                } else {
                    terms.push_back(t);
                }
            }
            QStringList parts;
            if (e.text == u"AND") {
                // Any term narrows an AND. A text-index lookup only when no
                // term has a range of a column index: SQLite would take the
                // lookup first, and a short text (".03.") is in many rows.
                QStringList lookups;
                // Terms without a narrowing are simply left out, which lets more rows through but
                // loses none. Lookups in the text index are told from column ranges by the MATCH
                // in their SQL.
                for (const Expr* t : terms)
                    if (const QString n = narrowing(*t, scope, table, alias); !n.isEmpty())
                        (n.contains(QLatin1String(" MATCH ")) ? lookups : parts) << n;
                if (parts.isEmpty())
                    parts = lookups;
                // An AND made of lookups leaves m_topLookup unset, so it stays a condition and is
                // not turned into a join.
                return parts.isEmpty() ? QString() : u'(' + parts.join(QLatin1String(" AND ")) + u')';
            }
            // An OR only when every term does; the text searches of its
            // terms become one lookup in the text index.
            QStringList queries;
            for (const Expr* t : terms) {
                // A beginning looked up in its column's index beats the
                // text index (which finds the text in any column).
                if (const QString range = prefixNarrowing(*t, scope, table); !range.isEmpty()) {
                    parts << range;
                    continue;
                }
                QString query;
                if (textIndexQuery(*t, scope, table, query)) {
                    // The column is in the text index but the pattern is too short to look up.
                    // Rows meeting this term could be anywhere, so the whole OR cannot be
                    // narrowed.
                    if (query.isEmpty())
                        return {};
                    queries << u'(' + query + u')';
                    continue;
                }
                // What is neither a beginning nor a text search may still narrow in another way,
                // such as an indexed comparison or a nested AND.
                const QString n = narrowing(*t, scope, table, alias);
                if (n.isEmpty())
                    return {};
                parts << n;
            }
            // The text index searches all its columns at once, so one pattern over many columns
            // gives the same query each time. A search for haus in ten columns leaves a single
            // ("HAUS").
            queries.removeDuplicates();
            if (!queries.isEmpty()) {
                // Kept in parts as well, so that the plan can build the lookup as a join with the
                // ranges read separately. This has to happen before the lookup is put in front of
                // parts.
                if (outermost)
                    m_topLookup = TopLookup{queries.join(QLatin1String(" OR ")), true, parts};
                parts.prepend(textLookup(table, alias, queries.join(QLatin1String(" OR ")), true));
            }
            return u'(' + parts.join(QLatin1String(" OR ")) + u')';
        }
        if (e.k == Expr::K::Like) {
            if (const QString range = prefixNarrowing(e, scope, table); !range.isEmpty())
                return range;
            QString query;
            if (textIndexQuery(e, scope, table, query) && !query.isEmpty()) {
                // A single LIKE has no group of columns to check, so hints would serve nobody
                // here.
                if (outermost)
                    m_topLookup = TopLookup{query, false, {}};
                return textLookup(table, alias, query);
            }
            return {};
        }
        if (e.k == Expr::K::Binary) {
            const QString& op = e.text;
            // <> is left out, since no range of an index holds its rows.
            if (op != u"=" && op != u"<" && op != u">" && op != u"<=" && op != u">=")
                return {};
            const Expr* col = e.a[0]->k == Expr::K::Col ? e.a[0].get() : e.a[1].get();
            const Expr* other = col == e.a[0].get() ? e.a[1].get() : e.a[0].get();
            QString column;
            // The other side must be known and not empty, and the column needs an index of its own
            // values.
            if (!tableColumn(*col, scope, table, column) || !listed(table.indexed, column) || !constant(*other))
                return {};
            return gen(e, scope); // a comparison an index answers as it stands
        }
        // NOT BETWEEN has no single range and is left out.
        if (e.k == Expr::K::Between && !e.flag) {
            QString column;
            if (!tableColumn(*e.a[0], scope, table, column) || !listed(table.indexed, column) || !constant(*e.a[1])
                || !constant(*e.a[2]))
                return {};
            return gen(e, scope);
        }
        return {};
    }

    // For a LIKE with a fixed beginning on a column with an upper-case
    // index: the range of that index holding every row it can match.
    QString prefixNarrowing(const Expr& e, const Scope& scope, const TableInfo& table)
    {
        const Expr* value = nullptr;
        const Expr* pattern = nullptr;
        bool upper = false;
        QString column;
        QString text;
        if (!foldableLike(e, value, pattern, upper) || !tableColumn(*value, scope, table, column)
            || !listed(table.upperIndexed, column) || !patternText(*pattern, text))
            return {};
        // Safe to read at(0): foldableLike has made sure of one character.
        const QChar escape = e.a.size() > 2 ? e.a[2]->text.at(0) : QChar();
        const QString prefix = likeParts(text, escape).prefix;
        // A text that begins with the prefix (in any case when both sides
        // are upper-cased) has an upper case that begins with the prefix's
        // upper case: upper() works character by character.
        if (prefix.isEmpty())
            return {};
        // The expression has to be written with mvupper, because SQLite uses an index on an
        // expression only when the query holds the same one. For LIKE 'ha%' the range covers all
        // texts whose upper case begins with HA, more than a case-sensitive LIKE matches, so the
        // exact condition still has to follow.
        return prefixRange(QStringLiteral("mvupper(%1)").arg(gen(*value, scope)), GermanUpper(prefix));
    }

    // Whether e searches a column that the text index holds; query is the
    // trigram query for it (empty when its pattern has no three letters in
    // a row to look up).
    bool textIndexQuery(const Expr& e, const Scope& scope, const TableInfo& table, QString& query)
    {
        const Expr* value = nullptr;
        const Expr* pattern = nullptr;
        bool upper = false;
        QString column;
        QString text;
        // False means that the text index has nothing to do with this term. True with an empty
        // query means it holds the column but cannot look the pattern up; the caller for OR treats
        // the two differently.
        if (table.textIndex.isEmpty() || !foldableLike(e, value, pattern, upper)
            || !tableColumn(*value, scope, table, column) || !listed(table.textColumns, column)
            || !patternText(*pattern, text))
            return false;
        // The index holds the upper case: a row whose text holds a run as
        // written holds it in upper case there too.
        query = trigramQuery(text, e.a.size() > 2 ? e.a[2]->text.at(0) : QChar());
        return true;
    }

    // With hints, the lookup notes the column of each row's first match
    // (mv_textcol is always true), which the exact condition reads.
    static QString textLookup(const TableInfo& table, const QString& alias, const QString& query, bool hints = false)
    {
        // In a full-text table the table's own name serves as the column for a search over all
        // columns, which is why the index name stands on both sides of the WHERE.
        const QString index = QuoteIdent(TextIndexName(table.table));
        const QString hint = hints ? QStringLiteral(" AND mv_textcol(%1, %2)").arg(index, textHintKey(table)) : QString();
        return QStringLiteral("(%1.rowid IN (SELECT rowid FROM %2.%3 WHERE %3 MATCH %4%5))")
            .arg(QuoteIdent(alias), QuoteIdent(table.schema), index, LiteralSql(Value::Text(query)), hint);
    }

    // The same lookup as the outer loop of a join: SQLite then reads the
    // rows as the index finds them instead of first building a list of
    // every key it found (a third of the time for a common text).
    static SelectPlan::LookupJoin lookupJoin(const TableInfo& table, const QString& alias, const TopLookup& top)
    {
        const QString index = QuoteIdent(TextIndexName(table.table));
        const QString outer = kLookupAlias;
        const QString column = outer + u'.' + index;
        // The parts are kept separately because KeysSql puts them together in two ways: where
        // holds the match, the note and the join condition in one, while match and on are used
        // singly when the note moves into a CASE.
        SelectPlan::LookupJoin j;
        j.from = QStringLiteral("%1.%2 AS %3").arg(QuoteIdent(table.schema), index, outer);
        // The query is handed on only when hints are noted. foundTerm needs those notes and
        // switches itself off when it is empty.
        j.query = top.hints ? top.query : QString();
        j.match = QStringLiteral("%1 MATCH %2").arg(column, LiteralSql(Value::Text(top.query)));
        j.where = j.match;
        if (top.hints) {
            j.indexColumn = index;
            j.hintKey = textHintKey(table);
            j.where += QStringLiteral(" AND mv_textcol(%1, %2)").arg(column, j.hintKey);
        }
        j.on = QStringLiteral("%1.rowid = %2.rowid").arg(QuoteIdent(alias), outer);
        j.where += QStringLiteral(" AND ") + j.on;
        // The column ranges that were OR'ed with the lookup. Rows in them need not be in the
        // lookup, so they have to be read by a query of their own.
        if (!top.rest.isEmpty())
            j.rest = u'(' + top.rest.join(QLatin1String(" OR ")) + u')';
        return j;
    }

    static QString textHintKey(const TableInfo& table)
    {
        // The key under which the lookup writes its notes and the condition reads them, so both
        // have to take it from here. The schema is part of it, which keeps tables of the same name
        // in two attached files apart.
        return LiteralSql(Value::Text(table.schema + u'.' + TextIndexName(table.table)));
    }

    bool tableColumn(const Expr& e, const Scope& scope, const TableInfo& table, QString& column) const
    {
        if (e.k != Expr::K::Col)
            return false;
        const auto r = resolve(e, scope);
        // Compared by address, so a column of an enclosing select over another table does not
        // count.
        if (!r || !r->source || r->source->info != &table)
            return false;
        column = r->def.name;
        return true;
    }

    bool patternText(const Expr& e, QString& text) const
    {
        // The text of a pattern has to be known now, since the narrowing is written as a literal.
        // A parameter that has no value or is null yields false, and the condition is then left
        // without an index.
        if (e.k == Expr::K::Str) {
            text = e.text;
            return true;
        }
        if (e.k != Expr::K::Param)
            return false;
        QVariant v = m_params.value(e.text);
        if (!v.isValid())
            v = m_params.value(e.text.toLower());
        if (!v.isValid() || v.isNull())
            return false;
        text = v.toString();
        return true;
    }

    bool constant(const Expr& e) const
    {
        if (e.k == Expr::K::Num)
            return true;
        if (e.k == Expr::K::Str || e.k == Expr::K::Param) {
            QString text;
            // An empty text is refused, because emitCompare writes such a comparison with
            // coalesce, which an index on the bare column cannot answer.
            return patternText(e, text) && !text.isEmpty();
        }
        return false;
    }

    QString emitFunction(const Expr& e, const Scope& scope)
    {
        // The list of functions a statement may use, with their SQLite names. A name missing here
        // is an error, so a new function has to be added here and, if its result type matters, in
        // typeOf.
        static const std::map<QString, QString> names = {
            {QStringLiteral("UPPER"), QStringLiteral("upper")},   {QStringLiteral("LOWER"), QStringLiteral("lower")},
            {QStringLiteral("COUNT"), QStringLiteral("count")},   {QStringLiteral("SUM"), QStringLiteral("sum")},
            {QStringLiteral("MIN"), QStringLiteral("min")},       {QStringLiteral("MAX"), QStringLiteral("max")},
            {QStringLiteral("AVG"), QStringLiteral("avg")},       {QStringLiteral("LTRIM"), QStringLiteral("ltrim")},
            {QStringLiteral("RTRIM"), QStringLiteral("rtrim")},   {QStringLiteral("SUBSTR"), QStringLiteral("substr")},
            {QStringLiteral("COALESCE"), QStringLiteral("coalesce")}, {QStringLiteral("IFNULL"), QStringLiteral("ifnull")},
            {QStringLiteral("NULLIF"), QStringLiteral("nullif")}, {QStringLiteral("ABS"), QStringLiteral("abs")},
            {QStringLiteral("ROUND"), QStringLiteral("round")},   {QStringLiteral("LENGTH"), QStringLiteral("length")},
            {QStringLiteral("CHAR_LENGTH"), QStringLiteral("length")},
        };
        auto it = names.find(e.text);
        if (it == names.end())
            fail(QStringLiteral("Unbekannte Funktion %1").arg(e.text), e.pos);
        if ((e.text == u"UPPER" || e.text == u"LOWER") && e.a.size() != 1)
            fail(QStringLiteral("%1 erwartet ein Argument").arg(e.text), e.pos);
        return QStringLiteral("%1(%2%3)").arg(it->second, e.flag ? QStringLiteral("DISTINCT ") : QString(),
                                                emitList(e.a, 0, scope));
    }

    // ---- SELECT

    struct BuiltSelect {
        SelectPlan plan;
        Scope scope;
        std::vector<const Expr*> itemExprs; // nullptr for expanded star columns
        std::vector<ColumnRef> starRefs;
    };

    void buildSources(const SelectAst& s, Scope& scope, SelectPlan& plan, const Scope* outer)
    {
        scope.outer = outer;
        QStringList from;
        // Room for all sources is made at once, so the entries do not move while the clause is
        // being built.
        scope.sources.reserve(s.from.size());
        for (const Source& src : s.from) {
            ScopeSource ss;
            ss.alias = newAlias();
            ss.userAlias = src.alias;
            QString body;
            if (src.sub) {
                // The sub-select gets the outer scope, not the one being filled: it cannot use the
                // columns of its neighbours in the same FROM.
                BuiltSelect inner = buildSelect(*src.sub, outer);
                ss.subColumns = inner.plan.columns;
                body = u'(' + inner.plan.FullSql(QString()) + QStringLiteral(") AS ") + QuoteIdent(ss.alias);
            } else {
                const TableInfo& info = table(src.tableName);
                ss.info = &info;
                body = QuoteIdent(info.schema) + u'.' + QuoteIdent(info.table) + QStringLiteral(" AS ") + QuoteIdent(ss.alias);
            }
            scope.sources.push_back(std::move(ss));
            if (src.join.isEmpty())
                from << body;
            else if (src.join == u",")
                from << QStringLiteral(", ") + body;
            else
                from << u' ' + src.join + u' ' + body;
        }
        // ON conditions see every source of the clause.
        for (size_t i = 0; i < s.from.size(); ++i)
            if (s.from[i].on)
                from[static_cast<int>(i)] += QStringLiteral(" ON ") + gen(*s.from[i].on, scope);
        plan.from = from.join(QString());
    }

    // Builds one select from the inside out. The sources come first, because everything else
    // resolves its names against them; then the result columns, which ORDER BY refers to; then the
    // conditions, and the order last. Sub-selects come through here again, which is why state kept
    // in members has to be saved and restored.
    BuiltSelect buildSelect(const SelectAst& s, const Scope* outer)
    {
        BuiltSelect b;
        SelectPlan& plan = b.plan;
        plan.distinct = s.distinct;
        buildSources(s, b.scope, plan, outer);

        QStringList items;
        QSet<QString> names;
        auto addColumn = [&](ResultColumn rc) {
            QString name = rc.name;
            // Result names are made unique without regard to case: a join in which two tables have
            // a column Nr gives Nr and Nr_1.
            for (int k = 1; names.contains(name.toUpper()); ++k)
                name = rc.name + QStringLiteral("_%1").arg(k);
            names.insert(name.toUpper());
            rc.name = name;
            plan.columns.push_back(std::move(rc));
        };
        for (const SelectItem& item : s.items) {
            if (item.star) {
                bool any = false;
                for (const ScopeSource& src : b.scope.sources) {
                    if (!item.starQual.isEmpty() && !qualifierMatches(src, item.starQual))
                        continue;
                    any = true;
                    // A star is written out column by column, so each one has its type and origin.
                    // The entry in itemExprs is null, but it must be there: itemExprs and
                    // plan.columns are read with the same index.
                    auto addOne = [&](const FieldDef& def) {
                        ResultColumn rc;
                        rc.name = def.name;
                        rc.def = def;
                        rc.sql = QuoteIdent(src.alias) + u'.' + QuoteIdent(def.name);
                        if (src.info)
                            rc.origin = def.name;
                        b.itemExprs.push_back(nullptr);
                        addColumn(std::move(rc));
                    };
                    if (src.info) {
                        for (const FieldDef& def : src.info->columns)
                            addOne(def);
                    } else {
                        for (const ResultColumn& sub : src.subColumns) {
                            FieldDef def = sub.def;
                            def.name = sub.name;
                            addOne(def);
                        }
                    }
                }
                // Reached when the qualifier fits no source, or when there is no FROM at all.
                if (!any)
                    fail(QStringLiteral("Tabelle '%1' unbekannt").arg(item.starQual), item.pos);
                continue;
            }
            ResultColumn rc;
            rc.sql = gen(*item.expr, b.scope);
            rc.def = typeOf(*item.expr, b.scope);
            // The origin is the name in the table, set when the item is a bare column of a real
            // table. An expression or a column of a sub-select has none.
            if (item.expr->k == Expr::K::Col) {
                if (auto r = resolve(*item.expr, b.scope); r && r->source->info)
                    rc.origin = r->def.name;
            }
            // The name is, in this order, the alias, the table's own spelling of the column, the
            // name as written, or the source text of the item. So count(*) without an alias is
            // named count(*).
            if (!item.alias.isEmpty())
                rc.name = item.alias;
            else if (!rc.origin.isEmpty())
                rc.name = rc.origin;
            else if (item.expr->k == Expr::K::Col)
                rc.name = item.expr->text;
            else
                rc.name = m_stmtText.mid(item.pos, item.end - item.pos).trimmed();
            b.itemExprs.push_back(item.expr.get());
            addColumn(std::move(rc));
        }
        // Done after all names are settled, since addColumn may have changed them.
        for (ResultColumn& rc : plan.columns) {
            rc.def.name = rc.name;
            items << rc.sql + QStringLiteral(" AS ") + QuoteIdent(rc.name);
        }
        plan.items = items.join(QLatin1String(", "));
        bool aggregate = false;
        for (const SelectItem& item : s.items)
            if (item.expr && containsAggregate(*item.expr))
                aggregate = true;
        // Lazy means that each result row stands for one row of one table, so keys can be read
        // first and rows later by key. DISTINCT, grouping, aggregates and joins break that link.
        plan.lazy = s.from.size() == 1 && !s.from[0].sub && !s.distinct && s.groupBy.empty() && !s.having && !aggregate;
        // The narrowing first: where it looks text up with hints, the
        // exact condition reads them.
        QString narrow;
        // Set aside for the length of this select and put back below. Otherwise a sub-select in a
        // condition would write terms that read the hints of the wrong lookup.
        const TableInfo* const outerHint = std::exchange(m_hintTable, nullptr); // of a statement around this one
        if (plan.lazy && s.where && g_indexesUsed && b.scope.sources[0].info) {
            const TableInfo& table = *b.scope.sources[0].info;
            narrow = narrowing(*s.where, b.scope, table, b.scope.sources[0].alias);
            // Hints may be read only if the lookup that writes them has really ended up in the
            // narrowing; an AND may have dropped it in favour of a column range.
            if (narrow.contains(QLatin1String(" mv_textcol(")))
                m_hintTable = &table;
            if (!narrow.isEmpty() && m_topLookup)
                plan.lookupJoin = lookupJoin(table, b.scope.sources[0].alias, *m_topLookup);
            m_topLookup.reset();
        }
        // Written after the narrowing, because m_hintTable decides whether the folded LIKE groups
        // get a check of the hinted column.
        if (s.where)
            plan.where = gen(*s.where, b.scope);
        if (plan.lookupJoin) {
            // Taken before the narrowing is put in front of plan.where further down, so it is the
            // condition alone.
            plan.lookupJoin->exact = plan.where;
            // The rows of the lookup itself may be taken on its notes.
            m_foundQuery = plan.lookupJoin->query;
            m_foundWhere = s.where.get();
            m_foundTop.clear();
            // The same condition is written a second time, now with foundTerm allowed. This
            // version holds for rows that come from the lookup itself. The three members around it
            // are cleared afterwards, so that nothing written later relies on notes that do not
            // exist.
            plan.lookupJoin->exactFound = gen(*s.where, b.scope);
            if (!m_foundTop.empty()) {
                // One mark per column of the text index, "1" where a first
                // match proves the condition.
                QString proving(static_cast<qsizetype>(*m_foundTop.rbegin() + 1), u'0');
                for (size_t i : m_foundTop)
                    proving[static_cast<qsizetype>(i)] = u'1';
                plan.lookupJoin->proving = proving;
            }
            m_foundTop.clear();
            m_foundWhere = nullptr;
            m_foundQuery.clear();
        }
        // From here on terms no longer read hints, so GROUP BY, HAVING and ORDER BY are written
        // without them.
        m_hintTable = outerHint;
        if (!s.groupBy.empty()) {
            QStringList g;
            for (const auto& e : s.groupBy)
                g << gen(*e, b.scope);
            plan.groupBy = g.join(QLatin1String(", "));
        }
        if (s.having)
            plan.having = gen(*s.having, b.scope);

        if (plan.lazy) {
            // The plan's key statements rest on source and sourceAlias, which are set for lazy
            // plans only.
            plan.source = b.scope.sources[0].info;
            plan.sourceAlias = b.scope.sources[0].alias;
            plan.whereOnRowKey = !s.where || (plan.source && readsOnlyRowKey(*s.where, *plan.source));
            plan.whereRowKeyFloor = s.where && plan.source && onlyRowKeyFloor(*s.where, *plan.source);
            // The narrowing stands in front and the whole condition follows in brackets. The
            // narrowing may pass rows that do not match, so the second part cannot be left out.
            if (!narrow.isEmpty())
                plan.where = narrow + QStringLiteral(" AND (") + plan.where + u')';
            // Without the indexes nothing is read through them (keys in order, or the sort's values).
            plan.indexesUsed = g_indexesUsed;
            // Tells SQLite not to use any index of the table either, so the switch covers its own
            // choices as well as the ones made here.
            if (!g_indexesUsed)
                plan.from += QStringLiteral(" NOT INDEXED");
        } else {
            // Without the link from a result row to a table row, a column must not claim a table
            // column. Sorting along an index would otherwise be tried for it.
            for (ResultColumn& rc : plan.columns)
                rc.origin.clear();
        }

        QStringList order;
        for (const OrderTerm& term : s.orderBy) {
            // Text is sorted through mvkey in the SQL, while the sort term keeps the bare
            // expression and its text mark, for callers that sort the values themselves.
            SelectPlan::SortTerm st = orderTerm(*term.expr, b);
            st.desc = term.desc;
            order << (st.text ? QStringLiteral("mvkey(%1)").arg(st.sql) : st.sql) + (term.desc ? QStringLiteral(" DESC") : QString());
            plan.sortTerms.push_back(std::move(st));
        }
        plan.orderBy = order.join(QLatin1String(", "));
        return b;
    }

    // An ORDER BY term: a position or a result column's name stands for
    // that column; text is ordered by its German sort key.
    SelectPlan::SortTerm orderTerm(const Expr& e, const BuiltSelect& b)
    {
        const SelectPlan& plan = b.plan;
        // A number is a position counted from 1, so ORDER BY 2 means index 1; anything that is no
        // such position is an error. A bare name is looked for among the result columns first, and
        // index stays -1 when it has to be taken as an expression.
        int index = -1;
        if (e.k == Expr::K::Num) {
            index = e.text.toInt() - 1;
            if (index < 0 || index >= static_cast<int>(plan.columns.size()))
                fail(QStringLiteral("ORDER BY %1: keine solche Spalte").arg(e.text), e.pos);
        } else if (e.k == Expr::K::Col && e.qual.isEmpty()) {
            for (size_t i = 0; i < plan.columns.size() && index < 0; ++i)
                if (plan.columns[i].name.compare(e.text, Qt::CaseInsensitive) == 0)
                    index = static_cast<int>(i);
        }
        SelectPlan::SortTerm t;
        FieldDef def;
        bool column = false;
        if (index >= 0) {
            const ResultColumn& rc = plan.columns[static_cast<size_t>(index)];
            t.sql = rc.sql;
            def = rc.def;
            // The term counts as a column when it has an origin, comes from a star, or was written
            // as a bare column. Computed values such as Nr + 1 do not, even if their type fits.
            column = !rc.origin.isEmpty() || !b.itemExprs[static_cast<size_t>(index)]
                  || b.itemExprs[static_cast<size_t>(index)]->k == Expr::K::Col;
        } else {
            t.sql = gen(e, b.scope);
            def = typeOf(e, b.scope);
            column = e.k == Expr::K::Col;
        }
        t.text = isTextType(def.type);
        // The sort by row key is recognised for a single table only; there the order of the keys
        // is the order of the rows.
        t.rowKey = column && def.type == FieldType::AutoInc && b.scope.sources.size() == 1 && b.scope.sources[0].info;
        if (column && b.scope.sources.size() == 1 && b.scope.sources[0].info) {
            const TableInfo& info = *b.scope.sources[0].info;
            // For a result column the table's name for it is used, since the result may have
            // renamed it. With neither an origin nor a bare name, t.column stays empty and no
            // index is considered.
            const QString name = index >= 0 ? plan.columns[static_cast<size_t>(index)].origin
                                            : (e.k == Expr::K::Col ? e.text : QString());
            const int c = name.isEmpty() ? -1 : info.FindColumn(name);
            if (c >= 0)
                t.column = info.columns[static_cast<size_t>(c)].name;
        }
        return t;
    }

    QString subSelect(const SelectAst& s, const Scope& outer)
    {
        // The surrounding scope is passed as the outer one, which allows a correlated sub-select.
        // The result is plain SQL; the rest of the inner plan is dropped.
        BuiltSelect b = buildSelect(s, &outer);
        return b.plan.FullSql(QString());
    }

    void setStatementText(const QString& text) { m_stmtText = text; }

    // ---- assignments

    QString assign(const FieldDef& col, const Expr& e, const Scope& scope)
    {
        // The key is given out by SQLite. INSERT lets a NULL through before it calls this; any
        // other value is refused.
        if (col.type == FieldType::AutoInc)
            fail(QStringLiteral("Das Feld '%1' wird von der Datenbank vergeben").arg(col.name), e.pos);
        if (e.k == Expr::K::Str || e.k == Expr::K::Param)
            return typed(e, col, true, scope);
        // These need no conversion: a number or NULL is written as it is and a boolean as 1 or 0.
        if (e.k == Expr::K::Null || e.k == Expr::K::Num || e.k == Expr::K::Bool)
            return gen(e, scope);
        const QString v = gen(e, scope);
        // A computed text is not known yet, so SQLite has to fit it: for a size of 10 the value
        // becomes nullif(substr(v, 1, 10), ''). An empty result is thus stored as NULL, which the
        // comparisons with '' allow for.
        if (col.type == FieldType::String && col.size > 0)
            return QStringLiteral("nullif(substr(%1, 1, %2), '')").arg(v, QString::number(col.size));
        if (col.type == FieldType::String || col.type == FieldType::Memo)
            return QStringLiteral("nullif(%1, '')").arg(v);
        return v;
    }

private:
    Catalog& m_catalog;
    Statement& m_st;
    // Held by reference, so the map has to live as long as the Emitter. Its keys are looked up in
    // lower case.
    const QVariantMap& m_params;
    QString m_stmt;
    QString m_stmtText;
    // The table whose text lookup in the statement being built notes hints.
    const TableInfo* m_hintTable = nullptr;
    QString m_foundQuery; // the lookup's query while the condition of its own rows is written
    const Expr* m_foundWhere = nullptr; // the whole condition meanwhile
    std::set<size_t> m_foundTop;        // text-index columns whose first match proves it (foundTerm)
    // The narrowing of the whole condition when it is one text lookup, alone
    // or OR'ed with column ranges (set by narrowing at the outermost level).
    std::optional<TopLookup> m_topLookup;
    int m_narrowDepth = 0;
    int m_aliasCount = 0;
};

// ---------------------------------------------------------------- DDL helpers

struct RawColumn {
    QString name;
    QString type;
    int pos = 0;
};

// Column name and its type text as written (up to the next comma or the
// closing parenthesis at the same depth).
RawColumn rawColumn(Parser& p)
{
    RawColumn c;
    c.pos = p.cur().pos;
    const Token& t = p.cur();
    if (t.t != Token::Ident && t.t != Token::Quoted && t.t != Token::Bracket)
        p.fail(QStringLiteral("Feldname erwartet"));
    c.name = t.text;
    p.next();
    // The type is cut from the source from here to the comma or bracket that ends the column.
    // Brackets inside are counted, so the comma in DECIMAL(10,2) does not end it. Additions behind
    // the type belong to the text as well.
    const int start = p.cur().pos;
    int depth = 0;
    while (!p.atEnd()) {
        if (depth == 0 && (p.isOp(",") || p.isOp(")")))
            break;
        if (p.isOp("("))
            ++depth;
        if (p.isOp(")"))
            --depth;
        p.next();
    }
    c.type = p.source().mid(start, p.cur().pos - start).trimmed();
    if (c.type.isEmpty())
        p.fail(QStringLiteral("Feldtyp erwartet"));
    return c;
}

QString columnDdl(const QString& name, const QString& type, bool autoPk)
{
    // The declared type is replaced altogether, because SQLite allows AUTOINCREMENT on an INTEGER
    // PRIMARY KEY only.
    if (autoPk)
        return QuoteIdent(name) + QStringLiteral(" INTEGER PRIMARY KEY AUTOINCREMENT");
    return QuoteIdent(name) + u' ' + type;
}

void checkType(Parser& p, const RawColumn& c)
{
    if (TypeFromDeclared(c.type) == FieldType::Unknown)
        p.fail(QStringLiteral("Unbekannter Feldtyp '%1' für das Feld '%2'").arg(c.type, c.name));
}

QString stemOf(const QString& fileName)
{
    QString name = fileName;
    // Both kinds of slash separate folders: data\krdaten.db and data/krdaten.db give krdaten. A
    // point at the very start is not taken for the beginning of an extension.
    name.replace(u'\\', u'/');
    name = name.mid(name.lastIndexOf(u'/') + 1);
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot > 0 ? name.left(dot) : name;
}

} // namespace

// The name ties the plans here to the indexes in the table files: for a table T and a column Name
// it is T_mvu_Name for the upper-case index and T_mvi_Name for the plain one. A change would make
// existing indexes unreachable, and SQLite refuses a statement whose INDEXED BY names no index.
QString IndexName(const QString& table, const QString& column, bool upperCase)
{
    return table + (upperCase ? QStringLiteral("_mvu_") : QStringLiteral("_mvi_")) + column;
}

QString OrderIndexName(const QString& table, const QString& column) { return table + QStringLiteral("_mvo_") + column; }

QString TextIndexName(const QString& table) { return table + QStringLiteral("_mvtext"); }

// Works on later translations. Plans already built go on as they were translated, and no lock
// guards the switch.
void SetIndexesUsed(bool used) { g_indexesUsed = used; }

bool IndexesUsed() { return g_indexesUsed; }

// True when the keys by themselves carry the order, so that no sort values have to be read along
// with them.
bool SelectPlan::KeysOrdered() const { return sortTerms.empty() || (sortTerms.size() == 1 && sortTerms[0].rowKey); }

// The lookup and the other ranges are joined with UNION ALL, which keeps a row found by both.
// Whoever reads the keys then has to drop the second one.
bool SelectPlan::KeysMayRepeat() const { return lookupJoin && !lookupJoin->rest.isEmpty() && indexesUsed; }

// Gives the keys of all matching rows, followed by the sort values in the order of sortTerms
// unless the keys suffice or the caller wants them unsorted. The rows come in no promised order.
// It needs a lazy plan, as it relies on sourceAlias.
QString SelectPlan::KeysSql(const QString& extraCondition, bool unsorted) const
{
    const QString key = QuoteIdent(sourceAlias) + QStringLiteral(".rowid");
    QString s = QStringLiteral("SELECT ") + key;
    const bool ordered = unsorted || KeysOrdered();
    if (!ordered)
        for (const SortTerm& t : sortTerms)
            s += QStringLiteral(", ") + t.sql;
    if (lookupJoin && indexesUsed) {
        // The rows the lookup finds, then those of the other ranges (a row
        // in both comes twice: KeysMayRepeat).
        const QString extra = extraCondition.isEmpty() ? QString() : QStringLiteral(" AND (") + extraCondition + u')';
        // For the ranges beside the lookup no notes exist, so they get the plain condition and not
        // exactFound.
        const QString exact = QStringLiteral(" AND (") + lookupJoin->exact + u')' + extra;
        const QString select = s;
        // This short form yields nothing but the key, so it serves only when no sort values are
        // asked for; and an extra condition would need the row after all.
        if (!lookupJoin->proving.isEmpty() && ordered && extraCondition.isEmpty()) {
            // A key the lookup's note proves is taken without its row: the
            // seek of every row in a table of large rows cost more than the
            // lookup itself. The others are read and checked.
            // One CASE, so that the note of the row is written before it is
            // read (SQLite may reorder the terms of an AND) and the row is
            // read only without proof (an OR in a value is not cut short).
            // The note itself says whether its column proves the row (2):
            // a test of the note per row in SQL cost as much as the note.
            const QString note = QStringLiteral("mv_textcol(%1.%2, %3, %4)")
                                     .arg(kLookupAlias, lookupJoin->indexColumn, lookupJoin->hintKey,
                                          LiteralSql(Value::Text(lookupJoin->proving)));
            s = QStringLiteral("SELECT %1.rowid FROM %2 WHERE %3 AND CASE %4 WHEN 2 THEN 1 ELSE EXISTS "
                               "(SELECT 1 FROM %5 WHERE %6 AND (%7)) END")
                    .arg(kLookupAlias, lookupJoin->from, lookupJoin->match, note, from, lookupJoin->on,
                         lookupJoin->exactFound);
        } else {
            const QString found = QStringLiteral(" AND (") + lookupJoin->exactFound + u')' + extra;
            // CROSS JOIN makes SQLite keep the written order of the tables, with the text index
            // outside and the table read by row key inside. The match has to run first for its
            // notes to be there when exactFound reads them.
            s += QStringLiteral(" FROM %1 CROSS JOIN %2 WHERE %3").arg(lookupJoin->from, from, lookupJoin->where) + found;
        }
        if (!lookupJoin->rest.isEmpty())
            s += QStringLiteral(" UNION ALL ") + select + QStringLiteral(" FROM %1 WHERE %2").arg(from, lookupJoin->rest) + exact;
        return s;
    }
    s += QStringLiteral(" FROM ") + from;
    // The plain case without a lookup join. The unary + used below leaves the value as it is but
    // keeps SQLite from using the term to choose an access path.
    QStringList conds;
    // A floor of the row key is checked on each key, not taken as a range
    // of the table: SQLite then reads the smallest index instead.
    if (!where.isEmpty())
        conds << (whereRowKeyFloor && indexesUsed ? QStringLiteral("+(") + where + u')' : where);
    // Bracketed, since a filter with an OR in it would otherwise break out of the AND.
    if (!extraCondition.isEmpty())
        conds << u'(' + extraCondition + u')';
    if (!conds.isEmpty())
        s += QStringLiteral(" WHERE ") + conds.join(QLatin1String(" AND "));
    // Never asked in key order: SQLite would read the whole table for it,
    // where an index range (with a condition) or the smallest index (without
    // one) holds every key needed; the caller sorts the keys.
    return s;
}

QString SelectPlan::OrderIndex() const
{
    // As translated: a dataset opened without the indexes and read again
    // after the switch turned reads its FROM ... NOT INDEXED.
    if (!lazy || !source || !indexesUsed || sortTerms.empty())
        return {};
    QStringList columns;
    // An index can give the order when each term is a table column other than the row key, all run
    // in one direction, and, for more than one term, all are text. Mixed directions would need the
    // index read both ways at once.
    for (const SortTerm& t : sortTerms) {
        if (t.rowKey || t.column.isEmpty() || t.desc != sortTerms[0].desc || (sortTerms.size() > 1 && !t.text))
            return {};
        columns << t.column;
    }
    // Text in the German order only along an index in that order (one
    // over all the terms in their sequence); other values in SQLite's own
    // order, which the sort outside SQLite keeps.
    const SortTerm& first = sortTerms[0];
    // An index over several columns is listed under their names joined in sequence, so ORDER BY
    // Name, Ort does not find an index over Ort, Name.
    const QString joined = columns.join(kOrderColumnSeparator);
    if (first.text && listed(source->orderIndexed, joined))
        return OrderIndexName(source->table, joined);
    if (!first.text && listed(source->indexed, first.column))
        return IndexName(source->table, first.column, false);
    return {};
}

// The terms as the index orders them, each with the direction given.
static QString IndexOrderTerms(const SelectPlan& plan, bool withDirection, QStringList* terms = nullptr)
{
    // Text terms name the collation, because SQLite takes an index for an ORDER BY only if both
    // use the same one. The optional list receives the bare columns, for callers that also select
    // the values.
    QStringList order;
    for (const SelectPlan::SortTerm& t : plan.sortTerms) {
        const QString term = QuoteIdent(plan.sourceAlias) + u'.' + QuoteIdent(t.column);
        if (terms)
            *terms << term;
        order << term + (t.text ? QStringLiteral(" COLLATE ") + QLatin1String(kGermanCollation) : QString())
                     + (withDirection && t.desc ? QStringLiteral(" DESC") : QString());
    }
    return order.join(QLatin1String(", "));
}

QString SelectPlan::IndexOrderSql(bool wholeTable, bool amongKeySet) const
{
    // The condition is checked while walking the index. That pays when it needs nothing but the
    // row key, which every index holds; otherwise the caller has to ask for the whole table and
    // check the rows itself.
    if (!whereOnRowKey && !wholeTable)
        return {};
    const QString index = OrderIndex();
    if (index.isEmpty())
        return {};
    const QString key = QuoteIdent(sourceAlias) + QStringLiteral(".rowid");
    QStringList terms;
    const QString order = IndexOrderTerms(*this, false, &terms);
    // The values only where the runs of equal ones are to be found (descending).
    QString condition = where.isEmpty() || wholeTable ? QString() : QStringLiteral(" WHERE ") + where;
    // The set checked before the values are read: a row left out costs no column.
    if (amongKeySet)
        condition = QStringLiteral(" WHERE mv_keyset(:mv_set, %1)").arg(key);
    // The walk is ascending even for a descending sort, with the key as the last term, so rows of
    // equal value come in key order. For a descending sort the values are selected too; the caller
    // can then take the runs of equal values from the end and keep the key order within each.
    return QStringLiteral("SELECT %1%2 FROM %3 INDEXED BY %4%5 ORDER BY %6, %1")
        .arg(key, sortTerms[0].desc ? QStringLiteral(", ") + terms.join(QLatin1String(", ")) : QString(), from,
             QuoteIdent(index), condition, order);
}

SelectPlan::IndexHead SelectPlan::IndexHeadSql() const
{
    const QString index = OrderIndex();
    // A descending sort over several terms has no such statements; the empty result tells the
    // caller to go another way.
    if (index.isEmpty() || (sortTerms[0].desc && sortTerms.size() > 1))
        return {};
    const QString key = QuoteIdent(sourceAlias) + QStringLiteral(".rowid");
    // None of the statements built here holds the WHERE condition, so the caller has to check the
    // rows they give.
    const QString scan = QStringLiteral("SELECT %1 FROM %2 INDEXED BY %3").arg(key, from, QuoteIdent(index));
    const QString ascending = IndexOrderTerms(*this, false);
    IndexHead h;
    if (!sortTerms[0].desc) {
        h.ascending = scan + QStringLiteral(" ORDER BY %1, %2").arg(ascending, key);
        return h;
    }
    // One term descending: its runs of equal values from the highest, each
    // read along the index by key.
    const QString term = QuoteIdent(sourceAlias) + u'.' + QuoteIdent(sortTerms[0].column);
    const QString compared = sortTerms[0].text ? term + QStringLiteral(" COLLATE ") + QLatin1String(kGermanCollation) : term;
    const QString value = QStringLiteral("SELECT %1 FROM %2 INDEXED BY %3").arg(term, from, QuoteIdent(index));
    // Used in turn: for the values 5, 5, 3 and NULL, highest gives 5, run gives the two keys of 5,
    // below gives 3 and its run follows, then below finds nothing and nullRun gives the rest.
    // SQLite sorts NULL lowest, so those rows come last in a descending order.
    h.highest = value + QStringLiteral(" WHERE %1 IS NOT NULL ORDER BY %2 DESC LIMIT 1").arg(term, compared);
    h.below = value + QStringLiteral(" WHERE %1 < :mv_v ORDER BY %1 DESC LIMIT 1").arg(compared);
    h.run = scan + QStringLiteral(" WHERE %1 = :mv_v ORDER BY %1, %2").arg(compared, key);
    h.nullRun = scan + QStringLiteral(" WHERE %1 IS NULL ORDER BY %2, %3").arg(term, compared, key);
    return h;
}

QString SelectPlan::KeysAmongSql(const std::vector<qint64>& keys) const
{
    const QString key = QuoteIdent(sourceAlias) + QStringLiteral(".rowid");
    QString list;
    // A rough guess of eight characters per key, to spare repeated growth for long lists.
    list.reserve(static_cast<qsizetype>(keys.size()) * 8);
    for (qint64 k : keys)
        list += (list.isEmpty() ? QString() : QStringLiteral(",")) + QString::number(k);
    // The exact condition alone: a text lookup in front would be made whole for a few keys.
    const QString condition = lookupJoin ? lookupJoin->exact : where;
    // The keys are written as numbers into the text and not bound, so their count is not held back
    // by SQLite's limit on parameters. An empty list is valid in SQLite and gives no row.
    return QStringLiteral("SELECT %1 FROM %2 WHERE %1 IN (%3)%4")
        .arg(key, from, list, condition.isEmpty() ? QString() : QStringLiteral(" AND (") + condition + u')');
}

QString SelectPlan::RowSql() const
{
    // Reads one row by its key. The condition is not checked again; the key is taken as already
    // chosen.
    return QStringLiteral("SELECT %1 FROM %2 WHERE %3.rowid = :mv_key").arg(items, from, QuoteIdent(sourceAlias));
}

QString SelectPlan::PageSql(int n) const
{
    // The marks are :mv_k1 to :mv_kn, numbered from 1, so the caller binds as many keys as it
    // asked for.
    QStringList marks;
    for (int i = 1; i <= n; ++i)
        marks << QStringLiteral(":mv_k%1").arg(i);
    const QString key = QuoteIdent(sourceAlias) + QStringLiteral(".rowid");
    // Rows found through IN need not come in the order of the list. The key is therefore added as
    // the last column, by which the caller puts them in place.
    return QStringLiteral("SELECT %1, %2 FROM %3 WHERE %2 IN (%4)").arg(items, key, from, marks.join(QLatin1String(", ")));
}

QString SelectPlan::FullSql(const QString& extraCondition) const
{
    QString s = QStringLiteral("SELECT ");
    if (distinct)
        s += QStringLiteral("DISTINCT ");
    s += items;
    // The extra condition becomes a result column and not part of the WHERE: all rows come back,
    // each with the outcome of the filter in mv_filter.
    if (!extraCondition.isEmpty())
        s += QStringLiteral(", (") + extraCondition + QStringLiteral(") AS \"mv_filter\"");
    if (!from.isEmpty())
        s += QStringLiteral(" FROM ") + from;
    if (!where.isEmpty())
        s += QStringLiteral(" WHERE ") + where;
    if (!groupBy.isEmpty())
        s += QStringLiteral(" GROUP BY ") + groupBy;
    if (!having.isEmpty())
        s += QStringLiteral(" HAVING ") + having;
    if (!orderBy.isEmpty())
        s += QStringLiteral(" ORDER BY ") + orderBy;
    return s;
}

// Reads one statement and decides its kind by the first word. A select is parsed completely before
// any SQL is written; the other kinds are written while they are parsed, because the target
// table's columns are needed to convert the values. Errors of either step are thrown with the
// original text.
Statement Translate(const QString& sql, Catalog& catalog, const QVariantMap& params)
{
    Statement st;
    st.original = sql;
    Parser p(sql, sql);
    Emitter em(catalog, st, params, sql);
    em.setStatementText(sql);

    // The word is only looked at, since select() consumes it itself.
    if (p.isKw("SELECT")) {
        st.kind = Kind::Select;
        auto ast = p.select();
        p.expectEnd();
        Emitter::BuiltSelect b = em.buildSelect(*ast, nullptr);
        st.select = std::move(b.plan);
        return st;
    }
    if (p.acceptKw("DELETE")) {
        st.kind = Kind::Delete;
        p.expectKw("FROM");
        const QString name = p.tableName();
        Scope scope;
        ScopeSource src;
        src.info = &em.table(name);
        src.alias = em.newAlias();
        src.userAlias = p.aliasAfterTable();
        // The scope has to hold the table before the condition is written, or its columns would
        // not be resolved.
        scope.sources.push_back(src);
        st.sql = QStringLiteral("DELETE FROM %1.%2 AS %3")
                     .arg(QuoteIdent(src.info->schema), QuoteIdent(src.info->table), QuoteIdent(src.alias));
        if (p.acceptKw("WHERE")) {
            auto cond = p.expr();
            st.sql += QStringLiteral(" WHERE ") + em.gen(*cond, scope);
        }
        p.expectEnd();
        return st;
    }
    if (p.acceptKw("UPDATE")) {
        st.kind = Kind::Update;
        const QString name = p.tableName();
        Scope scope;
        ScopeSource src;
        src.info = &em.table(name);
        src.alias = em.newAlias();
        src.userAlias = p.aliasAfterTable();
        scope.sources.push_back(src);
        p.expectKw("SET");
        QStringList sets;
        do {
            const Token col = p.cur();
            if (col.t != Token::Ident && col.t != Token::Quoted && col.t != Token::Bracket)
                p.fail(QStringLiteral("Feldname erwartet"));
            p.next();
            QString colName = col.text;
            // SQLite wants the bare column name on the left of a SET, so a qualifier is read and
            // not carried over.
            if (p.acceptOp(".")) { // qualified: alias.col
                colName = p.cur().text;
                p.next();
            }
            const int c = src.info->FindColumn(colName);
            if (c < 0)
                em.fail(QStringLiteral("Feld '%1' unbekannt").arg(colName), col.pos);
            p.expectOp("=");
            auto value = p.expr();
            const FieldDef& def = src.info->columns[c];
            // Each value is fitted to the type and size of its own column. The right side may use
            // the table's columns, as in Menge = Menge + 1.
            sets << QuoteIdent(def.name) + QStringLiteral(" = ") + em.assign(def, *value, scope);
        } while (p.acceptOp(","));
        st.sql = QStringLiteral("UPDATE %1.%2 AS %3 SET %4")
                     .arg(QuoteIdent(src.info->schema), QuoteIdent(src.info->table), QuoteIdent(src.alias),
                          sets.join(QLatin1String(", ")));
        if (p.acceptKw("WHERE")) {
            auto cond = p.expr();
            st.sql += QStringLiteral(" WHERE ") + em.gen(*cond, scope);
        }
        p.expectEnd();
        return st;
    }
    if (p.acceptKw("INSERT")) {
        st.kind = Kind::Insert;
        p.expectKw("INTO");
        const QString name = p.tableName();
        const TableInfo& info = em.table(name);
        std::vector<FieldDef> cols;
        if (p.acceptOp("(")) {
            do {
                const Token col = p.cur();
                if (col.t != Token::Ident && col.t != Token::Quoted && col.t != Token::Bracket)
                    p.fail(QStringLiteral("Feldname erwartet"));
                const int c = info.FindColumn(col.text);
                if (c < 0)
                    em.fail(QStringLiteral("Feld '%1' unbekannt").arg(col.text), col.pos);
                cols.push_back(info.columns[c]);
                p.next();
            } while (p.acceptOp(","));
            p.expectOp(")");
        } else {
            // Without a column list the values stand for all columns in the order of the table,
            // the key column included; for that one NULL has to be given.
            cols = info.columns;
        }
        QStringList names;
        for (const FieldDef& d : cols)
            names << QuoteIdent(d.name);
        st.sql = QStringLiteral("INSERT INTO %1.%2 (%3) ")
                     .arg(QuoteIdent(info.schema), QuoteIdent(info.table), names.join(QLatin1String(", ")));
        Scope scope;
        if (p.acceptKw("VALUES")) {
            p.expectOp("(");
            QStringList values;
            size_t i = 0;
            do {
                auto v = p.expr();
                // Checked before cols is indexed with i, since the number of values comes from the
                // statement.
                if (i >= cols.size())
                    em.fail(QStringLiteral("Mehr Werte als Felder"), v->pos);
                // NULL in the key column asks SQLite to give out the next key. assign would refuse
                // it.
                if (cols[i].type == FieldType::AutoInc && v->k == Expr::K::Null)
                    values << QStringLiteral("NULL");
                else
                    values << em.assign(cols[i], *v, scope);
                ++i;
            } while (p.acceptOp(","));
            p.expectOp(")");
            if (i != cols.size())
                em.fail(QStringLiteral("Weniger Werte als Felder"));
            st.sql += QStringLiteral("VALUES (") + values.join(QLatin1String(", ")) + u')';
        } else if (p.isKw("SELECT")) {
            auto ast = p.select();
            st.sql += em.buildSelect(*ast, nullptr).plan.FullSql(QString());
        } else {
            p.fail(QStringLiteral("VALUES oder SELECT erwartet"));
        }
        p.expectEnd();
        return st;
    }
    if (p.isKw("CREATE") && p.isKw("TABLE", 1)) {
        p.next();
        p.next();
        st.kind = Kind::CreateTable;
        st.tableName = p.tableName();
        // The table inside the file is named after the file, without folder and extension:
        // krdaten.db holds the table krdaten.
        const QString inner = stemOf(st.tableName);
        p.expectOp("(");
        std::vector<RawColumn> cols;
        QStringList pk;
        do {
            if (p.isKw("PRIMARY") && p.isKw("KEY", 1)) {
                p.next();
                p.next();
                p.expectOp("(");
                do {
                    pk << p.cur().text;
                    p.next();
                } while (p.acceptOp(","));
                p.expectOp(")");
                // In a do-while loop this jumps to the condition, so the comma behind the key
                // clause is still read and the clause may stand anywhere in the list.
                continue;
            }
            RawColumn c = rawColumn(p);
            checkType(p, c);
            cols.push_back(c);
        } while (p.acceptOp(","));
        p.expectOp(")");
        p.expectEnd();
        if (cols.empty())
            em.fail(QStringLiteral("Die Tabelle hat keine Felder"));
        // An Autoinc column becomes the table's row key; other key columns
        // stay a table constraint.
        int autoCol = -1;
        for (size_t i = 0; i < cols.size(); ++i)
            if (TypeFromDeclared(cols[i].type) == FieldType::AutoInc) {
                if (autoCol >= 0)
                    em.fail(QStringLiteral("Nur ein Autoinc-Feld je Tabelle"), cols[i].pos);
                autoCol = static_cast<int>(i);
            }
        QStringList restPk;
        // Each key column must be one of the table's columns, compared without regard to case.
        // restPk collects those other than the Autoinc column.
        for (const QString& k : pk) {
            bool known = false;
            for (const RawColumn& c : cols)
                known = known || c.name.compare(k, Qt::CaseInsensitive) == 0;
            if (!known)
                em.fail(QStringLiteral("Schlüsselfeld '%1' unbekannt").arg(k));
            if (autoCol < 0 || cols[autoCol].name.compare(k, Qt::CaseInsensitive) != 0)
                restPk << k;
        }
        // With PRIMARY KEY (Nr) or no key clause at all, an Autoinc column Nr becomes INTEGER
        // PRIMARY KEY AUTOINCREMENT. With PRIMARY KEY (Nr, Art) it is a plain INTEGER, and the
        // constraint below names both columns, since SQLite accepts only one primary key per
        // table.
        const bool autoIsKey = autoCol >= 0 && restPk.isEmpty();
        QStringList defs;
        for (size_t i = 0; i < cols.size(); ++i) {
            const bool isAuto = static_cast<int>(i) == autoCol;
            defs << columnDdl(cols[i].name, isAuto ? QStringLiteral("INTEGER") : cols[i].type, isAuto && autoIsKey);
        }
        if (!restPk.isEmpty()) {
            QStringList q;
            for (const QString& k : pk)
                q << QuoteIdent(k);
            defs << QStringLiteral("PRIMARY KEY (%1)").arg(q.join(QLatin1String(", ")));
        }
        // The table is named without a schema. Which file it goes into is up to whoever runs the
        // statement, with tableName to go by.
        st.createDdl = QStringLiteral("CREATE TABLE %1 (%2)").arg(QuoteIdent(inner), defs.join(QLatin1String(", ")));
        return st;
    }
    if (p.isKw("ALTER") && p.isKw("TABLE", 1)) {
        p.next();
        p.next();
        st.kind = Kind::AlterTable;
        st.tableName = p.tableName();
        const TableInfo& info = em.table(st.tableName);
        const QString target = QuoteIdent(info.schema) + u'.' + QuoteIdent(info.table);
        // SQLite's ALTER TABLE takes one change at a time, so each ADD or DROP in the list becomes
        // a statement of its own, in written order.
        do {
            if (p.acceptKw("ADD")) {
                p.acceptKw("COLUMN");
                RawColumn c = rawColumn(p);
                checkType(p, c);
                // SQLite cannot add a primary key column to an existing table.
                if (TypeFromDeclared(c.type) == FieldType::AutoInc)
                    em.fail(QStringLiteral("Ein Autoinc-Feld kann nicht nachträglich hinzugefügt werden"), c.pos);
                st.alterStatements << QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(target, columnDdl(c.name, c.type, false));
            } else if (p.acceptKw("DROP")) {
                p.acceptKw("COLUMN");
                const Token col = p.cur();
                if (col.t != Token::Ident && col.t != Token::Quoted)
                    p.fail(QStringLiteral("Feldname erwartet"));
                p.next();
                st.alterStatements << QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(target, QuoteIdent(col.text));
            } else {
                p.fail(QStringLiteral("ADD oder DROP erwartet"));
            }
        } while (p.acceptOp(","));
        p.expectEnd();
        return st;
    }
    if (p.isKw("DROP") && p.isKw("TABLE", 1)) {
        p.next();
        p.next();
        st.kind = Kind::DropTable;
        // Only the name is recorded; there is no SQL to run for this kind.
        st.tableName = p.tableName();
        p.expectEnd();
        return st;
    }
    p.fail(QStringLiteral("SELECT, INSERT, UPDATE, DELETE, CREATE TABLE, ALTER TABLE oder DROP TABLE erwartet"));
}

// ---------------------------------------------------------------- filters

namespace {

class FilterTranslator {
public:
    // The filter serves both as the text to parse and as the statement named in errors. With the
    // indexes switched off the source is dropped, which makes indexed() false for every field and
    // so turns off all narrowing.
    FilterTranslator(const QString& filter, const std::vector<ResultColumn>& columns, bool ci, bool noPartial,
                     const TableInfo* source, bool onlyFinalStar)
        : m_filter(filter), m_p(filter, filter), m_columns(columns), m_ci(ci), m_noPartial(noPartial),
          m_onlyFinalStar(onlyFinalStar), m_source(g_indexesUsed ? source : nullptr)
    {
    }

    QString run()
    {
        // For Name = 'Ha*' without regard to case, on a column with an upper-case index, the
        // condition is a LIKE on HA% and the narrowing the range from HA up to HA with F5. The
        // range passes the same rows, so it is returned alone.
        const Part s = orExpr();
        if (!m_p.atEnd())
            fail(QStringLiteral("unerwartetes Ende"));
        // The narrowing goes first, so that SQLite looks it up in an index.
        // Where it passes exactly the rows the condition passes, it is the
        // whole condition: the index alone answers, no row is read.
        if (s.exact)
            return s.narrow;
        return s.narrow.isEmpty() ? s.sql : s.narrow + QStringLiteral(" AND ") + s.sql;
    }

private:
    // A condition, and a condition every row meeting it meets as well that
    // an index of the source table answers (empty when there is none);
    // exact when the narrowing passes no other row either (taken as the
    // condition of a whole filter, where unknown counts as false).
    struct Part {
        // sql can stand alone as the condition. narrow is an addition that may be empty, and exact
        // is set only together with a narrow that is not.
        QString sql;
        QString narrow;
        bool exact = false;
    };

    [[noreturn]] void fail(const QString& what) const
    {
        throw DbError(DbError::Kind::Sql,
                      QStringLiteral("Fehler im Filter bei Position %1: %2.").arg(m_p.cur().pos + 1).arg(what), m_filter);
    }

    Part orExpr()
    {
        // Flat, as in statements: SQLite's parser takes only about a
        // hundred nested brackets.
        std::vector<Part> terms{andExpr()};
        while (m_p.acceptKw("OR"))
            terms.push_back(andExpr());
        if (terms.size() == 1)
            return terms[0];
        QStringList sql;
        QStringList narrow;
        bool exact = true;
        for (const Part& t : terms) {
            sql << t.sql;
            // The narrowings are collected with their gaps, so that an empty one shows below. A
            // term without one may be met by any row, and the OR then has no narrowing at all.
            narrow << t.narrow;
            exact = exact && t.exact;
        }
        Part p{u'(' + sql.join(QLatin1String(" OR ")) + u')', {}};
        if (!narrow.contains(QString())) {
            p.narrow = u'(' + narrow.join(QLatin1String(" OR ")) + u')';
            p.exact = exact;
        }
        return p;
    }
    Part andExpr()
    {
        std::vector<Part> terms{notExpr()};
        while (m_p.acceptKw("AND"))
            terms.push_back(notExpr());
        if (terms.size() == 1)
            return terms[0];
        QStringList sql;
        QStringList narrow;
        bool exact = true;
        for (const Part& t : terms) {
            sql << t.sql;
            // In an AND a term without a narrowing is just left out: the others still hold for
            // every row that passes.
            if (!t.narrow.isEmpty())
                narrow << t.narrow;
            exact = exact && t.exact;
        }
        Part p{u'(' + sql.join(QLatin1String(" AND ")) + u')', {}};
        if (!narrow.isEmpty()) {
            p.narrow = u'(' + narrow.join(QLatin1String(" AND ")) + u')';
            // Exact needs all terms to be exact. Since an exact term has a narrowing, none was
            // left out above in that case, and the joined narrowing says as much as the condition.
            p.exact = exact;
        }
        return p;
    }
    Part notExpr()
    {
        // The narrowing of the inner part is dropped, because it holds the very rows that NOT
        // turns away.
        if (m_p.acceptKw("NOT"))
            return {QStringLiteral("(NOT %1)").arg(notExpr().sql), {}};
        if (m_p.isOp("(")) {
            m_p.next();
            Part inner = orExpr();
            m_p.expectOp(")");
            return inner;
        }
        // A record either passes a filter or not: a comparison with an
        // empty field is false, never unknown (so NOT works as expected).
        m_narrow.clear();
        m_exact = false;
        // comparison returns its SQL and leaves the narrowing in m_narrow and m_exact, which is
        // why both are reset just before and read right after.
        const QString c = comparison();
        return {QStringLiteral("coalesce(%1, 0)").arg(c), m_narrow, m_exact && !m_narrow.isEmpty()};
    }

    // The source column behind a result field when an index of the kind
    // holds it.
    bool indexed(const ResultColumn& f, std::vector<QString> TableInfo::*list) const
    {
        // The list is chosen by a pointer to a member, so one test serves plain and upper-case
        // indexes. A field without an origin is computed and has no index.
        return m_source && !f.origin.isEmpty() && listed(m_source->*list, f.origin);
    }

    // Either a field, or a literal described by the flags and its text. A text literal is the case
    // in which no flag is set.
    struct Operand {
        const ResultColumn* field = nullptr;
        bool isNull = false;
        bool isBool = false;
        QString text;   // literal text
        bool isNumber = false;
    };

    Operand operand()
    {
        Operand o;
        const Token t = m_p.cur();
        switch (t.t) {
        case Token::String:
            o.text = t.text;
            m_p.next();
            return o;
        case Token::Number:
            o.text = t.text;
            o.isNumber = true;
            m_p.next();
            return o;
        case Token::Op:
            // The tokenizer gives the minus as an operator of its own; here it is joined with the
            // number behind it.
            if (t.text == u"-" && m_p.peek().t == Token::Number) {
                m_p.next();
                o.text = u'-' + m_p.cur().text;
                o.isNumber = true;
                m_p.next();
                return o;
            }
            break;
        // Unlike in a statement, a name in double quotes is a field here. Values need single
        // quotes. The words NULL, TRUE and FALSE are special only when written bare.
        case Token::Ident:
        case Token::Quoted:
        case Token::Bracket: {
            if (t.t == Token::Ident && t.text.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0) {
                m_p.next();
                o.isNull = true;
                return o;
            }
            if (t.t == Token::Ident && (t.text.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0
                                        || t.text.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0)) {
                m_p.next();
                o.isBool = true;
                o.text = t.text;
                return o;
            }
            for (const ResultColumn& rc : m_columns)
                if (rc.name.compare(t.text, Qt::CaseInsensitive) == 0)
                    o.field = &rc;
            if (!o.field)
                fail(QStringLiteral("Feld '%1' nicht gefunden").arg(t.text));
            m_p.next();
            return o;
        }
        default:
            break;
        }
        fail(QStringLiteral("Feld oder Wert erwartet"));
    }

    QString comparison()
    {
        Operand l = operand();
        if (m_p.acceptKw("IS")) {
            const bool neg = m_p.acceptKw("NOT");
            m_p.expectKw("NULL");
            if (!l.field)
                fail(QStringLiteral("Feld vor IS NULL erwartet"));
            return QStringLiteral("(%1 IS %2NULL)").arg(l.field->sql, neg ? QStringLiteral("NOT ") : QString());
        }
        const Token opTok = m_p.cur();
        if (opTok.t != Token::Op
            || !(opTok.text == u"=" || opTok.text == u"<>" || opTok.text == u"!=" || opTok.text == u"<"
                 || opTok.text == u">" || opTok.text == u"<=" || opTok.text == u">="))
            fail(QStringLiteral("Vergleichsoperator erwartet"));
        QString op = opTok.text == u"!=" ? QStringLiteral("<>") : opTok.text;
        m_p.next();
        Operand r = operand();
        // The field is brought to the left, so the rest deals with one arrangement. The direction
        // turns with it: 5 < Nr becomes Nr > 5, while = and <> stay.
        if (!l.field && r.field) {
            std::swap(l, r);
            if (op == u"<")
                op = QStringLiteral(">");
            else if (op == u">")
                op = QStringLiteral("<");
            else if (op == u"<=")
                op = QStringLiteral(">=");
            else if (op == u">=")
                op = QStringLiteral("<=");
        }
        if (!l.field)
            fail(QStringLiteral("Feld erwartet"));
        const ResultColumn& f = *l.field;
        // Two fields are compared as they are, without wildcards, case folding or an index.
        if (r.field)
            return QStringLiteral("(%1 %2 %3)").arg(f.sql, op, r.field->sql);
        // = NULL and <> NULL are taken as IS NULL and IS NOT NULL, since a plain SQL comparison
        // with NULL is met by no row.
        if (r.isNull) {
            if (op != u"=" && op != u"<>")
                fail(QStringLiteral("NULL nur mit = oder <>"));
            return QStringLiteral("(%1 IS %2NULL)").arg(f.sql, op == u"<>" ? QStringLiteral("NOT ") : QString());
        }
        const FieldType type = f.def.type;
        if (r.isBool) {
            if (type != FieldType::Boolean && type != FieldType::Unknown)
                fail(QStringLiteral("'%1' passt nicht zum Feld '%2'").arg(r.text, f.name));
            return QStringLiteral("(%1 %2 %3)").arg(f.sql, op, r.text.toUpper() == u"TRUE" ? QStringLiteral("1") : QStringLiteral("0"));
        }
        // As in statements, an empty field counts as equal to the empty text whether it holds NULL
        // or ''.
        if (r.text.isEmpty() && !r.isNumber && (op == u"=" || op == u"<>"))
            return QStringLiteral("(coalesce(%1, '') %2 '')").arg(f.sql, op);
        if (isTextType(type)) {
            QString lit = r.text;
            // With only a final "*" as wildcard, a literal without one is
            // compared as it stands, stars and all.
            const bool endsInStar = lit.size() > 1 && lit.endsWith(u'*');
            if (!m_noPartial && lit.contains(u'*') && (!m_onlyFinalStar || endsInStar)) {
                // With only the final star as wildcard, a*b* becomes a*b%, where the inner star
                // matches itself. Otherwise it becomes a%b%.
                const QString escaped =
                    m_onlyFinalStar ? EscapeLike(lit.chopped(1), false) + u'%' : EscapeLike(lit, true);
                const QString pattern = LiteralSql(Value::Text(escaped));
                if (op == u"=" || op == u"<>") {
                    const QString neg = op == u"<>" ? QStringLiteral("NOT ") : QString();
                    if (m_ci) {
                        // Begins with the text before the first "*".
                        const QString prefix = likeParts(escaped, u'\\').prefix;
                        // Only = can be narrowed: the rows a <> lets through do not lie in one
                        // range. Without text before the first star there is no range either.
                        if (op == u"=" && !prefix.isEmpty() && indexed(f, &TableInfo::upperIndexed)) {
                            m_narrow = prefixRange(QStringLiteral("mvupper(%1)").arg(f.sql), GermanUpper(prefix));
                            // Nothing but that prefix and "*" at the end: the
                            // range is the condition (upper and mvupper are one
                            // function, whose text is valid UTF-8; the prefix
                            // stops before a ÿ, which upper may keep or not).
                            QString vorStern = lit;
                            if (m_onlyFinalStar)
                                vorStern.chop(1);
                            else
                                while (vorStern.endsWith(u'*'))
                                    vorStern.chop(1);
                            // For Ha* the text before the star and the prefix are both Ha, so the
                            // range is the whole condition. For H*a* they are H*a and H, and the
                            // LIKE still has to be checked.
                            m_exact = vorStern == prefix;
                        }
                        return QStringLiteral("(upper(%1) %2LIKE upper(%3) ESCAPE '\\')").arg(f.sql, neg, pattern);
                    }
                    return QStringLiteral("(%1 %2LIKE %3 ESCAPE '\\')").arg(f.sql, neg, pattern);
                }
                // For the other operators a star has no meaning as a wildcard and is removed: Name
                // >= 'M*' compares with M.
                lit.remove(u'*');
            }
            const QString l2 = LiteralSql(Value::Text(lit));
            if (m_ci) {
                if (op == u"=" && indexed(f, &TableInfo::upperIndexed) && !lit.contains(QChar(0x00FF))
                    && !lit.contains(QChar(0x0178))) {
                    // Equality without regard to case can be read straight from the upper-case
                    // index. The literal is upper-cased here, and mvupper gives the same text as
                    // the upper in the condition, so the narrowing is exact.
                    m_narrow = QStringLiteral("(mvupper(%1) = %2)").arg(f.sql, LiteralSql(Value::Text(GermanUpper(lit))));
                    m_exact = true;
                }
                return QStringLiteral("(upper(%1) %2 upper(%3))").arg(f.sql, op, l2);
            }
            return QStringLiteral("(%1 %2 %3)").arg(f.sql, op, l2);
        }
        // For the other types the literal has to convert to the stored form of the field; a text
        // that does not, or that gives no value, is an error and not a condition that quietly
        // finds nothing.
        auto v = StoredFromText(type, 0, r.text);
        if (!v || v->isNull())
            fail(QStringLiteral("'%1' ist kein gültiger Wert für das Feld '%2'").arg(r.text, f.name));
        const QString cmp = QStringLiteral("(%1 %2 %3)").arg(f.sql, op, LiteralSql(*v));
        // The comparison as it stands can use the index on the column, so narrowing and condition
        // are the same text. <> is left out, as it has no single range.
        if (op != u"<>" && indexed(f, &TableInfo::indexed)) {
            m_narrow = cmp;
            m_exact = true;
        }
        return cmp;
    }

    QString m_filter;
    Parser m_p;
    const std::vector<ResultColumn>& m_columns;
    bool m_ci;
    bool m_noPartial;
    bool m_onlyFinalStar;
    const TableInfo* m_source;
    // Written by comparison and picked up by notExpr, so it is good only between the two.
    QString m_narrow; // of the comparison just read
    bool m_exact = false; // m_narrow passes no other row
};

} // namespace

QString TranslateFilter(const QString& filter, const std::vector<ResultColumn>& columns, bool caseInsensitive,
                        bool noPartialCompare, const TableInfo* source, bool onlyFinalStar)
{
    // A filter of nothing but white space means no condition, which is returned as an empty text.
    if (filter.trimmed().isEmpty())
        return {};
    try {
        return FilterTranslator(filter, columns, caseInsensitive, noPartialCompare, source, onlyFinalStar).run();
    } catch (const DbError& e) {
        // Errors raised while the filter is parsed already carry it as their statement and pass
        // unchanged. Any other one is wrapped, so that the caller is told it came from the filter
        // and sees its text.
        if (e.statement() == filter)
            throw;
        throw DbError(DbError::Kind::Sql, QStringLiteral("Fehler im Filter: %1").arg(e.message()), filter);
    }
}

} // namespace db::sql
