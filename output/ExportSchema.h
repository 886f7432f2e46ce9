#pragma once

#include <QString>
#include <QStringList>

#include <vector>

#include "core/DatenTransfer.h"
#include "core/Globals.h"

// Export schema files (*.esd) and the field lists of the export and field
// choice dialogs, without any window: a list of (caption, mark) items that
// the dialogs show in a check-list box.

struct FeldItem {
    QString caption;
    bool markiert = false;
};
using FeldItems = std::vector<FeldItem>;

// Line 1 of an export schema of the kind ("Exportschema MIRVELO Field=Value" ...).
QString ExportSchemaKopf(TransferArt art);
// The kind whose header the line is, or -1.
int ExportSchemaArt(const QString& kopf);

// The schema's lines: the kind's header, then caption "=" mark per item.
QStringList ExportSchemaZeilen(TransferArt art, const FeldItems& items);

// Applies lines of caption "=" mark: each caption found (exactly, case
// counts) moves to the next front position and takes the mark ("1" checks,
// any other digit unchecks). Captions not found are skipped; a mark that
// is no number ends the applying there. progress gets (total, done).
void ApplyFeldZeilen(FeldItems& items, const QStringList& zeilen,
                     const std::function<void(int total, int done)>& progress = {});

// Lines of the grid layout: column title "=" 1 when visible, else 0.
QStringList GridLayoutZeilen(const TGridFelder& grid);

// Columns of the check-list box: one per 22 fields begun.
int FeldSpalten(int anzahl);

// Reads and writes a text file of lines (Windows-1252, CR LF) whole; the
// write is atomic. False with the reason when it fails.
bool LeseTextZeilen(const QString& pfad, QStringList& zeilen, QString* fehler = nullptr);
bool SchreibeTextZeilen(const QString& pfad, const QStringList& zeilen, QString* fehler = nullptr);

// The remembered path of a key index of a path record (empty when unset),
// and setting it (the record grows as needed).
QString PfadVon(const TExportPfad& pfade, int index);
void SetzePfad(TExportPfad& pfade, int index, const QString& wert);
// The folder of a remembered file, else the program folder.
QString OrdnerVon(const QString& datei);
