#pragma once

// The postal-address dialog and the enlarged picture for the main
// window's address editor; installed before the main window is made.
void InstallAdressDialoge();
