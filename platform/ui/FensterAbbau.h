#pragma once

class QWidget;

namespace ui {

// The first statement of the destructor of every window that filters events
// or binds entry controls to fields.
//
// A window's members go before its child widgets, and Qt still delivers
// events (a focus change, a hide) to the children while they go. An event
// filter of the window, of a helper object it owns (drag and drop between
// lists, a field binding) or a field's exit handler would then call into
// members that are already freed. From this call on none of them runs: the
// window's and its helpers' event filters are removed from the window, its
// descendants and the application, and its field bindings let go of their
// controls and datasets.
void FensterAbbau(QWidget* fenster);

} // namespace ui
