#include "platform/ui/DatumZeitEdit.h"

#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>

#include "platform/ui/Dialogs.h"
#include "platform/win/Clock.h"

namespace ui {

namespace {

// Digits and the separators a date or a time is typed with.
bool tippbar(const QString& text, int laenge)
{
    static const QRegularExpression zeichen(QStringLiteral("^[0-9.:, ]*$"));
    return text.size() <= laenge && zeichen.match(text).hasMatch();
}

int zahl(const QString& teil, bool& ok)
{
    ok = !teil.isEmpty();
    for (const QChar c : teil)
        ok = ok && c.isDigit();
    return ok ? teil.toInt() : 0;
}

int jahrAus(const QString& teil, const QDate& basis, bool& ok)
{
    const int j = zahl(teil, ok);
    if (!ok || teil.size() == 3 || teil.size() > 4)
        return ok = false, 0;
    if (teil.size() == 4)
        return j;
    // Two digits: the hundred years that begin fifty years before basis.
    const int anfang = basis.year() - 50;
    int jahr = anfang / 100 * 100 + j;
    if (jahr < anfang)
        jahr += 100;
    return jahr;
}

bool istTextTaste(const QKeyEvent* e)
{
    const QString t = e->text();
    return !t.isEmpty() && t.at(0).isPrint() && !(e->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier));
}

// The base class reads the text part by part: moving the cursor into
// another part reads it and puts the old value back while the user is
// still typing a whole one. The text is read whole here instead.
// A value is taken when the typing ends (leaving the control, Enter, or
// UebernimmEingaben), not at every readable step ("21.1" on the way to
// "21.12.2026"): a form that echoes each value would overwrite the typing.
void ohneTeilweisesLesen(QAbstractSpinBox* box, QLineEdit* edit)
{
    QObject::disconnect(edit, SIGNAL(cursorPositionChanged(int, int)), box, nullptr);
    box->setKeyboardTracking(false);
}

void markiere(QAbstractSpinBox* box, bool fehler)
{
    if (box->property("eingabeFehler").toBool() == fehler)
        return;
    box->setProperty("eingabeFehler", fehler);
    box->setStyleSheet(fehler ? QStringLiteral("QAbstractSpinBox { background: #ffc8c8; color: black; }") : QString());
}

// What both controls do with a key: characters go into the text as typed
// (no jumping between the parts); Enter on text that does not read keeps
// it, marked; the rest is the base class's.
enum class Taste { Text, Basis, Erledigt };

Taste tasteFuer(QAbstractSpinBox* box, QKeyEvent* e, bool fehler)
{
    if (istTextTaste(e)) {
        markiere(box, false);
        return Taste::Text;
    }
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && fehler) {
        markiere(box, true);
        e->ignore();
        return Taste::Erledigt;
    }
    return Taste::Basis;
}

} // namespace

std::optional<QDate> LeseDatum(const QString& text, const QDate& basis)
{
    const QString t = text.trimmed();
    bool ok = false;
    int tag = 0, monat = 0, jahr = basis.year();
    if (t.contains(u'.')) {
        const QStringList teile = t.split(u'.');
        if (teile.size() > 3)
            return std::nullopt;
        tag = zahl(teile.value(0), ok);
        if (!ok)
            return std::nullopt;
        monat = zahl(teile.value(1), ok);
        if (!ok || teile.value(0).size() > 2 || teile.value(1).size() > 2)
            return std::nullopt;
        if (teile.size() == 3 && !teile.at(2).isEmpty()) {
            jahr = jahrAus(teile.at(2), basis, ok);
            if (!ok)
                return std::nullopt;
        }
    } else {
        zahl(t, ok);
        if (!ok || (t.size() != 4 && t.size() != 6 && t.size() != 8))
            return std::nullopt;
        tag = t.left(2).toInt();
        monat = t.mid(2, 2).toInt();
        if (t.size() > 4) {
            jahr = jahrAus(t.mid(4), basis, ok);
            if (!ok)
                return std::nullopt;
        }
    }
    const QDate d(jahr, monat, tag);
    if (!d.isValid())
        return std::nullopt;
    return d;
}

