#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <vector>

#include "platform/db/DataSet.h"

class QWidget;

namespace ui {

// Entry controls bound to the fields of one dataset, as data-aware controls
// are: every control shows its field of the current record and is refilled
// when the record changes or the dataset scrolls; what the user types is
// written into the field when the control is left, and before the dataset
// posts or moves away from the record (the dataset's OnUpdateRecord).
//
// A change typed while the dataset is browsing first asks the owner to
// start editing (OnBeginEdit; the main window switches its list to input
// order there) and, when that did not do it, puts the dataset into edit
// state itself, so a control never holds a change that no edit will save.
//
// Controls: editable QComboBox, QLineEdit, QPlainTextEdit, QCheckBox (its
// state is written at once), QLabel (shown only). A read-only line edit is
// shown only.
class DataBinding : public QObject {
    Q_OBJECT
public:
    explicit DataBinding(db::DataSet& dataSet, QObject* parent = nullptr);
    ~DataBinding() override;

    void Bind(QWidget* control, const QString& fieldName);
    QWidget* ControlOf(const QString& fieldName) const; // the first bound to it
    QString FieldOf(const QWidget* control) const;

    // Writes every changed control into its field (through the field's text
    // handler). Errors pass to the caller; the control keeps its text.
    void UpdateRecord();
    // Shows the current record in every control; typed changes are dropped.
    void Refresh();
    // Lets go of the controls and the dataset for good: no filter, signal
    // or dataset event reaches the binding or its handlers any more. A
    // window calls it (through FensterAbbau) before its members go.
    void Trennen();

    // Whether a control holds a change not yet written to its field.
    bool Modified() const;
    bool IsModified(const QWidget* control) const;

    // Sets a control's text as the program would (not a user change, so it
    // starts no edit), keeping it marked changed when it was.
    void SetControlText(QWidget* control, const QString& text);
    static QString ControlText(const QWidget* control);

    // The user begins to change a control while the dataset is browsing.
    std::function<void(QWidget* control)> OnBeginEdit;
    // The user changed a control (it now holds a change not yet written).
    std::function<void(QWidget* control)> OnChange;
    // A control was left, after its change was written.
    std::function<void(QWidget* control)> OnExit;
    // Writing a control on leaving it failed.
    std::function<void(QWidget* control, const QString& error)> OnWriteError;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Link {
        QPointer<QWidget> control;
        QString field;
        bool modified = false;
    };

    Link* linkOf(const QObject* object);
    void userChanged(Link& link);
    void writeLink(Link& link);
    void showLink(Link& link);
    void showField(const db::Field* field);
    void checkBoxClicked(Link& link, bool checked);
    bool editing() const;

    db::DataSet& m_dataSet;
    std::vector<Link> m_links;
    db::Subscription m_subscription;
    std::function<void(db::DataSet&)> m_previousUpdateRecord;
    int m_updating = 0;
    bool m_getrennt = false;
};

} // namespace ui
