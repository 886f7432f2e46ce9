/*
 * Moves values between controls and the current record of one dataset. Dataset events refill
 * controls through showLink; user signals mark a link modified, after starting an edit if needed,
 * and writeLink puts the text into the field when the control loses the focus or the dataset calls
 * OnUpdateRecord. Check boxes skip the mark and write at once. m_updating separates filling by the
 * program from typing. Handlers can run foreign code, so the edit-starting paths hold the control
 * in a QPointer and look its link up again afterwards.
 */
#include "platform/ui/DataBinding.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "platform/db/DbError.h"
#include "platform/db/Field.h"
#include "platform/ui/DatumZeitEdit.h"
#include "platform/win/Clock.h"

namespace ui {
namespace {

// A counter and not a flag, because showLink holds one guard while SetControlText takes another.
// The destructor also counts down when an exception leaves the scope.
struct Updating {
    explicit Updating(int& counter) : m_counter(counter) { ++m_counter; }
    ~Updating() { --m_counter; }
    int& m_counter;
};

bool showOnly(const QWidget* control)
{
    if (qobject_cast<const QLabel*>(control))
        return true;
    if (auto* edit = qobject_cast<const QLineEdit*>(control))
        return edit->isReadOnly();
    return false;
}

} // namespace

DataBinding::DataBinding(db::DataSet& dataSet, QObject* parent)
    : QObject(parent)
    , m_dataSet(dataSet)
{
    m_subscription = m_dataSet.Subscribe([this](const db::DataChange& change) {
        switch (change.kind) {
        case db::DataChange::Kind::Reset:
        case db::DataChange::Kind::Scrolled:
            Refresh();
            break;
        case db::DataChange::Kind::RecordChanged:
            // A change of one field refills only its own controls, so typing not yet written in
            // other controls survives.
            if (change.field)
                showField(change.field);
            else
                Refresh();
            break;
        case db::DataChange::Kind::StateChanged:
            // Entering the edit state must not refill, or the text whose typing started the edit
            // would be lost. Back in browsing, the controls show the record again and unwritten
            // typing is dropped.
            if (!editing())
                Refresh();
            break;
        case db::DataChange::Kind::RowsAppended:
            break; // the current record is the same
        }
    });
    // The handler found here is run first and put back by Trennen. Several bindings on one dataset
    // must therefore detach in the reverse order of their construction, or a restored handler
    // could call a binding that is gone.
    m_previousUpdateRecord = m_dataSet.OnUpdateRecord;
    m_dataSet.OnUpdateRecord = [this](db::DataSet& ds) {
        if (m_previousUpdateRecord)
            m_previousUpdateRecord(ds);
        UpdateRecord();
    };
}

// Covers an owner that did not call Trennen itself; after an earlier call this one returns at
// once.
DataBinding::~DataBinding()
{
    Trennen();
}

void DataBinding::Trennen()
{
    if (m_getrennt)
        return;
    m_getrennt = true;
    m_subscription.Reset();
    m_dataSet.OnUpdateRecord = m_previousUpdateRecord;
    for (Link& link : m_links) {
        QWidget* control = link.control;
        // A control destroyed earlier leaves a null QPointer; Qt has already dropped its
        // connections.
        if (!control)
            continue;
        control->removeEventFilter(this);
        disconnect(control, nullptr, this, nullptr);
        // The edit inside a combo box got a filter and a connection of its own in Bind, so it is
        // released separately.
        if (auto* combo = qobject_cast<QComboBox*>(control); combo && combo->lineEdit()) {
            combo->lineEdit()->removeEventFilter(this);
            disconnect(combo->lineEdit(), nullptr, this, nullptr);
        }
    }
    m_links.clear();
    OnBeginEdit = nullptr;
    OnChange = nullptr;
    OnExit = nullptr;
    OnWriteError = nullptr;
}

bool DataBinding::editing() const
{
    return m_dataSet.State() == db::DataSetState::Edit || m_dataSet.State() == db::DataSetState::Insert;
}

// The control must not be null. The lambdas capture the control and not its link, because m_links
// moves its elements when it grows. Binding ends with a first fill, so the control shows the
// current record at once.
void DataBinding::Bind(QWidget* control, const QString& fieldName)
{
    m_links.push_back({control, fieldName, false});
    control->installEventFilter(this);
    if (auto* combo = qobject_cast<QComboBox*>(control)) {
        // A combo box that is not editable has no line edit; its changes come through activated
        // alone.
        if (combo->lineEdit()) {
            combo->lineEdit()->installEventFilter(this);
            connect(combo->lineEdit(), &QLineEdit::textEdited, this, [this, combo] {
                if (Link* link = linkOf(combo))
                    userChanged(*link);
            });
        }
        connect(combo, &QComboBox::activated, this, [this, combo] {
            if (Link* link = linkOf(combo))
                userChanged(*link);
        });
    } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        connect(edit, &QLineEdit::textEdited, this, [this, edit] {
            if (Link* link = linkOf(edit))
                userChanged(*link);
        });
    } else if (auto* memo = qobject_cast<QPlainTextEdit*>(control)) {
        // This signal also fires when the program sets the text, unlike textEdited and activated,
        // so the counter has to be checked.
        connect(memo, &QPlainTextEdit::textChanged, this, [this, memo] {
            if (m_updating == 0)
                if (Link* link = linkOf(memo))
                    userChanged(*link);
        });
    } else if (auto* box = qobject_cast<QCheckBox*>(control)) {
        connect(box, &QCheckBox::clicked, this, [this, box](bool checked) {
            if (Link* link = linkOf(box))
                checkBoxClicked(*link, checked);
        });
    }
    showLink(m_links.back());
}