std::optional<QTime> LeseZeit(const QString& text)
{
    const QString t = text.trimmed();
    bool ok = false;
    int stunde = 0, minute = 0;
    const qsizetype doppelpunkt = t.indexOf(u':');
    if (doppelpunkt >= 0) {
        const QString h = t.left(doppelpunkt), m = t.mid(doppelpunkt + 1);
        stunde = zahl(h, ok);
        if (!ok || h.size() > 2)
            return std::nullopt;
        minute = zahl(m, ok);
        if (!ok || m.size() > 2)
            return std::nullopt;
    } else {
        zahl(t, ok);
        if (!ok || t.size() > 4)
            return std::nullopt;
        if (t.size() <= 2) {
            stunde = t.toInt();
        } else {
            stunde = t.left(t.size() - 2).toInt();
            minute = t.right(2).toInt();
        }
    }
    const QTime z(stunde, minute);
    if (!z.isValid())
        return std::nullopt;
    return z;
}

// ---- DatumEdit

DatumEdit::DatumEdit(QWidget* parent) : QDateEdit(parent)
{
    setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    ohneTeilweisesLesen(this, lineEdit());
}

void DatumEdit::setLeerErlaubt(bool erlaubt)
{
    m_leerErlaubt = erlaubt;
    // The minimum stands for no date and shows as a blank.
    setSpecialValueText(erlaubt ? QStringLiteral(" ") : QString());
}

void DatumEdit::setLeer()
{
    setDate(minimumDate());
}

std::optional<QDate> DatumEdit::lies(const QString& text) const
{
    if (m_leerErlaubt && text.trimmed().isEmpty())
        return minimumDate();
    const std::optional<QDate> d = LeseDatum(text, win::Today());
    if (!d || *d < minimumDate() || *d > maximumDate())
        return std::nullopt;
    return d;
}

bool DatumEdit::Fehler() const
{
    const QString t = text();
    return !(m_leerErlaubt && t == specialValueText()) && !lies(t);
}

QValidator::State DatumEdit::validate(QString& input, int&) const
{
    if (lies(input))
        return QValidator::Acceptable;
    return tippbar(input, 10) ? QValidator::Intermediate : QValidator::Invalid;
}

void DatumEdit::fixup(QString& input) const
{
    if (const std::optional<QDate> d = lies(input); d && *d != minimumDate())
        input = d->toString(displayFormat());
}

QDateTime DatumEdit::dateTimeFromText(const QString& text) const
{
    const std::optional<QDate> d = lies(text);
    return d ? QDateTime(*d, time()) : dateTime();
}

void DatumEdit::keyPressEvent(QKeyEvent* event)
{
    const Taste t = tasteFuer(this, event, Fehler());
    if (t == Taste::Text)
        QAbstractSpinBox::keyPressEvent(event);
    else if (t == Taste::Basis)
        QDateEdit::keyPressEvent(event);
}

void DatumEdit::focusOutEvent(QFocusEvent* event)
{
    // Text that does not read stays, marked, instead of the old value.
    markiere(this, Fehler());
    if (Fehler())
        QWidget::focusOutEvent(event);
    else
        QDateEdit::focusOutEvent(event);
}

bool DatumEdit::focusNextPrevChild(bool next)
{
    return QWidget::focusNextPrevChild(next);
}

void DatumEdit::focusInEvent(QFocusEvent* event)
{
    // Past the date control's own: it writes the value back over the text
    // (a typed text that does not read would turn into the old date) and
    // selects one part only. The spin box's selects all when Tab enters.
    QAbstractSpinBox::focusInEvent(event);
}

