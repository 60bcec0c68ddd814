#pragma once
// Pieces several benchmarks set up the same way: prompts that answer at once, a company file's
// contacts laid into a grid, and the header of a posting of one unit between two of them.

#include "datafiles/transactionheaderfile.h"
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

// The header of a transaction of one more unit from the supplier's contact at `row` of the
// company file `from` to the customer's at `row` of `to`, after `posted` units: its value
// rises by 1 on every save. It carries its number: a header file without one is not one a
// posting wrote, and the next save would refuse it.
inline datafiles::TransactionHeader oneMoreUnit(const QString& from, const QString& to, int row, int posted)
{
    datafiles::TransactionHeader h;
    h.TransactionNumber.Caption = QStringLiteral("1");
    h.Value.Caption = QString::number(posted + 1);
    h.oldvalue.Caption = QString::number(posted);
    h.fromcompany = {from, true};
    h.fromcontact = {QStringLiteral("Supplier contact %1").arg(row), true};
    h.fromcompanyiselected.Caption = QString::number(row);
    h.tocompany = {to, true};
    h.tocontact = {QStringLiteral("Customer contact %1").arg(row), true};
    h.tocompanyiselected.Caption = QString::number(row);
    return h;
}
