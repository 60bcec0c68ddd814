// The invoice and payment numbers a shared data folder's documents hold: a transaction's is
// line 1 of its header, a payment's is its file's name. What is found in the folders is taken
// as it is found and changed in nothing; a header whose number cannot be known (damaged, larger
// than any, a link, a named pipe) is named, never taken for none; a folder that cannot be read
// is named too. A counter set over one the host file does not hold is checked against them.

#include "datafiles/numbersheld.h"
#include "datafiles/transactionheaderfile.h"
#include "support/tempprogramfolder.h"
#include "testfiles.h"

#include <QFile>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace datafiles;
using namespace datafilestest;

namespace {

// A header file's bytes as a posting writes them, its number line `number`.
QByteArray headerBytes(const QString& number)
{
    TransactionHeader h;
    h.TransactionNumber.Caption = number;
    h.Value.Caption = QStringLiteral("10");
    return writerFor(transactionHeaderLines(h), LastLineEnd::Omitted).scrambledBytes();
}

class NumbersHeldTest : public ::testing::Test {
protected:
    QString data() const { return program.filePath("share/QVNET/RAzar/"); }
    QString transactions(const QString& name = QString()) const { return data() + "Transactions/" + name; }
    QString payments(const QString& name = QString()) const { return data() + "Payments/" + name; }
    void lay(const QString& path, const QByteArray& bytes) const { writeBytes(path, bytes); }
    static QStringList pathsOf(const NumbersHeld& held)
    {
        QStringList paths;
        for (const NumbersHeld::NotKnown& file : held.notKnown)
            paths << file.path;
        return paths;
    }

