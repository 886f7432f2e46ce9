#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>

#include "core/AdressEditor.h"
#include "core/DaMoKR.h"

class QComboBox;
class QLabel;
class QTableView;
namespace ui {
class DataBinding;
class DataSetModel;
}

// The addresses of a further database: the main window's table-driven
// address editor and a list over TKRDB_AV's QMain, with a one-field
// filter, the record commands and the enlarged picture. It is the
// module's host while it exists. Captions of the filter's field list come
// from the viewed folder's "Felder.dat" (defaults when missing); the
// program's own lists are not changed.
class TAdressViewerF : public QDialog, public IAddressHost {
    Q_OBJECT
public:
    TAdressViewerF(QWidget* parent, TKRDB_AV& modul);
    ~TAdressViewerF() override;

    db::Query& Q() const { return m_modul.QMain; }
    const TAdressEditor& Editor() const { return m_editor; }
    QStringList FelderListe; // the viewed folder's captions

    // ---- IAddressHost
    void miEditClick() override;
    void SetFieldFirstLetter(const QString& feldName, const QString& text) override;
    QString EditText(const QString& controlName) override;
    void SetEditText(const QString& controlName, const QString& text) override;
    void RestoreMainSQL() override {}
    void SetSortierung(int, const QString&) override {}
    void SetEditColor() override {}
    void CheckDateFields() override {}
    void SetUndoArray() override {}
    void SetRecordControls() override;
    void SetStatusBar() override;
    void ShowBild(const QString& pfad) override;
    QString GetNextNummer(int) override { return {}; }
    void SetAktNr(int nr) override { AktNr = nr; }
    void SetStateBeforeCancel(db::DataSetState) override {}
    void SetAdrDBOpen(bool) override {}
    void SetNamenslisteCaption(const QString&) override {}
    bool IsShown() const override;

    int AktNr = 0;

    void FormShow();
    bool FormCloseQuery();
    void reject() override;

    void miInsertClick();
    void miPostClick();
    void miDeleteClick();
    void miCancelClick();
    void ShowAllRecords();
    void SetFilter(const QString& wert, const QString& caption);
    void RemoveFilter();
    void SPShowBildClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildForm();
    bool postPending();
    void knopf(const char* name, bool on);

    TKRDB_AV& m_modul;
    TAdressEditor m_editor;
    ui::DataBinding* m_binding = nullptr;
    ui::DataSetModel* m_listModel = nullptr;
    QTableView* DBGrid1 = nullptr;
    QComboBox* CBFeld2 = nullptr;
    QComboBox* CBEdit2 = nullptr;
    std::array<QLabel*, 3> m_status{};
    QString m_bildPfad;
    bool m_shown = false;
    bool m_closing = false;
};

// Opens the address table of AdressViewerVerwaltung.DBPfad and shows the
// viewer modally (ModalStatus 804) on GotoNr when it exists. Nothing opens,
// silently, when the folder or its table cannot be opened; then false.
bool OpenAdressViewer(QWidget* parent);
