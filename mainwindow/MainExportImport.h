#pragma once

class TKR1F;

// The main window's export and import commands (menu "E&xtras") and the
// hooks through which the module windows reach the output subsystem.
void BuildExportImportMenus(TKR1F& mainForm);
void InstallDatenTransferHooks();