QWidget* DataBinding::ControlOf(const QString& fieldName) const
{
    for (const Link& link : m_links)
        if (link.field.compare(fieldName, Qt::CaseInsensitive) == 0)
            return link.control;
    return nullptr;
}

QString DataBinding::FieldOf(const QWidget* control) const
{
    for (const Link& link : m_links)
        if (link.control == control)
            return link.field;
    return {};
}

// Accepts a bound control or the line edit inside a bound combo box, since focus events arrive
// from both. The pointer holds only until m_links changes. A control bound twice yields its first
// link.
DataBinding::Link* DataBinding::linkOf(const QObject* object)
{
    for (Link& link : m_links) {
        if (link.control == object)
            return &link;
        if (auto* combo = qobject_cast<QComboBox*>(link.control.data()); combo && combo->lineEdit() == object)
            return &link;
    }
    return nullptr;
}

QString DataBinding::ControlText(const QWidget* control)
{
    if (auto* combo = qobject_cast<const QComboBox*>(control))
        return combo->currentText();
    if (auto* edit = qobject_cast<const QLineEdit*>(control))
        return edit->text();
    if (auto* memo = qobject_cast<const QPlainTextEdit*>(control))
        return memo->toPlainText();
    if (auto* label = qobject_cast<const QLabel*>(control))
        return label->text();
    if (auto* box = qobject_cast<const QCheckBox*>(control))
        return box->isChecked() ? QStringLiteral("True") : QStringLiteral("False");
    return {};
}

// Equal text is left alone, because setting it again would move the cursor and clear the undo
// history. Check boxes are not handled here; showLink sets them.
void DataBinding::SetControlText(QWidget* control, const QString& text)
{
    const Updating guard(m_updating);
    if (auto* combo = qobject_cast<QComboBox*>(control)) {
        if (combo->currentText() != text)
            combo->setEditText(text);
    } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        if (edit->text() != text)
            edit->setText(text);
    } else if (auto* memo = qobject_cast<QPlainTextEdit*>(control)) {
        if (memo->toPlainText() != text)
            memo->setPlainText(text);
    } else if (auto* label = qobject_cast<QLabel*>(control)) {
        label->setText(text);
    }
}

void DataBinding::userChanged(Link& link)
{
    if (m_updating > 0 || !link.control || showOnly(link.control))
        return;
    if (!m_dataSet.Active())
        return;
    if (!editing()) {
        // Starting the edit may reopen the dataset and refill every control;
        // what the user typed is put back afterwards.
        QPointer<QWidget> control = link.control;
        // Say the field holds "M" and the user has typed "Mei": "Mei" and cursor 3 are kept, a
        // refill shows "M" again, then text and cursor are put back.
        const QString typed = ControlText(control);
        int cursor = -1;
        if (auto* edit = qobject_cast<QLineEdit*>(control.data()))
            cursor = edit->cursorPosition();
        else if (auto* combo = qobject_cast<QComboBox*>(control.data()); combo && combo->lineEdit())
            cursor = combo->lineEdit()->cursorPosition();
        if (OnBeginEdit)
            OnBeginEdit(control);
        // OnBeginEdit may have started the edit already, or closed the dataset; both are checked
        // before Edit is called.
        if (!editing() && m_dataSet.Active() && m_dataSet.CanModify())
            m_dataSet.Edit();
        if (!control)
            return;
        // The reference passed in may be stale by now, as the handler could have changed m_links.
        Link* again = linkOf(control);
        if (!again)
            return;
        if (!editing()) {
            showLink(*again); // nothing can take the change
            return;
        }
        // Runs under the update guard, so putting the text back does not count as another change.
        SetControlText(control, typed);
        if (cursor >= 0) {
            if (auto* edit = qobject_cast<QLineEdit*>(control.data()))
                edit->setCursorPosition(cursor);
            else if (auto* combo = qobject_cast<QComboBox*>(control.data()); combo && combo->lineEdit())
                combo->lineEdit()->setCursorPosition(cursor);
        }
        again->modified = true;
        if (OnChange)
            OnChange(control);
        return;
    }
    link.modified = true;
    if (OnChange && link.control)
        OnChange(link.control);
}

