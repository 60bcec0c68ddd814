// A document in the host's shared folder, where any user of the share can lay a symbolic link
// to a file of this computer's user: Open and Save follow none. A link met refuses the action
// with one sentence that names the file and says a link stands there; the user's work stays in
// the window, marked changed, and nothing outside the share is read, written or made. Outside
// any share a document may still be a link, and is saved through it, as before.

#include "documentfixture.h"

#include "datafiles/hostfile.h"
#include "platform/confinedfolder.h"

#include <QDirIterator>
#include <cerrno>

namespace windowtest {
namespace {

using platform::Answer;
using platform::ConfinedFolder;

class SharedLinks : public DocumentFixture {
protected:
    // The host of the share: its settings store publishes the share's folder.
    void beHostOfTheShare()
    {
        program.beHost(shared.path());
        program.store.MyHostName = shared.path() + QStringLiteral("/Firma.QVNET");
    }
    // A user of the share who may write, connected to it.
    void beUserOfTheShare()
    {
        program.beUser(shared.path(), true);
        program.store.lblConnectedtohostname = shared.path() + QStringLiteral("/Firma.QVNET");
    }
    // A folder of this computer's user outside the share, holding a document of the kind under
    // each name given (and the folders on their way), and nobody else may enter it.
    QString victimFolder(const QStringList& names)
    {
        const QString victim = folder.makeFolder(QStringLiteral("victim"));
        for (const QString& name : names)
            writeDocument(victim + QLatin1Char('/') + name, {QStringLiteral("the victim's own")});
        QFile::setPermissions(victim, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        victimBefore = treeOf(victim);
        return victim;
    }
    QString victimFolder(const QString& name) { return victimFolder(QStringList{name}); }
    // Every file and folder below the folder, at every depth, with the bytes of each file.
    static std::map<QString, QByteArray> treeOf(const QString& root)
    {
        std::map<QString, QByteArray> tree;
        const QDir dir(root);
        QDirIterator entries(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                             QDirIterator::Subdirectories);
        while (entries.hasNext()) {
            const QString path = entries.next();
            tree[dir.relativeFilePath(path)] = entries.fileInfo().isDir() ? QByteArray("/") : bytesOf(path);
        }
        return tree;
    }
    // Another user of the share puts a link to `target` in place of the folder, which is kept
    // beside it; and takes it away again.
    static void linkInPlaceOf(const QString& folder, const QString& target)
    {
        ASSERT_TRUE(QDir().rename(folder, folder + QStringLiteral(".moved")));
        ASSERT_TRUE(QFile::link(target, folder));
    }
    static void takeTheLinkAway(const QString& folder)
    {
        ASSERT_TRUE(QFile::remove(folder));
        ASSERT_TRUE(QDir().rename(folder + QStringLiteral(".moved"), folder));
    }
    QString sentence(const QString& path, const char* done) const
    {
        return ConfinedFolder::failure(path, QString::fromLatin1(done), ELOOP);
    }

    // A document of the share, opened in the window and edited there ("edited here"); its path.
    // `reachedAs`, when given, is how the user reaches the share's folder (a link to it).
    QString editADocumentOfTheShare(const QString& reachedAs = QString())
    {
        const QString inShare = inShared(fileName(QStringLiteral("Tools")));
        writeDocument(inShare, {QStringLiteral("hammer")});
        const QString path = reachedAs.isEmpty() ? inShare : reachedAs + inShare.mid(shared.path().size());
        openWindow();
        openThroughDialog(path);
        edit(QStringLiteral("edited here"));
        return path;
    }
    // The user's edit saved after a link was laid at the document's name (below).
    void saveMeetsALinkLaidAtTheName(const QString& path);

    std::map<QString, QByteArray> victimBefore;
};

struct Laid {
    const char* what;
    // Lays the link for the document `path` of the share, to the victim's folder `victim`.
    void (*lay)(const QString& path, const QString& victim);
};

void atTheName(const QString& path, const QString& victim)
{
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QFile::link(victim + QLatin1Char('/') + QFileInfo(path).fileName(), path));
}

void atTheNameToAReadOnlyFile(const QString& path, const QString& victim)
{
    QFile::setPermissions(victim + QLatin1Char('/') + QFileInfo(path).fileName(), QFileDevice::ReadOwner);
    atTheName(path, victim);
}

void atItsFolder(const QString& path, const QString& victim)
{
    const QString folder = QFileInfo(path).absolutePath();
    ASSERT_TRUE(QDir().rename(folder, folder + QStringLiteral(".moved")));
    ASSERT_TRUE(QFile::link(victim, folder));
}

// The document was opened from the share; then another user of the share lays a link at its
// name, or at its folder. Save tells the link, naming the file: not that the file changed on
// disk, nor that it is read-only. Where the folder is the kind's own, the network check that
// comes first tells it, naming that folder. Nothing is written, and the list stays as the user
// left it.
TEST_P(SharedLinks, SaveOfADocumentThatBecameALinkIsRefusedNamingIt)
{
    SKIP_UNLESS_SAVES_PLAINLY();
    beHostOfTheShare();
    struct Case {
        Laid laid;
        const char* below; // the document's folder below the kind's
        bool toldByTheCheck;
    };
    const Case cases[] = {{{"at the name", atTheName}, "", false},
                          {{"at the name, to a read-only file", atTheNameToAReadOnlyFile}, "", false},
                          {{"at its folder, the kind's own", atItsFolder}, "", true},
                          {{"at its folder below the kind's", atItsFolder}, "Older/", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.laid.what);
        const QString path = inShared(QLatin1String(c.below) + fileName(QStringLiteral("Tools")));
        writeDocument(path, {QStringLiteral("hammer")});
        openWindow();
        openThroughDialog(path);
        ASSERT_EQ(window->windowTitle(), caption(fileName(QStringLiteral("Tools"))));
        edit(QStringLiteral("edited here"));
        const QString victim = victimFolder(fileName(QStringLiteral("Tools")));
        c.laid.lay(path, victim);

        prompts.script().clear();
        prompts->queueAnswer(Answer::OK);
        EXPECT_FALSE(window->cmdSave_Click());
        ASSERT_EQ(prompts->recorded().size(), 1);
        EXPECT_EQ(prompts->recorded()[0].text,
                  c.toldByTheCheck ? sentence(sharedDocuments().chopped(1), "opened") : sentence(path, "written"));
        EXPECT_EQ(prompts->recorded()[0].style, platform::MsgStyle::Critical);
        EXPECT_EQ(window->List1().GetItem(1, 1), QStringLiteral("edited here"));
        EXPECT_EQ(window->lblChangeStatus(), QStringLiteral("1"));
        EXPECT_EQ(window->windowTitle(), caption(fileName(QStringLiteral("Tools"))));
        EXPECT_EQ(treeOf(victim), victimBefore);

        window.reset();
        program.documentWindow = nullptr;
        const QString folderOfPath = QFileInfo(path).absolutePath();
        QFile::remove(folderOfPath);
        QFile::remove(path);
        QDir().rename(folderOfPath + QStringLiteral(".moved"), folderOfPath);
        QDir(sharedDocuments()).removeRecursively();
        QDir().mkpath(sharedDocuments());
        QFile::setPermissions(victim + QLatin1Char('/') + fileName(QStringLiteral("Tools")),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QDir(victim).removeRecursively();
    }
}

// The user's edit of a document of the share is saved after another user of the share laid a
// link at its name, to a document of this computer's user: Save is refused with one sentence
// naming the file, the work stays in the window, marked changed, and nothing of the victim's
// changes.
void SharedLinks::saveMeetsALinkLaidAtTheName(const QString& path)
{
    const QString victim = victimFolder(QFileInfo(path).fileName());
    atTheName(path, victim);
    prompts.script().clear();
    prompts->queueAnswer(Answer::OK);
    EXPECT_FALSE(window->cmdSave_Click());
    ASSERT_EQ(prompts->recorded().size(), 1);
    EXPECT_EQ(prompts->recorded()[0].text, sentence(path, "written"));
    EXPECT_EQ(window->List1().GetItem(1, 1), QStringLiteral("edited here"));
    EXPECT_EQ(window->lblChangeStatus(), QStringLiteral("1"));
    EXPECT_EQ(treeOf(victim), victimBefore);
}

// Another user of the share renames its data folder away for a moment: the next reading of the
// host file (a posting's, the settings window's) finds the network out of reach, and the
// program falls back to working alone. A document of the share still open in the window stays
// a document of the share, and a link laid at its name meanwhile is not written through.
TEST_P(SharedLinks, ADocumentOfTheShareStaysConfinedAfterAFallBackToWorkingAlone)
{
    SKIP_UNLESS_SAVES_PLAINLY();
    beHostOfTheShare();
    putFile(program.store.MyHostName.value(), "the host file");
    const QString path = editADocumentOfTheShare();

    const QString data = shared.path() + QStringLiteral("/QVNET");
    ASSERT_TRUE(QDir().rename(data, data + QStringLiteral(".away")));
    prompts.script().clear();
    prompts->queueAnswer(Answer::OK);
    EXPECT_FALSE(datafiles::ReadHostFile(program.store));
    ASSERT_EQ(prompts->texts().size(), 1);
    EXPECT_TRUE(prompts->texts()[0].startsWith(QStringLiteral("Quorvane was not able to access ")))
        << prompts->texts()[0].toStdString();
    EXPECT_TRUE(program.store.OptionSingleMachine.value());
    ASSERT_TRUE(QDir().rename(data + QStringLiteral(".away"), data));

    saveMeetsALinkLaidAtTheName(path);
}

// The user opened the document through a link of the user's own that leads to the share (a
// bookmark of the share's folder, say), not by the path the settings name it by: it is still a
// document of the share, and a link laid at its name meanwhile is not written through.
TEST_P(SharedLinks, ADocumentOpenedThroughTheUsersOwnLinkToTheShareStaysConfined)
{
    SKIP_UNLESS_SAVES_PLAINLY();
    beHostOfTheShare();
    const QString bookmark = folder.path() + QStringLiteral("/the share");
    ASSERT_TRUE(QFile::link(shared.path(), bookmark));
    saveMeetsALinkLaidAtTheName(editADocumentOfTheShare(bookmark));
}

// A user connected to one share connects to another; a document of the first still open in the
// window stays a document of a share.
TEST_P(SharedLinks, ADocumentOfAShareLeftForAnotherStaysConfined)
{
    SKIP_UNLESS_SAVES_PLAINLY();
    program.beUser(shared.path(), true);
    program.store.lblConnectedtohostname = shared.path() + QStringLiteral("/Firma.QVNET");
    const QString path = editADocumentOfTheShare();

    const QString other = folder.makeFolder(QStringLiteral("other share"));
    QDir().mkpath(other + QStringLiteral("/QVNET/RAzar/") + row().folder);
    program.store.lblConnectedtohostname = other + QStringLiteral("/Firma.QVNET");
    program.store.lblConnectedtohostsystem = other + QLatin1Char('/');

    saveMeetsALinkLaidAtTheName(path);
}

// Working alone, with the settings naming a host's shared folder (the mode was left, the folder
// kept for a later return): a document opened from that folder is a document of a share.
TEST_P(SharedLinks, ADocumentOfAShareTheSettingsNameIsConfinedWhileWorkingAlone)
{
    SKIP_UNLESS_SAVES_PLAINLY();
    program.store.OptionSingleMachine = true;
    program.store.MyHostName = shared.path() + QStringLiteral("/Firma.QVNET");
    program.store.MyHostSystem = shared.path() + QLatin1Char('/');
    const QString path = editADocumentOfTheShare();

    saveMeetsALinkLaidAtTheName(path);
}

// Where the network check looks for the kind's folder, another user of the share has put a link
// in place of the data folder or of the kind's folder, to a folder of this computer's user: one
// without the kind's folder (which the check used to tell as a network error) or one with it
// and a document of the name (which it used to let through). Open, a recent entry, the listing
// and Save each tell the link once, naming the folder looked for, and do nothing else; the
// window keeps its document, and nothing of the victim's changes. A data folder really out of
// reach is told as before.
TEST_P(SharedLinks, ALinkOnTheWayToTheKindsFolderIsToldByTheNetworkCheck)
{
    enum class InPlaceOf { DataFolder, KindsFolder, Nothing };
    struct Case {
        const char* what;
        bool user; // a user of the share, or its host
        InPlaceOf linked;
        bool victimHasTheDocument; // and the kind's folder on its way
    };
    const Case cases[] = {
        {"host, in place of the data folder, to a folder without the kind's", false, InPlaceOf::DataFolder, false},
        {"user, in place of the data folder, to one with the kind's document", true, InPlaceOf::DataFolder, true},
        {"host, in place of the kind's folder, to one with the document", false, InPlaceOf::KindsFolder, true},
        {"user, in place of the kind's folder, to an empty folder", true, InPlaceOf::KindsFolder, false},
        {"host, the data folder out of reach", false, InPlaceOf::Nothing, false},
    };
    const QString data = shared.path() + QStringLiteral("/QVNET");
    const QString kinds = sharedDocuments().chopped(1);
    const QString path = inShared(fileName(QStringLiteral("Tools")));
    writeDocument(path, {QStringLiteral("hammer")});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.user)
            beUserOfTheShare();
        else
            beHostOfTheShare();
        openWindow();
        openThroughDialog(path);
        ASSERT_EQ(window->windowTitle(), caption(fileName(QStringLiteral("Tools"))));
        const QString replaced = c.linked == InPlaceOf::DataFolder ? data : kinds;
        const QString below = c.linked == InPlaceOf::DataFolder ? QStringLiteral("RAzar/") + row().folder : QString();
        const QString victim = victimFolder(c.victimHasTheDocument ? QStringList{below + fileName(QStringLiteral("Tools"))}
                                                                   : QStringList());
        if (c.linked == InPlaceOf::Nothing)
            ASSERT_TRUE(QDir().rename(data, data + QStringLiteral(".moved")));
        else
            linkInPlaceOf(replaced, victim);
        const QString told =
            c.linked == InPlaceOf::Nothing ? row().networkFolderMissing : sentence(kinds, "opened");

        const auto toldOnce = [&](const char* action, const std::function<void()>& act) {
            SCOPED_TRACE(action);
            prompts.script().clear();
            prompts->queueAnswer(Answer::OK);
            act();
            ASSERT_EQ(prompts->recorded().size(), 1);
            EXPECT_EQ(prompts->recorded()[0].text, told);
            EXPECT_EQ(prompts->recorded()[0].style, platform::MsgStyle::Critical);
            EXPECT_EQ(window->windowTitle(), caption(fileName(QStringLiteral("Tools"))));
            EXPECT_EQ(window->List1().GetItem(1, 1), QStringLiteral("hammer"));
        };
        toldOnce("Open", [&] { window->cmdOpen_Click(); });
        toldOnce("the recent entry", [&] { window->file_Click(1); });
        EXPECT_EQ(slot(1).Caption.value(), path);
        toldOnce("the listing", [&] { window->button(QStringLiteral("cmdList"))->click(); });
        EXPECT_EQ(program.search.calls, QStringList());
        if (row().savesPlainly)
            toldOnce("Save", [&] { EXPECT_FALSE(window->cmdSave_Click()); });
        EXPECT_EQ(treeOf(victim), victimBefore);

        window.reset();
        program.documentWindow = nullptr;
        if (c.linked == InPlaceOf::Nothing)
            ASSERT_TRUE(QDir().rename(data + QStringLiteral(".moved"), data));
        else
            takeTheLinkAway(replaced);
        QFile::remove(services::EditLockFile::pathOf(path));
        QDir(victim).removeRecursively();
    }
}

// A document chosen to be opened is hidden by a link that another user of the share laid in
// place of a folder on its way, to a folder of this computer's user without it: in place of the
// data folder while the open dialog is shown, past the network check, or in place of a folder
// below the kind's, which the check does not look at. Open and the document's recent entry
// tell the link once, naming the document, instead of passing over it as gone; a network user
// who may only read is told nothing else either. Nothing opens, the window keeps its document
// (and its lock), the recent entry stays, and nothing of the victim's changes.
TEST_P(SharedLinks, ADocumentALinkHidesIsToldOnceAndNothingOpens)
{
    enum class Route { OpenWhileTheDialogIsShown, Open, RecentEntry };
    struct Case {
        const char* what;
        Route route;
        bool readingUser; // a user of the share who may only read, or its host
    };
    const Case cases[] = {
        {"Open, the data folder a link as the dialog is shown", Route::OpenWhileTheDialogIsShown, false},
        {"Open, a folder below the kind's a link", Route::Open, false},
        {"the recent entry, a folder below the kind's a link", Route::RecentEntry, false},
        {"the recent entry of a user who may only read", Route::RecentEntry, true},
    };
    const QString data = shared.path() + QStringLiteral("/QVNET");
    const QString older = inShared(QStringLiteral("Older"));
    const QString shown = inShared(fileName(QStringLiteral("Tools")));
    const QString hidden = older + QLatin1Char('/') + fileName(QStringLiteral("Nails"));
    writeDocument(shown, {QStringLiteral("hammer")});
    writeDocument(hidden, {QStringLiteral("nail")});
    for (const Case& c : cases) {
        if (c.readingUser && !row().networkUserOpensReadOnly)
            continue; // the kind turns such a user away at Open; its own tests cover it
        SCOPED_TRACE(c.what);
        if (c.readingUser)
            program.beUser(shared.path(), false);
        else
            beHostOfTheShare();
        openWindow();
        // The hidden document in the recent entries' first slot, the shown one opened after it.
        const int notices = c.readingUser ? int(row().networkUserOpens.size()) : 0;
        for (int i = 0; i < 2 * notices; ++i)
            prompts->queueAnswer(Answer::OK);
        openThroughDialog(hidden);
        openThroughDialog(shown);
        ASSERT_EQ(slot(1).Caption.value(), hidden);
        const QString title = window->windowTitle();
        const QString victim = victimFolder(QStringList());
        const QString replaced = c.route == Route::OpenWhileTheDialogIsShown ? data : older;

        prompts.script().clear();
        prompts->queueAnswer(Answer::OK);
        switch (c.route) {
        case Route::OpenWhileTheDialogIsShown:
            prompts->queueOpen(hidden, [&] { linkInPlaceOf(replaced, victim); });
            window->cmdOpen_Click();
            break;
        case Route::Open:
            linkInPlaceOf(replaced, victim);
            openThroughDialog(hidden);
            break;
        case Route::RecentEntry:
            linkInPlaceOf(replaced, victim);
            window->file_Click(1);
            break;
        }
        QStringList messages;
        for (const testsupport::RecordedPrompt& prompt : prompts->recorded())
            if (prompt.kind == testsupport::PromptKind::MsgBox)
                messages << prompt.text;
        EXPECT_EQ(messages, QStringList{sentence(hidden, "read")});
        EXPECT_EQ(prompts->recorded().last().style, platform::MsgStyle::Critical);
        EXPECT_EQ(window->windowTitle(), title);
        EXPECT_EQ(window->List1().GetItem(1, 1), QStringLiteral("hammer"));
        EXPECT_EQ(window->lblChangeStatus(), QStringLiteral("0"));
        EXPECT_EQ(slot(1).Caption.value(), hidden);
        EXPECT_EQ(treeOf(victim), victimBefore);
        takeTheLinkAway(replaced);
        EXPECT_EQ(lockOf(shown).has_value(), !c.readingUser);
        EXPECT_FALSE(lockOf(hidden));

        window.reset();
        program.documentWindow = nullptr;
        QFile::remove(services::EditLockFile::pathOf(shown));
        QDir(victim).removeRecursively();
    }
}

// A document of the share that is a link to a document of this computer's user is not opened:
// nothing of the victim's comes into the window, and from there into the share at a save.
TEST_P(SharedLinks, OpeningADocumentThroughALinkInTheShareIsRefused)
{
    beHostOfTheShare();
    openWindow();
    const QString path = inShared(fileName(QStringLiteral("Linked")));
    const QString victim = victimFolder(fileName(QStringLiteral("Linked")));
    ASSERT_TRUE(QFile::link(victim + QLatin1Char('/') + fileName(QStringLiteral("Linked")), path));
    prompts.script().clear();
    prompts->queueAnswer(Answer::OK);
    openThroughDialog(path);
    ASSERT_EQ(prompts->recorded().size(), 2); // the dialog, then the one sentence
    EXPECT_EQ(prompts->recorded()[1].text, sentence(path, "read"));
    EXPECT_EQ(prompts->recorded()[1].style, platform::MsgStyle::Critical);
    EXPECT_EQ(window->windowTitle(), unsavedCaption());
    EXPECT_NE(window->List1().GetItem(1, 1), QStringLiteral("the victim's own"));
    EXPECT_FALSE(lockOf(path));
    EXPECT_EQ(treeOf(victim), victimBefore);
}

// A link laid at the document's edit lock, before the open or in the moment before the open
// takes the lock: the lock is not read through it, the document opens read-only, and the one
// sentence names the lock and says a link stands there (not that somebody nameless edits it).
TEST_P(SharedLinks, ALinkAtTheEditLockIsToldAsALink)
{
    beHostOfTheShare();
    const QString path = inShared(fileName(QStringLiteral("Tools")));
    const QString lock = services::EditLockFile::pathOf(path);
    for (const bool beforehand : {true, false}) {
        SCOPED_TRACE(beforehand ? "beforehand" : "as the lock is taken");
        openWindow();
        writeDocument(path, {QStringLiteral("hammer")});
        const QString victim = victimFolder(fileName(QStringLiteral("Tools")));
        const auto lay = [&] {
            ASSERT_TRUE(QFile::link(victim + QLatin1Char('/') + fileName(QStringLiteral("Tools")), lock));
        };
        if (beforehand)
            lay();
        else
            program.onNextComputerName = lay;
        prompts.script().clear();
        prompts->queueAnswer(Answer::OK);
        openThroughDialog(path);
        ASSERT_EQ(prompts->recorded().size(), 2); // the dialog, then the one sentence
        EXPECT_EQ(prompts->recorded()[1].text, sentence(lock, "read"));
        EXPECT_EQ(prompts->recorded()[1].style, platform::MsgStyle::Critical);
        EXPECT_EQ(window->windowTitle(), readOnlyCaption(fileName(QStringLiteral("Tools"))));
        EXPECT_FALSE(saveEnabled());
        EXPECT_TRUE(QFileInfo(lock).isSymLink());
        EXPECT_EQ(treeOf(victim), victimBefore);

        window.reset();
        program.documentWindow = nullptr;
        QFile::remove(lock);
        QDir(victim).removeRecursively();
    }
}

// While the Save As dialog is shown, another user of the share turns the data folder into a
// link to a folder of this computer's user: the kind's folder is not made there, and the save
// is refused, naming the file.
TEST_P(SharedLinks, SaveAsMakesNoFolderThroughALink)
{
    SKIP_UNLESS_SAVES_PLAINLY();
    beHostOfTheShare();
    openWindow();
    edit(QStringLiteral("new here"));
    const QString victim = folder.makeFolder(QStringLiteral("victim"));
    const QString data = shared.path() + QStringLiteral("/QVNET/RAzar");
    const QString target = inShared(fileName(QStringLiteral("New")));
    prompts.script().clear();
    prompts->queueSave(target, [&] {
        ASSERT_TRUE(QDir().rename(data, data + QStringLiteral(".moved")));
        ASSERT_TRUE(QFile::link(victim, data));
    });
    prompts->queueAnswer(Answer::OK);
    EXPECT_FALSE(window->saveas_Click());
    EXPECT_EQ(QDir(victim).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    // The document's file, or the kind's posting lock beside the data, meets the link first.
    const QString told = prompts->recorded().last().text;
    EXPECT_TRUE(told == sentence(target, "written")
                || told.endsWith(sentence(data + QStringLiteral("/posting.lock"), "created")))
        << told.toStdString();
    EXPECT_EQ(window->List1().GetItem(1, 1), QStringLiteral("new here"));
    EXPECT_EQ(window->windowTitle(), unsavedCaption());
}

// On a single machine the document may be a link to a file of the user's own choosing, and
// Save writes that file, the link kept.
TEST_P(SharedLinks, OutsideAShareADocumentThatIsALinkIsSavedThroughIt)
{
    SKIP_UNLESS_SAVES_PLAINLY();
    program.store.OptionSingleMachine = true;
    const QString own = folder.filePath(QStringLiteral("own/") + fileName(QStringLiteral("Tools")));
    writeDocument(own, {QStringLiteral("hammer")});
    const QString path = local(fileName(QStringLiteral("Tools")));
    QDir().mkpath(localDocuments());
    ASSERT_TRUE(QFile::link(own, path));
    openWindow();
    openThroughDialog(path);
    edit(QStringLiteral("edited here"));
    EXPECT_TRUE(window->cmdSave_Click());
    EXPECT_EQ(cellOnDisk(own, 1, 1), QStringLiteral("edited here"));
    EXPECT_TRUE(QFileInfo(path).isSymLink());
    EXPECT_EQ(window->lblChangeStatus(), QStringLiteral("0"));
}

INSTANTIATE_FOR_EVERY_KIND(SharedLinks);

} // namespace
} // namespace windowtest
