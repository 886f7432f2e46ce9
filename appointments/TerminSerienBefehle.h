#pragma once

class TTerminF;
struct TSerienZustand;

// The series commands of the appointment window. The window keeps one
// series state while it is open (rule, exception days, mode).
TSerienZustand& SerienZustand(TTerminF& fenster);

// "Neuer Serientermin": a new template row with its series ticked, then the generator.
void miNeuerSerientermin1Click(TTerminF& fenster);
// The generator for the template being entered or edited.
void miSerientyp1Click(TTerminF& fenster);
// After the template's post: writes the further rows of the series.
void SchreibeTerminSerie(TTerminF& fenster);
void miSerienterminbearbeiten1Click(TTerminF& fenster);
void miSerienterminloeschen1Click(TTerminF& fenster);
void miTerminAusnahmen1Click(TTerminF& fenster);
void miFeiertagsausnahmen1Click(TTerminF& fenster);

// The window's series hook: writes a waiting series, else starts a new
// series (neu) or opens the generator.
void TerminSerienBefehl(TTerminF& fenster, bool neu);
