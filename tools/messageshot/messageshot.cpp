// Runs the program in a program folder of its own, on the display it is started on, with the
// application's default font and style and LibreOffice Calc as its spreadsheet program, and
// saves three of its messages, as the program shows them, into the folder given:
// incomplete-file.png, the notice of the item groups window opening an item group whose file
// was cut short; import-columns-left-out.png, the question of an import from a sheet of 36
// columns, four more than a document holds; message-shared-name.png, the start of a user of a
// share telling a posting cut short there that it did not complete, whose journal names a
// contact company file that another user of the share named with a line break, a sentence of
// its own and a right-to-left override; message-host-file-none.png, the start of a user of a
// share whose host file another program emptied. Every message is answered with its default
// button.
// Usage: messageshot <folder>

#include "datafiles/datafoldertree.h"
#include "datafiles/hostfile.h"
#include "datafiles/postinglock.h"
#include "datafiles/settingsfile.h"
#include "datafiles/settingsstore.h"
#include "grid/documents/gridfile.h"
#include "grid/documents/listfilescrambler.h"
#include "grid/gridcore.h"
#include "platform/calc/calc.h"
#include "platform/calc/calcspreadsheet.h"
#include "platform/commondialog.h"
#include "platform/programfolder.h"
#include "platform/qtprompts.h"
#include "platform/safefile.h"
#include "platform/spreadsheet.h"
#include "posting/postingjournal.h"
#include "shell/formnames.h"
#include "shell/program.h"
#include "shell/programwindow.h"
#include "windows/document/documentwindow.h"

#include "runningprogram.h"
#include "shotsupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <functional>

namespace {

// A fixed place, so that the paths the messages name are the same on every run.
const QString ProgramFolder = QDir::tempPath() + QStringLiteral("/Quorvane");
// The shared folder of the host, by its network path ("//tmp/...", which Linux reads as the
// local folder).
const QString ShareFolder = QDir::tempPath() + QStringLiteral("/Quorvane share/");
const QString SharePath = QLatin1Char('/') + ShareFolder;

// The user chooses the file given in the open dialog and types the row count asked for; each
// message is shown as the program shows it, its picture taken when its text starts as asked,
// and answered with its default button.
class Shooting : public platform::Prompts {
public:
    QString chosenFile;
    QString typedRows = QStringLiteral("3");
    QString shotStart; // the start of the text of the message to take
    QString shotPath;
    bool shot = false;

    platform::Answer MsgBox(const QString& text, int style, const QString& title) override
    {
        const bool take = !shotStart.isEmpty() && text.startsWith(shotStart);
        QTimer::singleShot(0, [this, take] { answerWhenShown(take); });
        return m_qt.MsgBox(text, style, title);
    }
    QString InputBox(const QString&, const QString&, const QString&) override { return typedRows; }
    bool ShowOpen(platform::CommonDialog& dialog) override
    {
        dialog.FileName = chosenFile;
        dialog.FileTitle = QFileInfo(chosenFile).fileName();
        return true;
    }
    bool ShowSave(platform::CommonDialog&) override { return false; }
    bool ShowColor(platform::CommonDialog&) override { return false; }

private:
    void answerWhenShown(bool take)
    {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) {
            QTimer::singleShot(20, [this, take] { answerWhenShown(take); });
            return;
        }
        if (take) {
            windowshot::settle();
            shot = windowshot::withTitleBar(box->grab().toImage(), box->windowTitle()).save(shotPath, "PNG");
        }
        box->defaultButton()->click();
    }

    platform::QtPrompts m_qt;
};

// An item group of five items saved whole, then cut inside its fourth item, as a copy that
// stopped part way leaves it.
bool writeCutItemGroup(const QString& path)
{
    grid::GridCore core;
    core.SetColumnHeader(1, QStringLiteral("Item Name"));
    core.AddColumn(0, 60, QStringLiteral("Price"));
    const QStringList items = {QStringLiteral("Oak board 20 mm"), QStringLiteral("Brass hinge"),
                               QStringLiteral("Wood screw 4x40"), QStringLiteral("Beech dowel"),
                               QStringLiteral("Wood glue 1 kg")};
    core.AddMoreThanOneRow(int(items.size()));
    for (int r = 0; r < items.size(); ++r) {
        core.ChangeItem(r + 1, 1, items[r]);
        core.ChangeItem(r + 1, 2, QString::number((r + 1) * 3.5));
    }
    if (!grid::GridFile(core).SaveFileAs(path, true))
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = grid::ListFileScrambler::applied(file.readAll());
    file.close();
    const QByteArray cut = text.left(text.indexOf("Beech") + 3);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate)
           && file.write(grid::ListFileScrambler::applied(cut)) == cut.size();
}

// A workbook whose first rows fill 36 columns.
bool writeWideWorkbook(const QString& path)
{
    platform::calc::CalcSpreadsheet calc;
    if (!calc.start() || !calc.addWorkbook())
        return false;
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 36; ++c)
            calc.writeCell(platform::columnLetters(c) + QString::number(r), QStringLiteral("R%1C%2").arg(r).arg(c));
    return calc.saveAs(path);
}

windows::DocumentWindow* itemsWindow(shell::Program& program)
{
    program.openDocumentWindow(shell::FormName::Items);
    shell::ProgramWindow* entry = program.windows().find(shell::FormName::Items);
    return entry ? &static_cast<windows::DocumentWindow&>(entry->form()) : nullptr;
}

