#pragma once

#include "search/SearchForm.h"

class QWidget;

// Shows the search assistant modally, centred over owner, in mode 0
// (addresses) or 1 (appointments). The sort state (Sortierung /
// SortierungTermin) is changed by the assistant itself.
TSuchassistentErgebnis ZeigeSuchassistent(QWidget* owner, int modus);

// Installs the assistant as the module windows' search dialog
// (ModulDialoge.Suchassistent), so the appointment window reaches it.
void InstallSuchassistent();
