#pragma once

// Installs the search assistant as the program's opener (core's
// SetSuchassistentOeffner), so that the address and appointment windows
// reach it without knowing its unit.
void InstallSuchassistent();
