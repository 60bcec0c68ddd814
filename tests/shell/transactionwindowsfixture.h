#pragma once
// A started program as SettingsTest leaves it, with the steps through its contacts and
// transactions windows that tests of the books take alike.

#include "grid/documents/documentlist.h"
#include "settingsfixture.h"
#include "shell/formnames.h"
#include "windows/contacts/frmcontacts.h"
#include "windows/transactions/frmtransactions.h"

#include <QAction>
#include <utility>

namespace shelltest {

class TransactionWindowsTest : public SettingsTest {
protected:
    // The program's window of that form name, as the class it is.
    template <class Window>
    Window& form(const QString& name)
    {
        shell::ProgramWindow* entry = program->windows().find(name);
        EXPECT_TRUE(entry) << name.toStdString();
        return static_cast<Window&>(entry->form());
    }

    // A new transaction (New in the transactions window when it is open already), the first
    // contact of the company file handed over to it from the contact companies window, which
    // first tells how. Gives the contacts window, left open.
    windows::frmContacts& newTransactionToFirstContact(const QString& companyFile)
    {
        if (program->windows().find(shell::FormName::Transactions))
            form<windows::frmTransactions>(shell::FormName::Transactions).cmdNew_Click();
        else
            click(main().lblTransactions);
        prompts->queueAnswer(platform::Answer::OK); // how to transfer
        click(main().lblContacts);
        auto& contacts = form<windows::frmContacts>(shell::FormName::Contacts);
        prompts->queueOpen(companyFile);
        contacts.cmdOpen_Click();
        contacts.List1().SelectItem(1, 1, 1);
        contacts.menu(QStringLiteral("TransferTo"))->trigger();
        return contacts;
    }

    // One line of that total in the transactions window, which then holds unsaved changes.
    windows::frmTransactions& oneLineOf(const QString& total)
    {
        auto& transactions = form<windows::frmTransactions>(shell::FormName::Transactions);
        grid::DocumentList& list = transactions.List1();
        for (const auto& [column, text] : {std::pair{1, QStringLiteral("Desk")}, std::pair{2, total},
                                           std::pair{3, QStringLiteral("1")}, std::pair{4, total}})
            list.ChangeItem(1, column, text);
        transactions.setlblChangeStatus(QStringLiteral("1"));
        return transactions;
    }
};

} // namespace shelltest
