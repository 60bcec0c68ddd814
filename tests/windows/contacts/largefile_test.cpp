// A company file made 256 MiB long in place (as `truncate -s 256M` leaves it; a sparse file
// takes no room on the disk) since the window read it. Saving, the window looks at the file for
// balances that a posting moved meanwhile; one larger than any company file a posting reads is
// not read for that (the window works here in little memory, which reading it would take four
// times over): the plain question is asked, as for a file the window cannot compare.

#include "contactsfixture.h"
#include "support/otheruser.h"

#include <QFile>
#include <unistd.h>

namespace contactstest {
namespace {

TEST_F(ContactsWindow, ACompanyFileGrownPastAnyAPostingReadsIsNotReadForItsBalances)
{
    const QString path = openClients();
    window.List1().ChangeItem(4, 1, QStringLiteral("Abrazija"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite) && file.resize(qint64(256) << 20));
    }
    prompts->clear();
    const testsupport::UserRun run = testsupport::runAsUser(
        ::geteuid(),
        [&] {
            prompts->queueAnswer(platform::Answer::Cancel);
            const bool saved = window.cmdSave_Click();
            return (prompts->texts() + QStringList{saved ? QStringLiteral("saved") : QStringLiteral("not saved")})
                .join(QLatin1Char('\n'));
        },
        qint64(64) << 20);
    ASSERT_TRUE(run.ok()) << run.describe();
    EXPECT_EQ(run.told.split(QLatin1Char('\n')),
              (QStringList{path + QStringLiteral(" was changed on disk after this window read it: a posting or another "
                                                 "computer has written it. Yes writes this list over it, and what was "
                                                 "written there is lost. No reads the file again, and the changes made "
                                                 "here are lost. Cancel saves nothing."),
                           QStringLiteral("not saved")}));
}

} // namespace
} // namespace contactstest