    testsupport::TempProgramFolder program;
};

// The numbers of the headers whose number line reads as a count, in either scramble state;
// names that are no header's (locks, copies, temporary files, the line items) and folders are
// passed over; a data folder without a Transactions folder holds none.
TEST_F(NumbersHeldTest, TheHighestTransactionNumberIsTheHeadersNumberLine)
{
    EXPECT_FALSE(invoiceNumbersHeld(data()).highest);
    EXPECT_TRUE(invoiceNumbersHeld(data()).notKnown.isEmpty());

    lay(transactions("3.QVTH"), headerBytes("3"));
    lay(transactions("Acme order.QVTH"), headerBytes("12")); // a name chosen in the dialog
    lay(transactions("5.qvth"), headerBytes("5"));
    lay(transactions("7.QVTH"), scrambled(headerBytes("7"))); // stored plain
    for (const char* other : {"40.QVTH.tmp", ".40.QVTH.~1a2b", "40.QVTH.damaged", "40.QVT", "40.QVP"})
        lay(transactions(QString::fromLatin1(other)), headerBytes("40"));
    ASSERT_TRUE(QDir().mkpath(transactions("50.QVTH")));
    const QByteArray asFound = contentOf(transactions("7.QVTH"));

    const NumbersHeld held = invoiceNumbersHeld(data());
    ASSERT_TRUE(held.highest);
    EXPECT_EQ(held.highest->text(), "12");
    EXPECT_EQ(held.file, transactions("Acme order.QVTH"));
    EXPECT_EQ(pathsOf(held), QStringList());
    EXPECT_EQ(contentOf(transactions("7.QVTH")), asFound) << "a header found plain is read as it lies";
}

// A header whose number is not known is named with why, whatever else the folder holds: its
// number line damaged, below 0, with a fraction, cut short inside it, no number in either state;
// larger than any header; a symbolic link another user laid; a named pipe, which is not waited
// on. Nothing of them is taken for a number.
TEST_F(NumbersHeldTest, AHeaderWhoseNumberIsNotKnownIsNamedWithWhy)
{
    lay(transactions("3.QVTH"), headerBytes("3"));
    const struct {
        const char* name;
        std::function<void(const QString& path)> lay;
        QString why;
    } cases[] = {
        {"exponent.QVTH", [](const QString& p) { writeBytes(p, headerBytes("1E+20")); },
         "its number line holds \"1E+20\""},
        {"below.QVTH", [](const QString& p) { writeBytes(p, headerBytes("-30")); }, "its number line holds \"-30\""},
        {"fraction.QVTH", [](const QString& p) { writeBytes(p, headerBytes("30.5")); }, "its number line holds \"30.5\""},
        {"grouped.QVTH", [](const QString& p) { writeBytes(p, headerBytes("1,000")); }, "its number line holds \"1,000\""},
        {"cut.QVTH", [](const QString& p) { writeBytes(p, scrambled("41")); }, "it ends inside its number line (\"41\")"},
        {"another.QVTH", [](const QString& p) { writeBytes(p, "Price list\r\nChair;40\r\n"); },
         "its number line reads as no number, scrambled or plain"},
        {"huge.QVTH",
         [](const QString& p) {
             writeBytes(p, headerBytes("99"));
             QFile::resize(p, qint64(256) << 20);
         },
         "so none of it was read"},
        {"link.QVTH",
         [this](const QString& p) {
             const QString elsewhere = program.filePath("elsewhere.QVTH");
             writeBytes(elsewhere, headerBytes("99"));
             QFile::link(elsewhere, p);
         },
         "it is a symbolic link"},
        {"pipe.QVTH", [](const QString& p) { ::mkfifo(QFile::encodeName(p).constData(), 0666); },
         "could not be read: Invalid argument"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = transactions(QString::fromLatin1(c.name));
        c.lay(path);
        const NumbersHeld held = invoiceNumbersHeld(data());
        ASSERT_TRUE(held.highest);
        EXPECT_EQ(held.highest->text(), "3");
        ASSERT_EQ(pathsOf(held), QStringList{path});
        EXPECT_TRUE(held.notKnown[0].why.contains(path)) << held.notKnown[0].why.toStdString();
        EXPECT_TRUE(held.notKnown[0].why.contains(c.why)) << held.notKnown[0].why.toStdString();
        EXPECT_TRUE(counterRefusal(Counter::Invoice, QStringLiteral("100"), held).value_or(QString()).contains(c.why))
            << "no counter is taken while a number is not known";
        QFile::remove(path);
    }
}

// A Transactions or Payments folder that another user of the share made a link cannot be
// read through the share's handle: it is named, and no counter is taken.
TEST_F(NumbersHeldTest, AFolderThatCannotBeReadIsNamed)
{
    ASSERT_TRUE(QDir().mkpath(data()));
    const QString elsewhere = program.makeFolder("elsewhere");
    writeBytes(elsewhere + "/3.QVTH", headerBytes("3"));
    for (const auto& [folder, held] :
         {std::pair{transactions().chopped(1), std::function<NumbersHeld()>([this] { return invoiceNumbersHeld(data()); })},
          std::pair{payments().chopped(1), std::function<NumbersHeld()>([this] { return paymentNumbersHeld(data()); })}}) {
        SCOPED_TRACE(folder.toStdString());
        ASSERT_TRUE(QFile::link(elsewhere, folder));
        const NumbersHeld found = held();
        EXPECT_FALSE(found.highest);
        ASSERT_EQ(pathsOf(found), QStringList{folder});
        EXPECT_TRUE(found.notKnown[0].why.contains("it is a symbolic link")) << found.notKnown[0].why.toStdString();
    }
}

// A payment's number is its file's name as the payments window proposes it: digits and
// ".QVP" (in any letter case). Other names, folders and copies hold none.
TEST_F(NumbersHeldTest, TheHighestPaymentNumberIsThePaymentFilesName)
{
    for (const char* name : {"1.QVP", "12.qvp", "007.QVP", "Acme.QVP", "3 .QVP", "1E3.QVP", "-40.QVP", "40.5.QVP",
                             "99.QVP.damaged", "1234567890123456.QVP", ".99.QVP.~ab"})
        lay(payments(QString::fromLatin1(name)), "a payment");
    ASSERT_TRUE(QDir().mkpath(payments("500.QVP")));
    const NumbersHeld held = paymentNumbersHeld(data());
    ASSERT_TRUE(held.highest);
    EXPECT_EQ(held.highest->text(), "12");
    EXPECT_EQ(held.file, payments("12.qvp"));
    EXPECT_TRUE(held.notKnown.isEmpty());
}

// A counter is taken at or above the highest number held, and refused below it, naming the
// file and the number to set; one that is no count is refused as such.
TEST_F(NumbersHeldTest, ACounterIsTakenAtOrAboveTheHighestNumberHeld)
{
    lay(transactions("3.QVTH"), headerBytes("3"));
    lay(payments("8.QVP"), "a payment");
    const NumbersHeld invoices = invoiceNumbersHeld(data());
    const NumbersHeld payments = paymentNumbersHeld(data());
    EXPECT_EQ(counterRefusal(Counter::Invoice, "3", invoices), std::nullopt);
    EXPECT_EQ(counterRefusal(Counter::Invoice, "40", invoices), std::nullopt);
    EXPECT_EQ(counterRefusal(Counter::Invoice, "2", invoices),
              QStringLiteral("The invoice number set in the settings window, 2, is below 3, the number of the "
                             "transaction header \"%1\" in the share: the next invoice would take a number given "
                             "before. Set the invoice number to 3 or above on the Balance page of the settings window.")
                  .arg(transactions("3.QVTH")));
    EXPECT_EQ(counterRefusal(Counter::Payment, "8", payments), std::nullopt);
    EXPECT_TRUE(counterRefusal(Counter::Payment, "7", payments).value_or(QString()).startsWith(
        "The payment number set in the settings window, 7, is below 8, the number of the payment file"));
    for (const char* notACount : {"2.5", "-1", "1,000", "1E+20", ""})
        EXPECT_TRUE(counterRefusal(Counter::Invoice, QString::fromLatin1(notACount), invoices)
                        .value_or(QString())
                        .contains("is not a whole number from 0 of at most 15 digits"))
            << notACount;
    EXPECT_EQ(counterRefusal(Counter::Invoice, "0", NumbersHeld{}), std::nullopt) << "an empty share holds none";
}

} // namespace
