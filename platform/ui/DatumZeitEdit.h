#pragma once

#include <QDateEdit>
#include <QTimeEdit>

#include <optional>

class QWidget;

namespace ui {

// A whole typed date: "21.12.2026", "21.12.26", "21.12." (the year of
// `basis`), "21122026", "211226", "2112" (the year of `basis`). Two-digit
// years fall into the hundred years that begin fifty years before basis.
// Blanks around the text are ignored; nullopt for anything else.
std::optional<QDate> LeseDatum(const QString& text, const QDate& basis);
// A whole typed time: "10:00", "9:5", "1000", "930", "10" (hours).
std::optional<QTime> LeseZeit(const QString& text);

// Date and time controls that take a value typed in whole, as well as the
// arrows and the calendar. Typing is free (digits, points, colons); the
// value follows as soon as the text reads as a date or time. Text that
// does not read is kept and the control stays in error (red, Fehler())
// instead of falling back to the previous value; forms ask
// ErsteFehlerhafteEingabe before they save.
class DatumEdit : public QDateEdit {
    Q_OBJECT
public:
    explicit DatumEdit(QWidget* parent = nullptr);

    // An empty control stands for no date: it shows no text, and date()
    // gives minimumDate(). Typing nothing is a valid value then too.
    void setLeerErlaubt(bool erlaubt);
    bool leerErlaubt() const { return m_leerErlaubt; }
    void setLeer();
    bool istLeer() const { return m_leerErlaubt && date() == minimumDate(); }

    bool Fehler() const;

protected:
    QValidator::State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;
    QDateTime dateTimeFromText(const QString& text) const override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    // Tab and Shift+Tab go to the next and previous control, as from any
    // other field, not from part to part of the date; entered by them, the
    // whole text is selected, so what is typed replaces all of it. Getting
    // the focus keeps the text as it stands.
    bool focusNextPrevChild(bool next) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    std::optional<QDate> lies(const QString& text) const;
    bool m_leerErlaubt = false;
};

class ZeitEdit : public QTimeEdit {
    Q_OBJECT
public:
    explicit ZeitEdit(QWidget* parent = nullptr);
    bool Fehler() const;

protected:
    QValidator::State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;
    QDateTime dateTimeFromText(const QString& text) const override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void focusInEvent(QFocusEvent* event) override;
};

// The first date or time control below root whose text does not read, or
// nullptr. It is marked and focused, so the caller only has to stop.
QAbstractSpinBox* ErsteFehlerhafteEingabe(QWidget* root);
// The message for such a control: its text is no date (no time).
QString EingabeFehlerText(const QAbstractSpinBox* box);
// Takes what was typed into the date and time controls below root that
// read (the value follows the typing only when it ends), so a save by
// shortcut or tool button stores it.
void UebernimmEingaben(QWidget* root);
// True when every date and time control below root reads; otherwise says
// which does not (error box) and focuses it.
bool EingabenLesbar(QWidget* root);

} // namespace ui
