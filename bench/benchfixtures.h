#pragma once
// Pieces several benchmarks set up the same way: prompts that answer at once, and a company
// file's contacts laid into a grid.

#include "grid/gridcore.h"
#include "platform/prompts.h"

#include <QString>

// Answers every message at once with OK; no file or colour is ever chosen.
class QuietPrompts : public platform::Prompts {
public:
    platform::Answer MsgBox(const QString&, int, const QString&) override { return platform::Answer::OK; }
    QString InputBox(const QString&, const QString&, const QString&) override { return QString(); }
    bool ShowOpen(platform::CommonDialog&) override { return false; }
    bool ShowSave(platform::CommonDialog&) override { return false; }
    bool ShowColor(platform::CommonDialog&) override { return false; }
};

// Lays `contacts` contacts named "<prefix> contact <n>" into the grid as a company file holds
// them: name, balance, address, city and phone, with nothing to undo.
inline void fillCompany(grid::GridCore& core, const QString& prefix, int contacts)
{
    core.ClearEntireList();
    core.setColumnCaption(1, QStringLiteral("Contact Name"));
    for (const char* caption : {"Balance", "Address", "City", "Phone"})
        core.AddColumn(0, 90, QString::fromLatin1(caption));
    core.resetRows(contacts);
    for (int r = 1; r <= contacts; ++r) {
        core.setCellText(r, 1, QStringLiteral("%1 contact %2").arg(prefix).arg(r));
        core.setCellText(r, 2, QString::number(r * 3 % 1000));
        core.setCellText(r, 3, QStringLiteral("Street %1").arg(r));
        core.setCellText(r, 4, QStringLiteral("Celje"));
        core.setCellText(r, 5, QStringLiteral("03 %1").arg(100000 + r));
    }
    core.ClearUndoRedo();
}