// The clicked state comes in as an argument because starting the edit may refill the box with the
// old value. If no edit can be started, showLink turns the box back to what the field holds.
void DataBinding::checkBoxClicked(Link& link, bool checked)
{
    if (!m_dataSet.Active())
        return;
    QPointer<QWidget> control = link.control;
    if (!editing()) {
        if (OnBeginEdit)
            OnBeginEdit(control);
        if (!editing() && m_dataSet.CanModify())
            m_dataSet.Edit();
    }
    Link* again = control ? linkOf(control) : nullptr;
    if (!again)
        return;
    if (!editing()) {
        showLink(*again);
        return;
    }
    if (db::Field* field = m_dataSet.FindField(again->field))
        field->SetAsBoolean(checked);
}

void DataBinding::writeLink(Link& link)
{
    if (!link.modified || !link.control)
        return;
    // Cleared before the write, so that an UpdateRecord triggered from within SetText does not
    // write this link a second time. Outside an edit the mark is dropped and nothing is written.
    link.modified = false;
    db::Field* field = m_dataSet.FindField(link.field);
    if (!field || !editing())
        return;
    QString text = ControlText(link.control);
    // A date field takes the short forms a date control takes ("2112",
    // "21.12.26", "21.12."); they are written out whole for the field. A
    // field with a text handler of its own reads what was typed itself (a
    // birthday has rules of its own for what a short form means).
    const bool datum = field->DataType() == db::FieldType::Date || field->DataType() == db::FieldType::DateTime;
    if (datum && !field->Setup().OnSetText) {
        // Text that LeseDatum cannot read goes to the field as typed, and the field decides about
        // it.
        if (const std::optional<QDate> d = LeseDatum(text, win::Today()))
            text = d->toString(QStringLiteral("dd.MM.yyyy"));
    }
    try {
        field->SetText(text);
    } catch (...) {
        // The text is still unwritten, so the next focus loss or UpdateRecord tries again.
        link.modified = true;
        throw;
    }
}

void DataBinding::UpdateRecord()
{
    if (!editing())
        return;
    // By index, because a field's handler may run code that changes m_links, which would
    // invalidate iterators. An exception ends the loop; the links after it keep their marks.
    for (size_t i = 0; i < m_links.size(); ++i)
        writeLink(m_links[i]);
}

void DataBinding::showLink(Link& link)
{
    if (!link.control)
        return;
    const Updating guard(m_updating);
    link.modified = false;
    db::Field* field = m_dataSet.Active() ? m_dataSet.FindField(link.field) : nullptr;
    // An empty dataset has no record to show, except during an insert, when the new record's
    // values exist before any row does.
    const bool empty = !field || (m_dataSet.IsEmpty() && m_dataSet.State() != db::DataSetState::Insert);
    if (auto* box = qobject_cast<QCheckBox*>(link.control.data())) {
        box->setChecked(!empty && field->AsBoolean());
        return;
    }
    QString text;
    // Labels get the formatted display text, entry controls the text form that can be edited and
    // written back.
    if (!empty)
        text = qobject_cast<QLabel*>(link.control.data()) ? field->DisplayText() : field->Text();
    SetControlText(link.control, text);
    // SetControlText skips equal text, so the widget's own modified flag may still be set and is
    // cleared here.
    if (auto* memo = qobject_cast<QPlainTextEdit*>(link.control.data()))
        memo->document()->setModified(false);
    else if (auto* edit = qobject_cast<QLineEdit*>(link.control.data()))
        edit->setModified(false);
}

void DataBinding::Refresh()
{
    for (size_t i = 0; i < m_links.size(); ++i)
        showLink(m_links[i]);
}

// Refills each control bound to the field, and with it drops typing there that was not yet
// written.
void DataBinding::showField(const db::Field* field)
{
    for (size_t i = 0; i < m_links.size(); ++i)
        if (m_links[i].field.compare(field->FieldName(), Qt::CaseInsensitive) == 0)
            showLink(m_links[i]);
}

bool DataBinding::Modified() const
{
    for (const Link& link : m_links)
        if (link.modified)
            return true;
    return false;
}

bool DataBinding::IsModified(const QWidget* control) const
{
    for (const Link& link : m_links)
        if (link.control == control)
            return link.modified;
    return false;
}

bool DataBinding::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_getrennt && event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        Link* link = linkOf(watched);
        // A drop-down list opening takes the focus for a moment; the
        // control has not been left.
        if (link && reason != Qt::PopupFocusReason) {
            auto* combo = qobject_cast<QComboBox*>(link->control.data());
            // The combo box and its edit both lose the focus; act once.
            if (!combo || watched == combo) {
                QPointer<QWidget> control = link->control;
                // Exceptions must not travel through Qt's event handling, so a failed write ends
                // here and is passed on as text.
                try {
                    writeLink(*link);
                } catch (const db::SilentAbort&) {
                    // The field's handler refused the text and said why; the
                    // control keeps it.
                } catch (const std::exception& e) {
                    if (OnWriteError)
                        OnWriteError(control, QString::fromLocal8Bit(e.what()));
                }
                // Also runs after a refused or failed write. The QPointer is checked because a
                // handler may have deleted the control.
                if (control && OnExit)
                    OnExit(control);
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace ui