void DatumEdit::mousePressEvent(QMouseEvent* event)
{
    const bool leer = istLeer();
    QDateEdit::mousePressEvent(event);
    // The calendar of an empty control opens on today, not on the minimum.
    if (leer && calendarPopup() && calendarWidget())
        calendarWidget()->setSelectedDate(win::Today());
}

// ---- ZeitEdit

ZeitEdit::ZeitEdit(QWidget* parent) : QTimeEdit(parent)
{
    setDisplayFormat(QStringLiteral("HH:mm"));
    ohneTeilweisesLesen(this, lineEdit());
}

bool ZeitEdit::Fehler() const
{
    return !LeseZeit(text());
}

QValidator::State ZeitEdit::validate(QString& input, int&) const
{
    if (LeseZeit(input))
        return QValidator::Acceptable;
    return tippbar(input, 5) ? QValidator::Intermediate : QValidator::Invalid;
}

void ZeitEdit::fixup(QString& input) const
{
    if (const std::optional<QTime> z = LeseZeit(input))
        input = z->toString(displayFormat());
}

QDateTime ZeitEdit::dateTimeFromText(const QString& text) const
{
    const std::optional<QTime> z = LeseZeit(text);
    return z ? QDateTime(date(), *z) : dateTime();
}

void ZeitEdit::keyPressEvent(QKeyEvent* event)
{
    const Taste t = tasteFuer(this, event, Fehler());
    if (t == Taste::Text)
        QAbstractSpinBox::keyPressEvent(event);
    else if (t == Taste::Basis)
        QTimeEdit::keyPressEvent(event);
}

void ZeitEdit::focusOutEvent(QFocusEvent* event)
{
    markiere(this, Fehler());
    if (Fehler())
        QWidget::focusOutEvent(event);
    else
        QTimeEdit::focusOutEvent(event);
}

bool ZeitEdit::focusNextPrevChild(bool next)
{
    return QWidget::focusNextPrevChild(next);
}

void ZeitEdit::focusInEvent(QFocusEvent* event)
{
    QAbstractSpinBox::focusInEvent(event); // as DatumEdit's
}

QAbstractSpinBox* ErsteFehlerhafteEingabe(QWidget* root)
{
    if (!root)
        return nullptr;
    for (QAbstractSpinBox* box : root->findChildren<QAbstractSpinBox*>()) {
        bool fehler = false;
        if (auto* d = qobject_cast<DatumEdit*>(box))
            fehler = d->isEnabled() && d->Fehler();
        else if (auto* z = qobject_cast<ZeitEdit*>(box))
            fehler = z->isEnabled() && z->Fehler();
        if (!fehler)
            continue;
        markiere(box, true);
        box->setFocus();
        return box;
    }
    return nullptr;
}

void UebernimmEingaben(QWidget* root)
{
    if (!root)
        return;
    for (QAbstractSpinBox* box : root->findChildren<QAbstractSpinBox*>()) {
        auto* d = qobject_cast<DatumEdit*>(box);
        auto* z = qobject_cast<ZeitEdit*>(box);
        if ((d && !d->Fehler()) || (z && !z->Fehler()))
            box->interpretText();
    }
}

bool EingabenLesbar(QWidget* root)
{
    UebernimmEingaben(root);
    QAbstractSpinBox* box = ErsteFehlerhafteEingabe(root);
    if (!box)
        return true;
    MessageDlg(EingabeFehlerText(box), MsgKind::Error, BtnOk);
    box->setFocus();
    return false;
}

QString EingabeFehlerText(const QAbstractSpinBox* box)
{
    const bool zeit = qobject_cast<const ZeitEdit*>(box) != nullptr;
    return QStringLiteral("Die Eingabe \"") + box->text().trimmed()
           + (zeit ? QStringLiteral("\" ist keine gültige Uhrzeit.\rBitte geben Sie die Uhrzeit als hh:mm oder hhmm ein.")
                   : QStringLiteral("\" ist kein gültiges Datum.\rBitte geben Sie das Datum als tt.mm.jjjj oder ttmmjjjj ein."));
}

} // namespace ui
