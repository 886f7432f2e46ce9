#pragma once

#include <QDialog>

class QLineEdit;

// The editor of one sender address: five lines, kept as one entry with
// the lines joined by ">" (always four separators).
class TAbsendeDatensatzF : public QDialog {
    Q_OBJECT
public:
    explicit TAbsendeDatensatzF(QWidget* parent = nullptr);

    // Fills the fields from an entry (parts past the fifth are ignored).
    void SetText(const QString& text);
    // The fields joined as an entry.
    QString Text() const;

    void BBOkClick();

private:
    QLineEdit* m_edit[5] = {};
};

// Splits an entry at every ">" into five lines (missing ones empty).
QStringList AbsenderZeilen(const QString& eintrag);
// Joins five lines into an entry.
QString AbsenderEintrag(const QStringList& zeilen);
