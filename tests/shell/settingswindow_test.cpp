// The settings window on its Balance, Company, Password and Forms pages: every setting shown
// and written back, the numbers-only fields, the company check, the password, the form
// template pickers.

#include "datafiles/datafilewriter.h"
#include "services/formtemplate.h"
#include "shell/formnames.h"
#include "settingsfixture.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QLineEdit>
#include <QTest>

using namespace shelltest;
using platform::Answer;
using testsupport::PromptKind;

namespace {

// A settings file whose 71 lines each hold a value of their own that the load keeps.
QStringList distinctSettingsLines()
{
    QStringList lines;
    for (int n = 1; n <= 46; ++n)
        lines << QStringLiteral("v%1").arg(n);
    lines[1] = QStringLiteral("6211"); // the reader's key line is a number
    lines << QStringLiteral("125.5") << QStringLiteral("17");
    lines << CompanyDetails;
    lines << QStringLiteral("tajno");
    lines << QStringLiteral("/forms/Item.xls") << QStringLiteral("/forms/Contact.xls")
          << QStringLiteral("/forms/Transaction.xls") << QStringLiteral("/forms/Payment.xls");
    lines << QStringLiteral("4") << QStringLiteral("rezerva");
    lines << QStringLiteral("True") << QStringLiteral("False") << QStringLiteral("False");
    lines << QStringLiteral("1") << QStringLiteral("0");
    lines << QStringLiteral("//srv/a/Firma.QVNET") << QStringLiteral("//srv/a/")
          << QStringLiteral("//srv/b/Druga.QVNET") << QStringLiteral("//srv/b/");
    return lines;
}

// Adds nothing to SettingsTest; it only groups the window tests under their own name.
class SettingsWindowTest : public SettingsTest {};

TEST_F(SettingsWindowTest, EverySettingIsShownAndWrittenBackUnchangedAndAnEditReachesItsLine)
{
    // Index n - 1 of this list is line n of the file, which is why every lookup below subtracts
    // one.
    const QStringList lines = distinctSettingsLines();
    ASSERT_EQ(lines.size(), 71);
    datafiles::CreateDataFolders();
    // The last line is written with its line end, so the byte comparison after the save also
    // checks that the end is kept.
    datafiles::LineFileWriter writer(datafiles::LastLineEnd::Written);
    for (const QString& line : lines)
        writer.add(line);
    ASSERT_TRUE(writer.writeTo(datafiles::settingsFilePath()));
    // The exact bytes are kept so that a save with no edits can be compared against them byte for
    // byte.
    const QByteArray stored = settingsBytes();
    startProgram();
    waitForProbe();
    ASSERT_TRUE(prompts->texts().isEmpty());
    shell::frmBalance& w = settings();

    // Each control shows the line it is bound to.
    const std::vector<std::pair<QLineEdit*, int>> edits{
        {w.Balance, 47},      {w.InvoiceNumber, 48}, {w.CompanyName, 49},  {w.CompanyAddress, 50},
        {w.CompanyCity, 51},  {w.CompanyZip, 52},    {w.CompanyEMail, 53}, {w.CompanyFax, 54},
        {w.CompanyPhone, 55}, {w.PaymentNumber, 61}};
    // Each pair is a box and its 1-based line, e.g. {w.Balance, 47} expects lines[46], "125.5".
    for (const auto& [edit, line] : edits)
        EXPECT_EQ(edit->text(), lines[line - 1]) << edit->objectName().toStdString();
    const std::vector<std::pair<QPushButton*, int>> forms{{w.Item, 57}, {w.Contact, 58}, {w.Transaction, 59}, {w.Payment, 60}};
    for (const auto& [button, line] : forms)
        EXPECT_EQ(button->toolTip(), lines[line - 1]);
    EXPECT_TRUE(w.OptionSingleMachine->isChecked());
    EXPECT_FALSE(w.OptionHost->isChecked());
    EXPECT_FALSE(w.OptionUser->isChecked());
    EXPECT_TRUE(w.CheckReadWrite->isChecked());
    EXPECT_FALSE(w.CheckUseMyPassword->isChecked());
    EXPECT_FALSE(w.CheckReadWrite->isEnabled());
    EXPECT_EQ(w.MyHostName->text(), lines[67]);
    EXPECT_EQ(w.MyHostSystem->text(), lines[68]);
    EXPECT_EQ(w.lblConnectedtohostname->text(), lines[69]);
    EXPECT_EQ(w.lblConnectedtohostsystem->text(), lines[70]);
    // The lines no control shows are fields of the store, and all 71 go back as they came.
    EXPECT_EQ(store().frmFileSearchtextbarchecked.value(), lines[45]);
    EXPECT_EQ(store().Reserved.value(), lines[61]);
    EXPECT_EQ(store().CURRENTPASSWORD.value(), lines[55]);
    // Saving with no edits must reproduce the file read, so the comparison covers all 71 lines and
    // the final line end.
    ASSERT_TRUE(datafiles::SaveSettingsFile(store()));
    EXPECT_EQ(settingsBytes(), stored);

    // What the user types is what the file gets.
    program->showSettingsWindow();
    // end(false) puts the cursor after the text without selecting it, so the "9" is appended
    // rather than replacing the text: "125.5" becomes "125.59", "17" becomes "179" and "4" becomes
    // "49".
    for (const auto& [edit, line] : edits) {
        edit->setFocus();
        edit->end(false);
        QTest::keyClicks(edit, QStringLiteral("9"));
    }
    // A prompt here would mean that a numbers-only box refused one of the appended digits.
    ASSERT_TRUE(prompts->texts().isEmpty()) << prompts->texts().join('|').toStdString();
    ASSERT_TRUE(datafiles::SaveSettingsFile(store()));
    // settingsLine takes the same 1-based number as the table, so each line of the file must be
    // its original text plus "9".
    for (const auto& [edit, line] : edits)
        EXPECT_EQ(settingsLine(line), lines[line - 1] + QStringLiteral("9"));
}

// One number-field case: the text assigned or typed, the text the field or store must end with,
// and whether exactly one message is expected.
struct NumberCase {
    const char* text;
    const char* expected;
    bool message;
};

TEST_F(SettingsWindowTest, NumberFieldsKeepOnlyNumbersAndSayWhereTheUserCanSeeIt)
{
    startWithCompany();
    showSettingsOn(shell::frmBalance::BalanceTab);
    // Assigned by code while the Balance page is shown: kept to numbers, and nothing is said
    // about typing, as nothing was typed.
    for (const NumberCase& c : {NumberCase{"125.50", "125.50", false}, NumberCase{"-3", "-3", false},
                                NumberCase{" 7 ", " 7 ", false}, NumberCase{"12a", "0", false},
                                NumberCase{"", "0", false}}) {
        // Each case starts from "5", so every assignment that follows is a change from the same
        // value.
        store().Balance = QStringLiteral("5");
        prompts.script().clear();
        // "125.50" and " 7 " come back exactly as given, with no rounding or trimming, while "12a"
        // and "" become "0", all without a message.
        store().Balance = QString::fromLatin1(c.text);
        EXPECT_EQ(settings().Balance->text(), QString::fromLatin1(c.expected)) << c.text;
        EXPECT_TRUE(prompts->texts().isEmpty()) << c.text;
    }
    // Typed over the whole text: every text on the way is tested.
    for (const NumberCase& c : {NumberCase{"-", "0", true}, NumberCase{".", "0", true}, NumberCase{"8", "8", false}}) {
        // Each typed case starts from "5" and selectAll, so the first key replaces the whole text.
        store().InvoiceNumber = QStringLiteral("5");
        prompts.script().clear();
        // A lone "-" or "." is not a number, so the field drops to "0" with one message that this
        // OK answers; "8" is accepted silently.
        if (c.message)
            prompts->queueAnswer(Answer::OK);
        settings().InvoiceNumber->selectAll();
        QTest::keyClicks(settings().InvoiceNumber, QString::fromLatin1(c.text));
        EXPECT_EQ(store().InvoiceNumber.value(), QString::fromLatin1(c.expected)) << c.text;
        EXPECT_EQ(prompts->texts().size(), c.message ? 1 : 0) << c.text;
    }
    // On the Network page, and while the window is hidden, the field is reset silently.
    prompts.script().clear();
    // On the Network page a bad assignment is reset to "0" without a word, and the same holds once
    // the window is hidden.
    settings().SSTab1->setCurrentIndex(shell::frmBalance::NetworkTab);
    store().PaymentNumber = QStringLiteral("x");
    settings().hide();
    store().InvoiceNumber = QStringLiteral("y");
    EXPECT_EQ(settings().PaymentNumber->text(), "0");
    EXPECT_EQ(settings().InvoiceNumber->text(), "0");
    EXPECT_TRUE(prompts->texts().isEmpty());
}

TEST_F(SettingsWindowTest, TheCommaKeyTellsToUseADotAndResetsTheField)
{
    startWithCompany();
    showSettingsOn(shell::frmBalance::BalanceTab);
    // The comma is tried bare and with Shift, and both must give the same message and reset.
    for (const Qt::KeyboardModifiers modifiers : {Qt::KeyboardModifiers(Qt::NoModifier), Qt::KeyboardModifiers(Qt::ShiftModifier)}) {
        // Starting from "15" shows that the key replaces the whole value with "0", not just the
        // key's own character.
        store().PaymentNumber = QStringLiteral("15");
        prompts->queueAnswer(Answer::OK);
        settings().PaymentNumber->setFocus();
        QTest::keyClick(settings().PaymentNumber, Qt::Key_Comma, modifiers);
        // The message text is compared verbatim, so any change to its wording shows up here.
        EXPECT_EQ(prompts->recorded().last().text, "For decimals, enter dat only!");
        EXPECT_EQ(prompts->recorded().last().style, platform::MsgStyle::Critical);
        EXPECT_EQ(settings().PaymentNumber->text(), "0");
        // Both the box and the store field must read "0", so the reset reaches the settings
        // written at close.
        EXPECT_EQ(store().PaymentNumber.value(), "0");
    }
}

// The balance, the counters and the switches whose lines of the settings file are damaged:
// the window shows them damaged, with the text found, rather than the 0 the store holds;
// what the user types is his value, and the close writes it, while the lines he did not set
// stay as found. Working as a user of a host, the host's values are the ones shown.
TEST_F(SettingsWindowTest, ADamagedValueIsShownDamagedUntilTheUserSetsIt)
{
    QStringList lines = distinctSettingsLines();
    lines[46] = QStringLiteral("abc");
    lines[47] = QStringLiteral("12a");
    // A sixteen-digit counter is made of digits only, yet the window is expected to treat it as
    // damaged.
    lines[60] = QStringLiteral("1234567890123456");
    lines[65] = QStringLiteral("2");
    lines[66] = QStringLiteral("x");
    datafiles::CreateDataFolders();
    datafiles::LineFileWriter writer(datafiles::LastLineEnd::Written);
    for (const QString& line : lines)
        writer.add(line);
    ASSERT_TRUE(writer.writeTo(datafiles::settingsFilePath()));
    prompts->queueAnswer(Answer::OK); // the damaged lines are told
    startProgram();
    waitForProbe();
    // All the damaged lines are reported together, in the one message the single queued OK
    // answers.
    ASSERT_EQ(prompts->texts().size(), 1);
    showSettingsOn(shell::frmBalance::BalanceTab);
    shell::frmBalance& w = settings();
    const std::vector<std::pair<QLineEdit*, QString>> numbers{
        {w.Balance, "abc"}, {w.InvoiceNumber, "12a"}, {w.PaymentNumber, "1234567890123456"}};
    for (const auto& [edit, found] : numbers) {
        SCOPED_TRACE(edit->objectName().toStdString());
        // The box stays empty and the found text appears only as a quoted placeholder, e.g.
        // damaged ("12a"), so the user never edits the damaged text itself.
        EXPECT_EQ(edit->text(), "");
        EXPECT_EQ(edit->placeholderText(), "damaged (\"" + found + "\")");
        EXPECT_FALSE(edit->toolTip().isEmpty());
    }
    // A damaged switch shows the third, partial state instead of checked or unchecked.
    for (QCheckBox* box : {w.CheckReadWrite, w.CheckUseMyPassword})
        EXPECT_EQ(box->checkState(), Qt::PartiallyChecked) << box->objectName().toStdString();

    // While the host's values are in force, they are what the window shows.
    store().OptionUser = true;
    EXPECT_EQ(w.InvoiceNumber->text(), "0");
    EXPECT_EQ(w.InvoiceNumber->placeholderText(), "");
    EXPECT_EQ(w.CheckUseMyPassword->checkState(), Qt::Unchecked);
    store().OptionSingleMachine = true;
    EXPECT_EQ(w.InvoiceNumber->placeholderText(), "damaged (\"12a\")");

    // Typed: the user's value, shown and written; "0" for the balance is his too.
    prompts.script().clear();
    // Typing into the empty, damaged box gives "13", with no message, and the placeholder goes.
    w.InvoiceNumber->setFocus();
    QTest::keyClicks(w.InvoiceNumber, QStringLiteral("13"));
    w.Balance->setFocus();
    // Typing "0" into the damaged balance counts as the user's choice even though it equals what
    // the store already held.
    QTest::keyClicks(w.Balance, QStringLiteral("0"));
    EXPECT_TRUE(prompts->texts().isEmpty()) << prompts->texts().join('|').toStdString();
    EXPECT_EQ(w.InvoiceNumber->text(), "13");
    EXPECT_EQ(w.InvoiceNumber->placeholderText(), "");
    EXPECT_EQ(w.Balance->text(), "0");
    EXPECT_EQ(store().InvoiceNumber.value(), "13");
    // The comma key sets the field to 0: that is the user's value as well.
    prompts->queueAnswer(Answer::OK);
    w.PaymentNumber->setFocus();
    QTest::keyClick(w.PaymentNumber, Qt::Key_Comma);
    EXPECT_EQ(prompts->texts(), QStringList{"For decimals, enter dat only!"});
    EXPECT_EQ(w.PaymentNumber->text(), "0");
    EXPECT_EQ(w.PaymentNumber->placeholderText(), "");

    // A switch the user clicks (as a host without a host file yet) is his; the other stays
    // as found.
    store().MyHostName = QString();
    store().OptionHost = true;
    w.SSTab1->setCurrentIndex(shell::frmBalance::NetworkTab);
    ASSERT_TRUE(w.CheckReadWrite->isEnabled());
    w.CheckReadWrite->click();
    // Returning to single machine keeps the clicked value, while the unclicked password switch
    // stays partial.
    store().OptionSingleMachine = true;
    EXPECT_EQ(w.CheckReadWrite->checkState(), Qt::Checked);
    EXPECT_EQ(w.CheckUseMyPassword->checkState(), Qt::PartiallyChecked);

    main().close();
    ASSERT_TRUE(program->ended());
    EXPECT_EQ(settingsLine(47), "0");
    EXPECT_EQ(settingsLine(48), "13");
    EXPECT_EQ(settingsLine(61), "0");
    EXPECT_EQ(settingsLine(66), "1");
    EXPECT_EQ(settingsLine(67), "x");
}

TEST_F(SettingsWindowTest, TheCompanyCheckWithEveryDetailGivenDoesNothing)
{
    startWithCompany();
    // With all seven details present, the check shows no message, keeps the settings window hidden
    // and leaves the main window as it was.
    program->PROVERICOMANYINFO();
    EXPECT_TRUE(prompts->texts().isEmpty());
    EXPECT_FALSE(settings().isVisible());
    EXPECT_FALSE(main().isMinimized());
}

TEST_F(SettingsWindowTest, TheCompanyCheckNamesTheFirstEmptyDetailAndBringsUpTheCompanyPage)
{
    startWithCompany();
    // Two test windows are opened through the main window's labels so that the check can be seen
    // hiding them.
    registerTestWindow(shell::FormName::Items);
    registerTestWindow(shell::FormName::Contacts);
    click(main().lblItems);
    click(main().lblContacts);
    ASSERT_TRUE(loaded(shell::FormName::Items)->isVisible());
    store().CompanyZip = QString();
    store().CompanyFax = QString();
    prompts->queueAnswer(Answer::OK);

    program->PROVERICOMANYINFO();

    ASSERT_EQ(prompts->texts(), QStringList{"Please Enter Your Company Zip"});
    EXPECT_EQ(prompts->recorded().first().style, platform::MsgStyle::OkOnly);
    // After the message the settings window shows the Company page with the focus in the empty
    // box, the other windows are hidden and the main window is minimized.
    EXPECT_TRUE(settings().isVisible());
    EXPECT_EQ(settings().SSTab1->currentIndex(), shell::frmBalance::CompanyTab);
    EXPECT_EQ(settings().focusWidget(), settings().CompanyZip);
    EXPECT_FALSE(loaded(shell::FormName::Items)->isVisible());
    EXPECT_FALSE(loaded(shell::FormName::Contacts)->isVisible());
    EXPECT_TRUE(main().windowState() & Qt::WindowMinimized);
    // The windows keep what they hold.
    EXPECT_TRUE(loaded(shell::FormName::Items));
}

TEST_F(SettingsWindowTest, TheCompanyCheckOnAVisibleWindowSwitchesToTheCompanyPageWithoutMovingTheFocus)
{
    // A password is set so that choosing the Password page below gives no "security is OFF"
    // message, and the only prompt is the company one.
    startWithCompany(QStringLiteral("geslo"));
    main().HIDEPASSWORD();
    showSettingsOn(shell::frmBalance::PasswordTab);
    ASSERT_TRUE(prompts->texts().isEmpty());
    // When the window is already visible, the check changes the page but leaves the focus where
    // the user put it.
    settings().closeButton->setFocus();
    store().CompanyName = QString();
    prompts->queueAnswer(Answer::OK);
    program->PROVERICOMANYINFO();
    EXPECT_EQ(prompts->texts(), QStringList{"Please Enter Your Company Name"});
    EXPECT_EQ(settings().SSTab1->currentIndex(), shell::frmBalance::CompanyTab);
    EXPECT_EQ(settings().focusWidget(), settings().closeButton);
}

TEST_F(SettingsWindowTest, ThePasswordPageRefreshesItsStateEachTimeItIsChosen)
{
    startWithCompany();
    showSettingsOn(shell::frmBalance::CompanyTab);
    prompts->queueAnswer(Answer::OK);
    // With no password, choosing the Password page tells the user once, as Information, and the
    // toggle button reads "Security OFF".
    settings().SSTab1->setCurrentIndex(shell::frmBalance::PasswordTab);
    EXPECT_EQ(prompts->texts(), QStringList{"Password security is OFF..."});
    EXPECT_EQ(prompts->recorded().last().style, platform::MsgStyle::Information);
    EXPECT_EQ(settings().cmdPasswordON->text(), "Security OFF");

    // With a detail missing, the company check moves the window to the Company page first.
    settings().SSTab1->setCurrentIndex(shell::frmBalance::FormsTab);
    store().CompanyPhone = QString();
    prompts.script().clear();
    prompts->queueAnswer(Answer::OK);
    prompts->queueAnswer(Answer::OK);
    // Choosing the page runs the company check first, so two OKs are queued: the Phone message
    // comes before the password one, and the window ends up on the Company page, not the Password
    // page.
    settings().SSTab1->setCurrentIndex(shell::frmBalance::PasswordTab);
    EXPECT_EQ(prompts->texts(), QStringList({"Please Enter Your Company Phone", "Password security is OFF..."}));
    EXPECT_EQ(settings().SSTab1->currentIndex(), shell::frmBalance::CompanyTab);
}

class PasswordTest : public SettingsTest {
protected:
    // Opens the Password page on a fresh program started with the given password, then clears the
    // prompt record so that a test sees only its own prompts.
    void openPasswordPage(const QString& password)
    {
        startWithCompany(password);
        main().HIDEPASSWORD();
        // Only an empty password makes the page announce "Password security is OFF...", which
        // needs an answer.
        if (password.isEmpty())
            prompts->queueAnswer(Answer::OK); // "Password security is OFF..."
        showSettingsOn(shell::frmBalance::PasswordTab);
        prompts.script().clear();
    }
    // Sets the three boxes directly with setText, so no key goes through the per-key checks that
    // typing would trigger.
    void type(const QString& old, const QString& fresh, const QString& confirm)
    {
        settings().OldPassword->setText(old);
        settings().NewPassword->setText(fresh);
        settings().ConfirmNewPassword->setText(confirm);
    }
    bool boxesEmpty()
    {
        return settings().OldPassword->text().isEmpty() && settings().NewPassword->text().isEmpty()
            && settings().ConfirmNewPassword->text().isEmpty();
    }
};

TEST_F(PasswordTest, APasswordIsSetWithTheOldBoxEmptyAndAsksAtTheNextStart)
{
    openPasswordPage(QString());
    // The old box may stay empty because no password is set yet.
    type(QString(), QStringLiteral("Tajno1"), QStringLiteral("Tajno1"));
    prompts->queueAnswer(Answer::OK);
    settings().cmdSavePassword->click();
    ASSERT_EQ(prompts->texts(), QStringList{"New Password was successfully saved"});
    EXPECT_EQ(prompts->recorded().first().style, platform::MsgStyle::Information);
    EXPECT_EQ(settings().cmdPasswordON->text(), "Security ON");
    EXPECT_TRUE(boxesEmpty());
    EXPECT_EQ(store().CURRENTPASSWORD.value(), "Tajno1");
    EXPECT_EQ(settingsLine(56), "Tajno1");
}

// The settings file and the host file are Windows-1250 text. A password holding a character
// they lack would be stored with "?" in its place: "Tømrer1" saved, then refused at the next
// start while "T?mrer1" gets in. So the password boxes, and the company detail boxes beside
// them, refuse such a character as it is typed or pasted and name it; "€" is held.
TEST_F(PasswordTest, APasswordOrCompanyDetailRefusesACharacterTheFilesCannotHold)
{
    openPasswordPage(QString());
    // Object names of the ten boxes that are checked one by one through findChild.
    const char* boxes[] = {"OldPassword", "NewPassword", "ConfirmNewPassword", "CompanyName", "CompanyAddress",
                           "CompanyCity", "CompanyZip", "CompanyEMail", "CompanyFax", "CompanyPhone"};
    const struct {
        const char* pasted;
        const char* named;
    } refused[] = {{"Tømrer1", "\"ø\" (U+00F8)"}, {"Señor", "\"ñ\" (U+00F1)"}, {"東京", "\"東\" (U+6771)"},
                   {"pw😀", "\"😀\" (U+1F600)"}};
    for (const char* name : boxes) {
        QLineEdit* box = settings().findChild<QLineEdit*>(QString::fromLatin1(name));
        ASSERT_NE(box, nullptr) << name;
        // A refused paste must leave the box exactly as it was, including any company detail
        // already present.
        const QString stored = box->text();
        for (const auto& r : refused) {
            prompts->queueAnswer(Answer::OK);
            QApplication::clipboard()->setText(QString::fromUtf8(r.pasted));
            box->paste();
            EXPECT_EQ(box->text(), stored) << name;
            ASSERT_FALSE(prompts->texts().isEmpty()) << name;
            EXPECT_TRUE(prompts->texts().last().contains(QString::fromUtf8(r.named)))
                << name << ": " << prompts->texts().last().toStdString();
        }
    }
    // The company name was pasted over four times, and the store still holds the original detail.
    EXPECT_EQ(store().CompanyName.value(), CompanyDetails[0]);

    // Typed one key at a time: the refused key is left out, the others stay.
    settings().NewPassword->setFocus();
    prompts->queueAnswer(Answer::OK);
    // Per-key input: "T" is kept and "ø" is refused with one message, which the queued OK answers.
    QTest::keyClicks(settings().NewPassword, QString::fromUtf8("Tø"));
    EXPECT_EQ(settings().NewPassword->text(), QStringLiteral("T"));

    // What the files hold is saved and is the password of the next start.
    prompts.script().clear();
    type(QString(), QString::fromUtf8("T€mrer1"), QString::fromUtf8("T€mrer1"));
    prompts->queueAnswer(Answer::OK);
    settings().cmdSavePassword->click();
    ASSERT_EQ(prompts->texts(), QStringList{"New Password was successfully saved"});
    EXPECT_EQ(settingsLine(56), QString::fromUtf8("T€mrer1"));
}

// One refused save: the password at start, the three box texts, the expected Critical message and
// the object name of the box that must get the focus.
struct Refusal {
    const char* current;
    const char* old;
    const char* fresh;
    const char* confirm;
    const char* message;
    const char* focus;
};

TEST_F(PasswordTest, AWrongOldPasswordOrAnUnconfirmedNewOneChangesNothing)
{
    // The cases are: an old password given where none is set; "ABC" against "abc", so the
    // comparison is case-sensitive; and a confirmation that differs from the new password by case
    // alone. The trailing space in the third message is part of the expected text.
    for (const Refusal& r : {Refusal{"", "x", "nova", "nova", "Your Old Password is not correct", "OldPassword"},
                             Refusal{"abc", "ABC", "nova", "nova", "Your Old Password is not correct", "OldPassword"},
                             Refusal{"abc", "abc", "Nova", "nova", "Your New Password is not confirmed ",
                                     "ConfirmNewPassword"}}) {
        SCOPED_TRACE(r.message);
        // The previous case's program is dropped so that openPasswordPage starts a new one with
        // this case's password.
        program.reset();
        openPasswordPage(QString::fromLatin1(r.current));
        // The file bytes are taken before the save so that a refusal can be shown to write
        // nothing.
        const QByteArray before = settingsBytes();
        type(QString::fromLatin1(r.old), QString::fromLatin1(r.fresh), QString::fromLatin1(r.confirm));
        prompts->queueAnswer(Answer::OK);
        settings().cmdSavePassword->click();
        EXPECT_EQ(prompts->texts(), QStringList{QString::fromLatin1(r.message)});
        EXPECT_EQ(prompts->recorded().first().style, platform::MsgStyle::Critical);
        EXPECT_EQ(settings().focusWidget()->objectName(), QString::fromLatin1(r.focus));
        EXPECT_EQ(store().CURRENTPASSWORD.value(), QString::fromLatin1(r.current));
        EXPECT_EQ(settingsBytes(), before);
        // The boxes keep what was typed, so the user can correct one box and save again.
        EXPECT_EQ(settings().NewPassword->text(), QString::fromLatin1(r.fresh));
        prompts.script().clear();
    }
}

TEST_F(PasswordTest, AnEmptyNewPasswordOrSecurityOffRemovesThePasswordOnlyOnYes)
{
    // A pointer to member lets one body drive both buttons; only the wording of the question
    // differs between them.
    for (QPushButton* shell::frmBalance::*button : {&shell::frmBalance::cmdSavePassword, &shell::frmBalance::cmdPasswordON}) {
        program.reset();
        openPasswordPage(QStringLiteral("abc"));
        const QString question = button == &shell::frmBalance::cmdSavePassword
            ? QStringLiteral("Your New Password is empty. Turn off password security ?")
            : QStringLiteral("Turn off password security ?");
        type(QStringLiteral("abc"), QString(), QString());
        // No leaves the password, "abc", in place.
        prompts->queueAnswer(Answer::No);
        (settings().*button)->click();
        ASSERT_EQ(prompts->texts(), QStringList{question});
        EXPECT_EQ(prompts->recorded().first().title, "Password Security Warning!");
        EXPECT_EQ(prompts->recorded().first().style, platform::MsgStyle::YesNo);
        EXPECT_EQ(store().CURRENTPASSWORD.value(), "abc");

        prompts.script().clear();
        prompts->queueAnswer(Answer::Yes);
        prompts->queueAnswer(Answer::OK);
        prompts->queueAnswer(Answer::OK);
        (settings().*button)->click();
        EXPECT_EQ(prompts->texts(),
                  QStringList({question, "New Password was successfully saved", "Password security is OFF..."}));
        EXPECT_EQ(store().CURRENTPASSWORD.value(), "");
        EXPECT_EQ(settingsLine(56), "");
        EXPECT_EQ(settings().cmdPasswordON->text(), "Security OFF");
        EXPECT_TRUE(boxesEmpty());
        prompts.script().clear();
    }
}

TEST_F(PasswordTest, TheNewPasswordBoxesTakeTenCharacters)
{
    openPasswordPage(QString());
    for (QLineEdit* box : {settings().NewPassword, settings().ConfirmNewPassword}) {
        box->setFocus();
        // Eleven characters are typed and the tenth is the last one kept.
        QTest::keyClicks(box, QStringLiteral("12345678901"));
        EXPECT_EQ(box->text(), "1234567890");
    }
    // The old-password box has no such limit, so an eleven-character old password can still be
    // typed.
    QTest::keyClicks(settings().OldPassword, QStringLiteral("12345678901"));
    EXPECT_EQ(settings().OldPassword->text(), "12345678901");
}

TEST_F(PasswordTest, APasswordWhoseSettingsFileCannotBeWrittenDoesNotTakeEffect)
{
    openPasswordPage(QStringLiteral("abc"));
    // A folder where the settings file should be: no write can replace it.
    QFile::remove(datafiles::settingsFilePath());
    ASSERT_TRUE(QDir().mkpath(datafiles::settingsFilePath()));
    type(QStringLiteral("abc"), QStringLiteral("nova"), QStringLiteral("nova"));
    prompts->queueAnswer(Answer::OK);
    settings().cmdSavePassword->click();
    ASSERT_EQ(prompts->texts().size(), 1);
    // The Critical message names the settings file's path.
    EXPECT_TRUE(prompts->texts().first().contains(datafiles::settingsFilePath())) << prompts->texts().first().toStdString();
    EXPECT_EQ(prompts->recorded().first().style, platform::MsgStyle::Critical);
    // The store keeps "abc" and the boxes keep their text, so nothing takes effect and the user
    // can retry.
    EXPECT_EQ(store().CURRENTPASSWORD.value(), "abc");
    EXPECT_EQ(settings().NewPassword->text(), "nova");
    EXPECT_EQ(settings().OldPassword->text(), "abc");
}

class FormsTest : public SettingsTest {
protected:
    // Writes a small file under forms/ in the test folder and returns its path, to stand as a
    // workbook the picker can choose.
    QString workbook(const QString& name) { return folder.writeFile(QStringLiteral("forms/") + name, "xls"); }
};

TEST_F(FormsTest, APickerOpensInTheKindsFolderAndTakesAChosenWorkbookThatExists)
{
    startWithCompany();
    showSettingsOn(shell::frmBalance::FormsTab);
    const QString chosen = workbook(QStringLiteral("Moj obrazec.xls"));
    // The scripted open dialog returns this path as the user's choice.
    prompts->queueOpen(chosen);
    settings().Item->click();
    ASSERT_EQ(prompts->recorded().size(), 1);
    const testsupport::RecordedPrompt& shown = prompts->recorded().first();
    EXPECT_EQ(shown.kind, PromptKind::ShowOpen);
    EXPECT_EQ(shown.text, "SELECT ITEM FORM");
    // The filter and the starting folder come from the kind of form: the Item picker starts in
    // System/RAzar/Template/Item/ of the test folder.
    EXPECT_EQ(shown.dialog.Filter, "Excel files (*.XLS)|*.XLS|Excel Templates (*.XLT) |*.XLT|");
    EXPECT_EQ(shown.dialog.InitDir, folder.filePath("System/RAzar/Template/Item/"));
    // The chosen path goes to the store's tool tip, to the button's tool tip, and to the main
    // window's CommonDialog5, which the next picker reuses.
    EXPECT_EQ(store().Item.ToolTipText.value(), chosen);
    EXPECT_EQ(settings().Item->toolTip(), chosen);
    EXPECT_EQ(main().CommonDialog5.FileName, chosen);

    // The next picker proposes the same file; Cancel and a file that is not there keep the
    // choice as it was.
    prompts->queueOpenCancel();
    settings().Transaction->click();
    // The Transaction picker proposes the Item file still held by CommonDialog5, and Cancel leaves
    // Transaction empty.
    EXPECT_EQ(prompts->recorded().last().dialog.FileName, chosen);
    EXPECT_EQ(prompts->recorded().last().text, "SELECT TRANSACTION FORM");
    EXPECT_EQ(prompts->recorded().last().dialog.InitDir, folder.filePath("System/RAzar/Template/Transaction/"));
    EXPECT_EQ(store().Transaction.ToolTipText.value(), "");
    // A chosen path that does not exist is ignored, so Item keeps the earlier choice.
    prompts->queueOpen(folder.filePath("forms/gone.xls"));
    settings().Item->click();
    EXPECT_EQ(store().Item.ToolTipText.value(), chosen);
}

TEST_F(FormsTest, AChosenTemplateIsTheOneFoundAndAnEmptyChoiceFallsBackToTheDefault)
{
    startWithCompany();
    // The default that FindFormTemplate falls back to, under the Payments folder of the templates.
    const QString defaultForm = folder.writeFile(QStringLiteral("System/RAzar/Template/Payments/Payment Form.xls"), "xls");
    const QString chosen = workbook(QStringLiteral("Placilo.xls"));
    prompts->queueOpen(chosen);
    // Called directly, the picker first shows the settings window on its Forms page.
    program->pickFormTemplate(services::FormKind::Payment);
    EXPECT_TRUE(settings().isVisible());
    EXPECT_EQ(settings().SSTab1->currentIndex(), shell::frmBalance::FormsTab);
    EXPECT_EQ(prompts->recorded().last().text, "SELECT PAYMENT FORM");
    EXPECT_EQ(services::FindFormTemplate(store(), services::FormKind::Payment), chosen);

    store().Payment.ToolTipText = QString();
    EXPECT_EQ(settings().Payment->toolTip(), "");
    EXPECT_EQ(services::FindFormTemplate(store(), services::FormKind::Payment), defaultForm);
    ASSERT_TRUE(datafiles::SaveSettingsFile(store()));
    EXPECT_EQ(settingsLine(60), "");
}

TEST_F(FormsTest, APickerOpensInTheHostsFolderInHostAndUserMode)
{
    startWithCompany();
    const QString share = shareFolder();
    // Host mode takes the folder from MyHostSystem; user mode takes it from the connected-to label
    // and needs CheckReadWrite set to 1. Both start in share + "QVNET/RAzar/Template/Payments/".
    for (bool host : {true, false}) {
        if (host) {
            store().OptionHost = true;
            store().MyHostSystem = share;
        } else {
            store().OptionUser = true;
            store().lblConnectedtohostsystem = share;
            store().CheckReadWrite.Value = 1;
        }
        prompts->queueOpenCancel();
        program->pickFormTemplate(services::FormKind::Payment);
        EXPECT_EQ(prompts->recorded().last().dialog.InitDir, share + "QVNET/RAzar/Template/Payments/");
    }
}

TEST_F(FormsTest, ANetworkUserWithoutWritingAndAnIncompleteCompanyGetNoDialog)
{
    startWithCompany();
    // User mode is set here without the CheckReadWrite.Value = 1 of the previous test, and every
    // kind of picker is refused with the same message.
    store().OptionUser = true;
    for (services::FormKind kind : {services::FormKind::Item, services::FormKind::Contact,
                                    services::FormKind::Transaction, services::FormKind::Payment}) {
        prompts.script().clear();
        prompts->queueAnswer(Answer::OK);
        program->pickFormTemplate(kind);
        EXPECT_EQ(prompts->texts(), QStringList{"Network users are not allowed to edit files. Contact your network "
                                                "host for assistance. "});
    }
    // Back on a single machine, a missing city stops the Contact picker before any dialog: the
    // check names City, moves to the Company page and leaves the tool tip empty.
    store().OptionSingleMachine = true;
    store().CompanyCity = QString();
    prompts.script().clear();
    prompts->queueAnswer(Answer::OK);
    settings().Contact->click();
    EXPECT_EQ(prompts->texts(), QStringList{"Please Enter Your Company City"});
    EXPECT_EQ(settings().SSTab1->currentIndex(), shell::frmBalance::CompanyTab);
    EXPECT_EQ(store().Contact.ToolTipText.value(), "");
}

TEST_F(SettingsWindowTest, HelpImagesShowTheirPagesTopics)
{
    startWithCompany();
    program->showSettingsWindow();
    // Each help image is paired with the topic its page opens.
    const std::vector<std::pair<QWidget*, QString>> images{
        {settings().Image8, "Balance.htm"}, {settings().Image9, "Settings2.htm"}, {settings().Image10, "Password.htm"},
        {settings().Image11, "Forms.htm"}, {settings().Image7, "Net.htm"}};
    for (const auto& [image, topic] : images) {
        click(image);
        ASSERT_FALSE(help.shown.isEmpty());
        // The help request recorded last must end with "|Main|" and the page's topic file.
        EXPECT_TRUE(help.shown.last().endsWith(QStringLiteral("|Main|") + topic)) << help.shown.last().toStdString();
    }
}

} // namespace