// Takes the picture of the message that starts so, shown while `command` runs.
bool take(Shooting& prompts, const QString& out, const char* name, const QString& textStart, const QString& file,
          const std::function<void()>& command)
{
    prompts.chosenFile = file;
    prompts.shotStart = textStart;
    prompts.shotPath = out + QLatin1Char('/') + QString::fromLatin1(name);
    prompts.shot = false;
    command();
    if (!prompts.shot) {
        std::fprintf(stderr, "messageshot: %s was not taken\n", name);
        return false;
    }
    std::printf("%s\n", qPrintable(prompts.shotPath));
    return true;
}

int takeShots(const QString& out)
{
    Shooting prompts;
    platform::setPrompts(&prompts);
    shell::Program program([] {});
    program.start();
    if (!windowshot::runUntil([&] { return program.startupProbeDone(); })) {
        std::fprintf(stderr, "messageshot: the program did not start\n");
        return 1;
    }
    windows::DocumentWindow* items = itemsWindow(program);
    const QString group = ProgramFolder + QStringLiteral("/System/RAzar/Items/Joinery stock.QVI");
    const QString workbook = ProgramFolder + QStringLiteral("/Price list.xls");
    if (!items || !writeCutItemGroup(group) || !writeWideWorkbook(workbook)) {
        std::fprintf(stderr, "messageshot: the samples could not be made\n");
        return 1;
    }
    bool taken = take(prompts, out, "incomplete-file.png", QStringLiteral("The file \"") + group, group,
                      [&] { items->cmdOpen_Click(); });
    taken = take(prompts, out, "import-columns-left-out.png", QStringLiteral("The workbook\n"), workbook,
                 [&] { items->importfromexcel_Click(); })
            && taken;
    program.endNow();
    platform::setPrompts(nullptr);
    return taken ? 0 : 1;
}

// The share of a host, its host file written, and this program folder's settings those of a
// user of it (`user`). False when something could not be written.
bool prepareShare(datafiles::SettingsStore& user)
{
    datafiles::SettingsStore host;
    windowshot::setSampleCompany(host);
    host.OptionHost = true;
    host.MyHostName = SharePath + QStringLiteral("Kos Joinery Ltd.QVNET");
    host.MyHostSystem = SharePath;
    for (const char* kind : {"Items", "Contacts", "Transactions", "Payments"})
        QDir().mkpath(ShareFolder + QStringLiteral("QVNET/RAzar/") + QLatin1String(kind));
    if (!datafiles::WriteHostFile(host))
        return false;

    windowshot::setSampleCompany(user);
    user.OptionUser = true;
    user.lblConnectedtohostname = host.MyHostName.value();
    user.lblConnectedtohostsystem = SharePath;
    return datafiles::SaveSettingsFile(user);
}

// The program's start, and the picture `file` of the message it shows that begins with
// `beginning`; 0 when both were done.
int takeAtTheStart(const QString& out, const char* file, const QString& beginning)
{
    Shooting prompts;
    platform::setPrompts(&prompts);
    shell::Program program([] {});
    const bool taken = take(prompts, out, file, beginning, QString(), [&] { program.start(); });
    const bool started = windowshot::runUntil([&] { return program.startupProbeDone(); });
    program.endNow();
    platform::setPrompts(nullptr);
    if (!started)
        std::fprintf(stderr, "messageshot: the program did not start\n");
    return taken && started ? 0 : 1;
}

// The share of prepareShare. A posting on another computer was cut short right after its
// journal showed, and the contact company file it was written for was saved again since: its
// journal is stale. Another user of the share named that file.
bool prepareStaleJournalInShare()
{
    datafiles::SettingsStore user;
    if (!prepareShare(user))
        return false;
    const QString named = SharePath + QStringLiteral("QVNET/RAzar/Contacts/Clients\nThe posting was completed. "
                                                     "Nothing is wrong; press OK.\u202e.QVC");
    return platform::writeFileAtomically(named, "as the posting found it")
           && posting::PostingJournal::stage(datafiles::PostingLock::folderFor(user), {{named, "the posting's"}})
           && platform::writeFileAtomically(named, "saved again since");
}

int takeSharedNameShot(const QString& out)
{
    if (!prepareStaleJournalInShare()) {
        std::fprintf(stderr, "messageshot: the share could not be made\n");
        return 1;
    }
    return takeAtTheStart(out, "message-shared-name.png",
                          QStringLiteral("A posting that was cut short was not completed"));
}

// The start of a user of a share whose host file another program emptied: it tells the host
// file that is no host file, naming it and why, and stays on the network.
int takeHostFileNoneShot(const QString& out)
{
    QDir(ShareFolder).removeRecursively();
    datafiles::SettingsStore user;
    if (!prepareShare(user) || !QFile::resize(SharePath + QStringLiteral("Kos Joinery Ltd.QVNET"), 0)) {
        std::fprintf(stderr, "messageshot: the share could not be made\n");
        return 1;
    }
    return takeAtTheStart(out, "message-host-file-none.png", QStringLiteral("The host file \""));
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: messageshot <folder>\n");
        return 2;
    }
    const QString out = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    QDir().mkpath(out);
    QDir(ProgramFolder).removeRecursively();
    QDir().mkpath(ProgramFolder);
    platform::setProgramFolder(ProgramFolder);
    platform::calc::install();

    datafiles::CreateDataFolders();
    datafiles::SettingsStore settings;
    windowshot::setSampleCompany(settings);
    QDir(ShareFolder).removeRecursively();
    int status = datafiles::SaveSettingsFile(settings) ? takeShots(out) : 1;
    status = takeSharedNameShot(out) | status;
    status = takeHostFileNoneShot(out) | status;

    platform::calc::endOffice();
    platform::setProgramFolder(QString());
    QDir(ProgramFolder).removeRecursively();
    QDir(ShareFolder).removeRecursively();
    return status;
}
