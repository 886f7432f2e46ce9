#pragma once

#include <QString>

#include <algorithm>

#include "platform/ui/DataSetModel.h"
#include "platform/ui/Dialogs.h"

// What the window benchmarks share: the rows a view paints first, and a
// dialog service that answers every question with Yes.

// The first rows a view paints: the row count and 30 rows of 12 columns.
inline void ersteZeilen(ui::DataSetModel& m)
{
    const int zeilen = std::min(30, m.rowCount());
    for (int r = 0; r < zeilen; ++r)
        for (int c = 0; c < std::min(12, m.columnCount()); ++c)
            m.data(m.index(r, c));
}

class JaDialoge : public ui::ScriptedDialogs {
public:
    int message(ui::MsgKind, const QString&, const QString& text, unsigned) override
    {
        last = text;
        return ui::mrYes;
    }
    QString last;
};
