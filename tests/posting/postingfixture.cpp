/*
 * Implements the fixture and its helpers. The constructor makes the data folders in the temporary
 * program folder and saves Firma's settings, so each test starts as a run that has loaded them.
 * The party helpers set one side of a transaction header: they check either the own company or a
 * contact file and clear the other choice's fields. The ASSERT helpers return only from
 * themselves; the test body goes on after a failure.
 */
#include "postingfixture.h"

#include "datafiles/datafoldertree.h"
#include "datafiles/settingsfile.h"
#include "grid/documents/listdocument.h"
#include "grid/documents/listfilereader.h"
#include "platform/safefile.h"
#include "posting/storedlines.h"

#include <limits>
#include <QDir>
#include <QFile>

namespace postingtest {

QString cellOf(const QString& path, int row, int column)
{
    grid::ListDocument document;
    // EXPECT rather than ASSERT, because the function returns a value: a failed read is recorded
    // and the cell is read anyway.
    EXPECT_TRUE(grid::ListFileReader::read(contentOf(path), document, path).ok);
    return document.at(row, column).text;
}

void lock(const QString& document, const char* holder)
{
    // The lock is a ".tmp" file beside the document holding the holder's name. The crash test's
    // snapshot leaves such files out.
    QFile lockFile(document + QStringLiteral(".tmp"));
    ASSERT_TRUE(lockFile.open(QIODevice::WriteOnly));
    lockFile.write(holder);
}

QStringList storedLines(const QString& path)
{
    return posting::StoredLines::read(path, 1, std::numeric_limits<qint64>::max()).lines;
}

PostingTest::PostingTest()
{
    // The folders come first, so the settings save has somewhere to write.
    datafiles::CreateDataFolders();
    store.CompanyName = QStringLiteral("Firma");
    store.Balance = QStringLiteral("1000");
    store.InvoiceNumber = QStringLiteral("41");
    store.PaymentNumber = QStringLiteral("7");
    saveSettings();
}

QString PostingTest::contactsFolder() const
{
    return program.filePath(QStringLiteral("System/RAzar/Contacts/"));
}

QString PostingTest::transactionsFolder() const
{
    return program.filePath(QStringLiteral("System/RAzar/Transactions/"));
}

QString PostingTest::paymentsFolder() const
{
    return program.filePath(QStringLiteral("System/RAzar/Payments/"));
}

QString PostingTest::company(const QString& name, const std::vector<Contact>& contacts) const
{
    const QString path = contactsFolder() + name;
    EXPECT_TRUE(writeCompanyFile(path, contacts)) << path.toStdString();
    return path;
}

void fromOwnCompany(datafiles::TransactionHeader& h, const QString& name)
{
    h.FromMyCompany = {name, true};
    // The contact fields are reset so that no earlier contact stays on this side.
    h.fromcompany = {};
    h.fromcontact = {};
}

void toOwnCompany(datafiles::TransactionHeader& h, const QString& name)
{
    h.ToMyCompany = {name, true};
    h.tocompany = {};
    h.tocontact = {};
}

void fromContact(datafiles::TransactionHeader& h, const QString& file, int row,
                              const QString& contact)
{
    h.FromMyCompany.Checked = false;
    h.fromcompany = {file, true};
    h.fromcontact = {contact, true};
    // The row is stored as caption text: row 3 becomes "3".
    h.fromcompanyiselected.Caption = QString::number(row);
}

void toContact(datafiles::TransactionHeader& h, const QString& file, int row,
                            const QString& contact)
{
    h.ToMyCompany.Checked = false;
    h.tocompany = {file, true};
    h.tocontact = {contact, true};
    h.tocompanyiselected.Caption = QString::number(row);
}

void contactAndOwnCompany(datafiles::TransactionHeader& h, const QString& file, const QString& contact,
                          bool contactSends)
{
    // True: the contact in row 1 sends and Firma receives; false: the reverse.
    if (contactSends) {
        fromContact(h, file, 1, contact);
        toOwnCompany(h);
    } else {
        fromOwnCompany(h);
        toContact(h, file, 1, contact);
    }
}

datafiles::TransactionHeader header(const QString& value, const QString& oldvalue)
{
    datafiles::TransactionHeader h;
    // 41 matches the invoice counter that the constructor saves.
    h.TransactionNumber.Caption = QStringLiteral("41");
    h.Value.Caption = value;
    h.oldvalue.Caption = oldvalue;
    h.FromMyCompany.Caption = QStringLiteral("Firma");
    h.ToMyCompany.Caption = QStringLiteral("Firma");
    return h;
}

QString PostingTest::storedSetting(int line) const
{
    // Lines are 1-based; past the end, value() gives an empty string.
    return storedLines(datafiles::settingsFilePath()).value(line - 1);
}

void PostingTest::saveSettings()
{
    ASSERT_TRUE(datafiles::SaveSettingsFile(store));
}

} // namespace postingtest
