/*
 * Runs the payments window. The constructor builds fixed-size controls placed in twips and shows
 * an empty PaymentRecord; m_record stays the one source of what the window shows, and showRecord
 * copies it into the controls. Open Transaction loads a transaction's header (the chosen path plus
 * "H") into the record and, off a single machine, may adopt a lock on it; Open Payment reads a
 * saved payment file instead. Save runs the posting checks, asks for a file name the posting
 * itself does not write, posts and shows the result. The lock is released whenever the content
 * gives way, on close and on destruction.
 */
#include "windows/payments/frmpayments.h"

#include "datafiles/datafoldertree.h"
#include "datafiles/fileprocedures.h"
#include "datafiles/htmlhelp.h"
#include "datafiles/paymentfile.h"
#include "datafiles/paymentheaderexchange.h"
#include "datafiles/postinglock.h"
#include "datafiles/settingsstore.h"
#include "datafiles/transactionheaderfile.h"
#include "platform/clock.h"
#include "platform/colors.h"
#include "platform/onscreen.h"
#include "platform/prompts.h"
#include "platform/shownname.h"
#include "platform/twips.h"
#include "platform/vb.h"
#include "posting/paymentposting.h"
#include "posting/postingchecks.h"
#include "posting/postingjournal.h"
#include "services/formresult.h"
#include "services/formservice.h"
#include "windows/document/controlplace.h"
#include "windows/document/postedcompanyfileview.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStyle>
#include <QToolButton>
#include <algorithm>

namespace windows {

namespace {

using datafiles::PaymentLabel;
using datafiles::PaymentRecord;
using platform::Answer;
using platform::MsgStyle::Critical;

// The client area and the controls, in twips.
constexpr int ClientWidth = 5280;
constexpr int ClientHeight = 5175;
constexpr int ButtonWidth = 405;
constexpr int ButtonHeight = 330;
constexpr int CaptionLeft = 240;
constexpr int CaptionWidth = 2415;
constexpr int RowHeight = 255;
constexpr int ValueLeft = 2640;
constexpr int ValueWidth = 2500;
constexpr int WideValueWidth = 2505;
constexpr int PaymentValueHeight = 240;
constexpr ControlPlace NoteCaptionPlace{120, 3000, 1455, RowHeight};
constexpr ControlPlace NotePlace{120, 3240, 5025, 1785};

// Colour values in the form platform::toQColor takes; setColors turns each one into a QColor.
constexpr uint32_t BackColor = 0x0078A7D1;
constexpr uint32_t CaptionColor = 0x00004080;
constexpr uint32_t ValueColor = 0x00000040;

// Follows the window title in the question cmdSave_Click asks when the shown payment already has a
// file; a Yes runs the Open Transaction chooser.
const QString SavedAlready = QStringLiteral(
    "was already saved. To avoid payment errors, you can't save the same payment more then once. If one "
    "transaction is not paid completely and you want to add payment, open that transaction and save new "
    "payment. Open Transaction now?");

// One toolbar button: its object name, which is also its key in m_buttons and the name
// buildToolBar connects its click by, its left edge in twips, its tooltip and a standard style
// icon.
struct ToolButton {
    const char* name;
    int left;
    const char* toolTip;
    QStyle::StandardPixmap icon;
};

// Every button sits on the top row; the left edges step by 360 twips from 120.
const ToolButton ToolButtons[] = {
    {"cmdFind", 120, "Open Transaction ", QStyle::SP_FileDialogContentsView},
    {"cmdOpen", 480, "Open Payment ", QStyle::SP_DialogOpenButton},
    {"cmdSave", 840, "Save", QStyle::SP_DialogSaveButton},
    {"exporttoexcel", 1200, "Export to Excel Form", QStyle::SP_FileDialogDetailedView},
    {"Help", 1560, "Help", QStyle::SP_DialogHelpButton},
    {"cmdPrintOptions", 1920, "Print", QStyle::SP_FileIcon},
};

// A caption is right-aligned in a box of CaptionWidth at CaptionLeft, so its text ends by the
// value column that starts at ValueLeft.
struct CaptionLabel {
    const char* text;
    int top;
};

const CaptionLabel CaptionLabels[] = {
    {"TRANSACTION NUMBER:", 420},    {"TRANSACTION DATE:", 640},   {"TRANSACTION TOTAL VALUE:", 900},
    {"FROM COMPANY:", 1120},         {"FROM CONTACT:", 1350},      {"TO COMPANY:", 1600},
    {"TO CONTACT:", 1860},           {"THIS PAYMENT VALUE:", 2090}, {"AMOUNT PAID BY NOW:", 2320},
    {"TRANSACTION  BALANCE:", 2560}, {"THIS PAYMENT DATE:", 2790},
};

// The labels of the record, by their names, as the window shows them.
struct LabelField {
    // The name is the object name under which the label was put into m_labels.
    const char* name;
    // A pointer to member, so showRecord reads m_record.*field for each entry with no case of its
    // own per field.
    PaymentLabel PaymentRecord::*field;
};

// Each of these 13 names is created as a label, either by buildValueControls or by
// buildHiddenControls, so showRecord finds a label for every entry.
const LabelField LabelFields[] = {
    {"TransactionNumber", &PaymentRecord::TransactionNumber},
    {"DateandTime", &PaymentRecord::DateandTime},
    {"TransactionValue", &PaymentRecord::TransactionValue},
    {"fromcompany", &PaymentRecord::fromcompany},
    {"fromcontact", &PaymentRecord::fromcontact},
    {"tocompany", &PaymentRecord::tocompany},
    {"tocontact", &PaymentRecord::tocontact},
    {"AmountPaid", &PaymentRecord::AmountPaid},
    {"Balance", &PaymentRecord::Balance},
    {"PaymentDate", &PaymentRecord::PaymentDate},
    {"lblChangeStatus", &PaymentRecord::lblChangeStatus},
    {"fromcompanyiselected", &PaymentRecord::fromcompanyiselected},
    {"tocompanyiselected", &PaymentRecord::tocompanyiselected},
};

// Rounds to the nearest pixel; at 15 twips per pixel, say, ClientWidth 5280 gives 352 pixels.
int toPixels(int twips)
{
    return qRound(twips / double(platform::TwipsPerPixelX));
}

// Each edge and size is converted on its own, so rounding can move a control by a pixel.
QRect pixels(const ControlPlace& place)
{
    return QRect(toPixels(place.Left), toPixels(place.Top), toPixels(place.Width), toPixels(place.Height));
}

// Both the window roles and the text-entry roles are set, so labels and edits alike take the
// colours; a child widget paints its Window colour only with autoFillBackground on.
void setColors(QWidget* widget, uint32_t back, uint32_t text)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, platform::toQColor(back));
    palette.setColor(QPalette::Base, platform::toQColor(back));
    palette.setColor(QPalette::WindowText, platform::toQColor(text));
    palette.setColor(QPalette::Text, platform::toQColor(text));
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

// A fractional point size, so the 8.25-point sizes used here are kept as given.
QFont pointFont(const QString& family, double points)
{
    QFont font(family);
    font.setPointSizeF(points);
    return font;
}

// Whether a focus change is the user's move to another control of the window, not the
// window losing the focus to another window or to a message box.
bool movesWithinWindow(const QFocusEvent* event)
{
    // Any other reason, such as Tab, Backtab or a mouse click, counts as a move within the window.
    return event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason;
}

} // namespace

// The build steps run before showRecord because it looks up every label and both check boxes they
// create.
frmPayments::frmPayments(const PaymentsContext& context, QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_context(context)
{
    // Form_Load: the data folders must exist before anything is opened or saved.
    datafiles::CreateDataFolders();
    setObjectName(QStringLiteral("frmPayments"));
    // The window starts under UnsavedCaption; cmdSave_Click saves only while the title is that
    // caption.
    setWindowTitle(UnsavedCaption);
    setColors(this, BackColor, CaptionColor);
    // Fixed size, so the twip layout below never has to follow a resize.
    setFixedSize(toPixels(ClientWidth), toPixels(ClientHeight));
    buildToolBar();
    buildCaptionLabels();
    buildValueControls();
    buildHiddenControls();
    showRecord();
}

frmPayments::~frmPayments()
{
    // A window dropped without closing (the program ending at once) leaves no lock of its
    // own behind to keep every other machine from the transaction.
    releaseLock();
}

// ---------------------------------------------------------------------------------------
// Controls

void frmPayments::buildToolBar()
{
    for (const ToolButton& entry : ToolButtons) {
        auto* b = new QToolButton(this);
        const QString name = QString::fromLatin1(entry.name);
        b->setObjectName(name);
        b->setToolTip(QString::fromLatin1(entry.toolTip));
        b->setIcon(style()->standardIcon(entry.icon));
        b->setAutoRaise(true);
        // A click takes the focus, so that leaving the payment value is checked first.
        b->setFocusPolicy(Qt::StrongFocus);
        // Every button is placed at top 0, ButtonWidth by ButtonHeight.
        b->setGeometry(pixels({entry.left, 0, ButtonWidth, ButtonHeight}));
        // The connects below look the buttons up by these same object names.
        m_buttons.insert(name, b);
    }
    connect(m_buttons.value(QStringLiteral("cmdFind")), &QAbstractButton::clicked, this, [this] { cmdFind_Click(); });
    connect(m_buttons.value(QStringLiteral("cmdOpen")), &QAbstractButton::clicked, this, [this] { cmdOpen_Click(); });
    connect(m_buttons.value(QStringLiteral("cmdSave")), &QAbstractButton::clicked, this, [this] { cmdSave_Click(); });
    connect(m_buttons.value(QStringLiteral("exporttoexcel")), &QAbstractButton::clicked, this,
            [this] { exporttoexcel_Click(); });
    connect(m_buttons.value(QStringLiteral("Help")), &QAbstractButton::clicked, this, [this] { Help_Click(); });
    connect(m_buttons.value(QStringLiteral("cmdPrintOptions")), &QAbstractButton::clicked, this,
            [this] { cmdPrintOptions_Click(); });
}

void frmPayments::buildCaptionLabels()
{
    const QFont font = pointFont(QStringLiteral("Arial"), 8.25);
    // Every caption gets the same font and colours; only its text, place and horizontal alignment
    // differ.
    auto add = [&](const QString& text, const ControlPlace& place, Qt::Alignment alignment) {
        auto* caption = new QLabel(text, this);
        caption->setFont(font);
        // AlignVCenter is added to each alignment, so the text sits centred in its row.
        caption->setAlignment(alignment | Qt::AlignVCenter);
        caption->setGeometry(pixels(place));
        setColors(caption, BackColor, CaptionColor);
    };
    for (const CaptionLabel& entry : CaptionLabels)
        add(QString::fromLatin1(entry.text), {CaptionLeft, entry.top, CaptionWidth, RowHeight}, Qt::AlignRight);
    add(QStringLiteral("NOTE:"), NoteCaptionPlace, Qt::AlignLeft);
}

// Creates one boxed value label in the value column and registers it in m_labels under its name,
// which is how showRecord and showAmounts find it.
QLabel* frmPayments::valueLabel(const QString& name, int top, int width)
{
    auto* value = new QLabel(this);
    value->setObjectName(name);
    value->setFont(pointFont(QStringLiteral("Comic Sans MS"), 8.25));
    value->setFrameShape(QFrame::Box);
    value->setLineWidth(1);
    value->setGeometry(pixels({ValueLeft, top, width, RowHeight}));
    setColors(value, platform::SysColor::Window, ValueColor);
    m_labels.insert(name, value);
    return value;
}

void frmPayments::buildValueControls()
{
    struct Row {
        const char* name;
        int top;
    };
    const Row rows[] = {{"TransactionNumber", 360}, {"DateandTime", 600}, {"TransactionValue", 840},
                        {"fromcompany", 1080},      {"fromcontact", 1320}, {"tocompany", 1560},
                        {"tocontact", 1800}};
    for (const Row& row : rows)
        valueLabel(QString::fromLatin1(row.name), row.top, ValueWidth);

    // The payment value is an edit rather than a label, so it is kept in m_paymentValue and not in
    // m_labels.
    m_paymentValue = new QLineEdit(this);
    m_paymentValue->setObjectName(QStringLiteral("PaymentValue"));
    m_paymentValue->setFont(pointFont(QStringLiteral("Comic Sans MS"), 8.25));
    m_paymentValue->setGeometry(pixels({ValueLeft, 2040, ValueWidth, PaymentValueHeight}));
    setColors(m_paymentValue, platform::SysColor::Window, ValueColor);
    // The filter lets eventFilter see this edit lose the focus.
    m_paymentValue->installEventFilter(this);
    // m_showing is set while showRecord fills the edit, so only the user's typing reaches
    // PaymentValue_Change; otherwise showing a record would write its text back and show the
    // amounts again.
    connect(m_paymentValue, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!m_showing)
            PaymentValue_Change(text);
    });

    // AmountPaid and Balance are shown again by showAmounts after each change of the payment
    // value.
    valueLabel(QStringLiteral("AmountPaid"), 2280, WideValueWidth);
    valueLabel(QStringLiteral("Balance"), 2520, WideValueWidth);
    QLabel* paymentDate = valueLabel(QStringLiteral("PaymentDate"), 2760, WideValueWidth);
    // The filter turns a left click on the date label into PaymentDate_Click.
    paymentDate->installEventFilter(this);

    m_note = new QPlainTextEdit(this);
    m_note->setObjectName(QStringLiteral("Note"));
    m_note->setFont(pointFont(QStringLiteral("Arial"), 8.25));
    m_note->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_note->setGeometry(pixels(NotePlace));
    setColors(m_note, platform::SysColor::Window, platform::SysColor::WindowText);
    // The note's text goes straight into the record, under the same m_showing guard as the payment
    // value.
    connect(m_note, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_showing)
            m_record.Note.Text = m_note->toPlainText();
    });
}

// Hidden controls hold record fields the window never shows: the two check boxes take
// FromMyCompany and ToMyCompany, and three hidden labels, kept in m_labels, are filled by
// showRecord like the visible ones.
void frmPayments::buildHiddenControls()
{
    m_fromMyCompany = new QCheckBox(this);
    m_fromMyCompany->setObjectName(QStringLiteral("FromMyCompany"));
    m_toMyCompany = new QCheckBox(this);
    m_toMyCompany->setObjectName(QStringLiteral("ToMyCompany"));
    for (QWidget* hidden : {static_cast<QWidget*>(m_fromMyCompany), static_cast<QWidget*>(m_toMyCompany)})
        hidden->hide();
    for (const char* name : {"lblChangeStatus", "fromcompanyiselected", "tocompanyiselected"}) {
        auto* hidden = new QLabel(this);
        hidden->setObjectName(QString::fromLatin1(name));
        hidden->hide();
        m_labels.insert(hidden->objectName(), hidden);
    }
}

// Copies the whole record into the controls: caption and tooltip of every label through
// LabelFields, the two check boxes, the payment value and the note.
void frmPayments::showRecord()
{
    // While set, the textChanged handlers leave m_record alone, so showing the record never writes
    // into it.
    m_showing = true;
    for (const LabelField& entry : LabelFields) {
        QLabel* shown = m_labels.value(QString::fromLatin1(entry.name));
        const PaymentLabel& value = m_record.*entry.field;
        shown->setText(value.Caption);
        shown->setToolTip(value.ToolTipText);
    }
    auto showCheck = [](QCheckBox* box, const datafiles::PaymentCheckBox& value) {
        box->setText(value.Caption);
        // Only a Value of exactly 1 shows checked; 0 or any other value shows unchecked.
        box->setChecked(value.Value == 1);
        box->setToolTip(value.ToolTipText);
    };
    showCheck(m_fromMyCompany, m_record.FromMyCompany);
    showCheck(m_toMyCompany, m_record.ToMyCompany);
    // Text is set only when it differs, so an edit already showing the value keeps its cursor and
    // undo history.
    if (m_paymentValue->text() != m_record.PaymentValue().Text)
        m_paymentValue->setText(m_record.PaymentValue().Text);
    m_paymentValue->setToolTip(m_record.PaymentValue().ToolTipText);
    if (m_note->toPlainText() != m_record.Note.Text)
        m_note->setPlainText(m_record.Note.Text);
    m_note->setToolTip(m_record.Note.ToolTipText);
    m_showing = false;
}

// Shows again only AmountPaid and Balance and leaves the edit alone, so the user's typing in it is
// not disturbed.
void frmPayments::showAmounts()
{
    const auto show = [this](const QString& name, const PaymentLabel& value) {
        m_labels.value(name)->setText(value.Caption);
        m_labels.value(name)->setToolTip(value.ToolTipText);
    };
    show(QStringLiteral("AmountPaid"), m_record.AmountPaid);
    show(QStringLiteral("Balance"), m_record.Balance);
}

// ---------------------------------------------------------------------------------------
// Window events

void frmPayments::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // First shown centred on the screen; after that it stays where it was put.
    if (!m_placed) {
        m_placed = true;
        if (const QScreen* screen = this->screen()) {
            QRect frame = frameGeometry();
            // Centres the frame, title bar included, on the screen's available area, which leaves
            // out such things as a taskbar.
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
        platform::keepOnScreen(*this);
    }
    // Form_Activate runs on each show as well as on each activation through changeEvent.
    Form_Activate();
}

void frmPayments::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Only gaining activation marks this window; losing it changes nothing.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        Form_Activate();
}

void frmPayments::closeEvent(QCloseEvent* event)
{
    // Closing is never refused: Form_Unload releases the lock and the event is accepted.
    Form_Unload();
    event->accept();
}

// Watches only the payment value edit and the PaymentDate label; every event still goes on to the
// base filter, so none is swallowed here.
bool frmPayments::eventFilter(QObject* watched, QEvent* event)
{
    // A focus loss to another window, such as this check's own message box, is ignored, so the
    // check does not set itself off again.
    if (watched == m_paymentValue && event->type() == QEvent::FocusOut
        && movesWithinWindow(static_cast<QFocusEvent*>(event))) {
        PaymentValue_LostFocus();
    } else if (watched == m_labels.value(QStringLiteral("PaymentDate")) && event->type() == QEvent::MouseButtonRelease
               && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        PaymentDate_Click();
    }
    return QWidget::eventFilter(watched, event);
}

void frmPayments::Form_Activate()
{
    // Records this window's name as the store's ActiveList each time it is shown or activated.
    m_context.store.ActiveList = QStringLiteral("frmPayments");
}

// Nothing is asked, whatever the window shows.
void frmPayments::Form_Unload()
{
    releaseLock();
}

void frmPayments::Help_Click()
{
    datafiles::HTMLHelp::showTopic(datafiles::HelpTopic::Payments);
}

// ---------------------------------------------------------------------------------------
// The payment value and date

void frmPayments::PaymentValue_Change(const QString& text)
{
    // The record takes the typed text first; showAmounts then shows the two amounts from the
    // record.
    m_record.setPaymentValueText(text);
    showAmounts();
}

// Runs only when the focus moves within the window. A value that is not numeric goes back to 0
// with a message; a numeric one that leaves the Balance caption negative, say -50, is also set
// back to 0.
void frmPayments::PaymentValue_LostFocus()
{
    const QString text = m_record.PaymentValue().Text;
    if (!platform::vb::IsNumeric(text)) {
        m_context.prompts.MsgBox(QStringLiteral("YOU CAN ENTER ONLY NUMBERS!"), Critical);
        m_record.setPaymentValueText(QStringLiteral("0"));
        showRecord();
        return;
    }
    // An empty balance counts as 0 and is written back so, which never trips the negative check.
    if (m_record.Balance.Caption.isEmpty())
        m_record.Balance.Caption = QStringLiteral("0");
    // A balance that is no number (only a damaged file brings one) is left to Save, which
    // checks the payment against the header on disk.
    const auto balance = platform::vb::CDbl(m_record.Balance.Caption);
    if (balance && *balance < 0) {
        m_context.prompts.MsgBox(QStringLiteral("Incorect Payment Value!"), Critical);
        // No return here: the reset value is shown by the same showRecord as an accepted one.
        m_record.setPaymentValueText(QStringLiteral("0"));
    }
    // Puts the record, reset or not, back into every control.
    showRecord();
}

void frmPayments::PaymentDate_Click()
{
    // Clicking the date label stamps the current date and time as the payment date.
    m_record.PaymentDate.Caption = platform::vb::GeneralDate(platform::now());
    showRecord();
}

// ---------------------------------------------------------------------------------------
// Filling the window

void frmPayments::CLEARALL()
{
    m_record.CLEARALL();
    showRecord();
}

// Does nothing unless this window holds a lock; the user name is refreshed through the shell
// first, so the lock is released under the current name.
void frmPayments::releaseLock()
{
    if (!m_lock.holds())
        return;
    m_context.store.shell().SaznaUserName();
    m_lock.release(m_context.store.lblUserName.value());
}

// The previous transaction's lock goes before the record is cleared, and the title goes back to
// UnsavedCaption so that Save accepts the new payment.
void frmPayments::startNewPayment()
{
    releaseLock();
    setWindowTitle(UnsavedCaption);
    CLEARALL();
}

// Only a load that reports Loaded, and only off a single machine, may adopt the lock on the
// header; the record is shown whatever the outcome.
void frmPayments::loadHeader(const QString& headerPath)
{
    const datafiles::PaymentHeaderLoad loaded =
        datafiles::LoadHeaderForPayment(headerPath, m_record, m_context.store);
    if (loaded == datafiles::PaymentHeaderLoad::Loaded
        && m_context.store.networkMode() != datafiles::NetworkMode::SingleMachine)
        m_lock.adoptIfWritten(headerPath, m_context.store.lblUserName.value());
    showRecord();
}

// Entry from outside the window: hiding and showing again brings it up and runs showEvent and
// Form_Activate, then the content is replaced without asking, unlike the buttons, which ask
// through mayReplaceContent.
void frmPayments::enterPayment(const QString& transactionPath)
{
    hide();
    show();
    raise();
    activateWindow();
    startNewPayment();
    // A transaction never saved has no header; its path is not to be taken as a file name
    // relative to wherever the program runs.
    if (transactionPath.isEmpty()) {
        datafiles::reportMissingHeaderFile();
        return;
    }
    // The header is the transaction's path with "H" appended; a transaction at "x.QVT" has its
    // header at "x.QVTH".
    loadHeader(transactionPath + QStringLiteral("H"));
}

// A lblChangeStatus caption of 1 marks unsaved changes; any other number, or a caption that is no
// number, lets the content go without asking.
bool frmPayments::mayReplaceContent()
{
    const auto mark = platform::vb::CDbl(m_record.lblChangeStatus.Caption);
    if (!mark || *mark != 1)
        return true;
    switch (m_context.prompts.MsgBox(QStringLiteral("Save Changes?"), platform::MsgStyle::YesNoCancelQuestionCancel,
                                     platform::shownName(windowTitle()))) {
    case Answer::Yes:
        // Save is started, but false is still returned, so the caller stops even when the save
        // succeeds.
        cmdSave_Click();
        return false;
    case Answer::No:
        return true;
    default:
        // Cancel, or any other answer, keeps the content.
        return false;
    }
}

// ---------------------------------------------------------------------------------------
// Folders and network checks

QString frmPayments::transactionsFolder() const
{
    return datafiles::DataRoot(m_context.store) + datafiles::TransactionsFolder;
}

QString frmPayments::paymentsFolder() const
{
    return datafiles::DataRoot(m_context.store) + datafiles::PaymentsFolder;
}

// A single machine needs no check; otherwise an empty problem text means the folder is reachable,
// and a non-empty one is shown and refuses.
bool frmPayments::networkDataFolderCheck()
{
    const datafiles::SettingsStore& store = m_context.store;
    if (store.networkMode() == datafiles::NetworkMode::SingleMachine)
        return true;
    const QString problem = datafiles::networkFolderProblem(
        store, QString(), QStringLiteral("Network connection error. Can't find Network Directory."));
    if (problem.isEmpty())
        return true;
    m_context.prompts.MsgBox(problem, Critical);
    return false;
}

// Unlike networkDataFolderCheck, the check result gives the notice's own title and style.
bool frmPayments::networkPaymentCheck()
{
    const posting::CheckResult network =
        posting::checkNetwork(m_context.store, datafiles::PaymentsFolder, QStringLiteral("Payments"));
    if (!network)
        showNotice(network.notice.text, network.notice.title, network.notice.style);
    return bool(network);
}

void frmPayments::showNotice(const QString& text, const QString& title, int style)
{
    m_context.prompts.MsgBox(text, style, title);
}

// ---------------------------------------------------------------------------------------
// Open Transaction and Open Payment

// A chosen file that is not there is passed over. In a shared folder, a link in place of a
// folder on its way may lead to one without the file: the load goes on, to tell that.
bool frmPayments::chosenFileStands(const QString& path)
{
    // An empty name, as from a closed dialog, never stands.
    return !path.isEmpty() && (datafiles::FileExists(path) || datafiles::LinkStandsInShare(path));
}

void frmPayments::cmdFind_Click()
{
    if (!mayReplaceContent())
        return;
    platform::CommonDialog& dialog = m_context.CommonDialog4;
    // The shared dialog's flags are reset, so whatever another window left in them does not carry
    // into this choice.
    dialog.Flags = 0;
    dialog.Filter = QStringLiteral("Transaction (*.QVT)|*.QVT|");
    dialog.CancelError = true;
    dialog.InitDir = transactionsFolder();
    if (!m_context.prompts.ShowOpen(dialog))
        return;
    if (!chosenFileStands(dialog.FileName))
        return;
    if (!networkPaymentCheck())
        return;
    // Only now does the window's content give way: a cancelled or refused choice leaves the
    // payment shown, its caption and its lock as they were.
    startNewPayment();
    loadHeader(dialog.FileName + QStringLiteral("H"));
}

// Here the data folder is checked before the dialog opens, while Open Transaction checks the
// network after the choice.
void frmPayments::cmdOpen_Click()
{
    if (!mayReplaceContent())
        return;
    // Uses the window's own dialog, which Save uses too, so an opened name is still there when
    // Save proposes one.
    platform::CommonDialog& dialog = m_commonDialog1;
    dialog.Filter = QStringLiteral("QV Payment (*.QVP)|*.QVP|");
    dialog.CancelError = true;
    dialog.InitDir = paymentsFolder();
    if (!networkDataFolderCheck())
        return;
    if (!m_context.prompts.ShowOpen(dialog))
        return;
    if (!chosenFileStands(dialog.FileName))
        return;
    // A file that could not be read has been reported and left the payment as it was.
    if (datafiles::LoadPaymentFile(dialog.FileName, m_record) != datafiles::LineFileReader::Status::Accepted)
        return;
    // The lock is released only after a successful read: an opened saved payment holds no lock.
    releaseLock();
    // A title other than UnsavedCaption makes Save refuse this payment and offer Open Transaction
    // instead.
    setWindowTitle(QStringLiteral("Payment [ ") + datafiles::GetFileNameOnly(dialog.FileName) + QStringLiteral(" ]"));
    // Marked unchanged, so replacing it asks nothing.
    m_record.lblChangeStatus.Caption = QStringLiteral("0");
    showRecord();
}

// ---------------------------------------------------------------------------------------
// Save

bool frmPayments::cmdSave_Click()
{
    // Returns whether a payment was posted. The order is: network check, refusal of an already
    // saved payment, entry check, reload of shared values, party check, choice of a file, then the
    // posting.
    if (!networkPaymentCheck())
        return false;
    if (windowTitle() != UnsavedCaption) {
        if (m_context.prompts.MsgBox(platform::shownName(windowTitle()) + SavedAlready, platform::MsgStyle::YesNo) == Answer::Yes)
            cmdFind_Click();
        return false;
    }
    posting::PaymentPosting posting(m_context.store);
    if (const posting::CheckResult entry = posting.checkEntry(m_record); !entry) {
        showNotice(entry.notice.text, entry.notice.title, entry.notice.style);
        return false;
    }
    posting.reloadSharedValues();
    if (const posting::CheckResult parties = posting.checkParties(m_record); !parties) {
        showNotice(parties.notice.text, parties.notice.title, parties.notice.style);
        return false;
    }
    // The posting's next file name is preset in the dialog as the proposed name.
    m_commonDialog1.FileName = posting.nextFileName();
    if (!askPaymentFile())
        return false;
    // A file that stood there when the user agreed to write over it may be replaced; one that
    // another posting wrote meanwhile may not.
    const bool replacing = datafiles::FileExists(m_commonDialog1.FileName);
    const posting::PaymentResult result = posting.post({m_record, m_commonDialog1.FileName, replacing});
    if (!result.posted())
        showNotice(result.notice.text, result.notice.title, result.notice.style);
    else
        showPosted(result);
    // Whatever became of this payment: what taking the posting lock kept aside is told.
    if (const posting::Notice& kept = result.keptAside; !kept.text.isEmpty())
        showNotice(kept.text, kept.title, kept.style);
    // A refused or failed posting leaves the title as UnsavedCaption, so Save can be tried again.
    return result.posted();
}

// Refuses, in this order, a cancelled or empty choice, a name the posting itself writes, and a
// link in a shared folder; a file standing at the name is written only if the user agrees to
// overwrite it.
bool frmPayments::askPaymentFile()
{
    platform::CommonDialog& dialog = m_commonDialog1;
    dialog.Filter = QStringLiteral("Payment (*.QVP)|*.QVP|");
    dialog.CancelError = true;
    dialog.InitDir = paymentsFolder();
    if (!m_context.prompts.ShowSave(dialog) || dialog.FileName.isEmpty())
        return false;
    if (isWrittenByThePosting(dialog.FileName)) {
        m_context.prompts.MsgBox(QStringLiteral("The payment cannot be saved as \"%1\": the payment itself changes "
                                                "that file. Please choose another name.")
                                     .arg(platform::shownName(dialog.FileName)),
                                 Critical);
        return false;
    }
    // In a shared folder a link at the name, or in place of a folder on its way, is never
    // written through: that is told at once, not asked about as a file standing there.
    if (const QString link = datafiles::LinkInShareSentence(dialog.FileName, QStringLiteral("written"));
        !link.isEmpty()) {
        m_context.prompts.MsgBox(link, Critical);
        return false;
    }
    if (!datafiles::FileExists(dialog.FileName))
        return true;
    return m_context.prompts.MsgBox(QStringLiteral("File ") + platform::shownName(dialog.FileName)
                                        + QStringLiteral(" already existing. Overwrite the existing file?"),
                                    platform::MsgStyle::YesNo)
        == Answer::Yes;
}

// The payment file is written in the same change as the transaction's header, the parties'
// company files, the settings and the host file; named as one of them it would take that
// file's place, and the transaction or a balance would be lost.
bool frmPayments::isWrittenByThePosting(const QString& path) const
{
    const datafiles::SettingsStore& store = m_context.store;
    // The list holds the record's lblChangeStatus tooltip text, the settings file, the mode's host
    // file and the posting journal in the lock folder.
    QStringList written = {m_record.lblChangeStatus.ToolTipText, datafiles::settingsFilePath(),
                           store.modeHostFile(),
                           posting::PostingJournal::path(datafiles::PostingLock::folderFor(store))};
    // A company file is added only for a party whose my-company Value is 0.
    if (m_record.FromMyCompany.Value == 0)
        written << m_record.fromcompany.ToolTipText;
    if (m_record.ToMyCompany.Value == 0)
        written << m_record.tocompany.ToolTipText;
    // Files that both exist compare by canonical path, so links and redundant parts resolve; if
    // either is missing only absolute paths are compared.
    const auto same = [](const QString& a, const QString& b) {
        const QFileInfo first(a), second(b);
        if (first.exists() && second.exists())
            return first.canonicalFilePath() == second.canonicalFilePath();
        return first.absoluteFilePath() == second.absoluteFilePath();
    };
    // Empty entries are skipped, so a path the record does not know never matches.
    return std::any_of(written.cbegin(), written.cend(),
                       [&](const QString& file) { return !file.isEmpty() && same(file, path); });
}

// The record becomes the posted payment and the title its file name, so a second Save is refused.
// For each company file written, the contacts window, if there is one, shows it, this window moves
// beside it and "Payment Saved" is shown; with no company files that message never appears.
void frmPayments::showPosted(const posting::PaymentResult& result)
{
    m_record = result.payment;
    m_commonDialog1.FileName = result.FileName;
    setWindowTitle(QStringLiteral("Payment [ ") + datafiles::GetFileNameOnly(result.FileName) + QStringLiteral(" ]"));
    showRecord();
    for (const QString& companyFile : result.contactFiles) {
        if (m_context.contacts)
            placeBeside(m_context.contacts->showPostedCompanyFile(companyFile));
        m_context.prompts.MsgBox(QStringLiteral("Payment Saved"), platform::MsgStyle::Information);
    }
    // Written, but something is finished only at the next posting or start: say so.
    if (!result.notice.text.isEmpty())
        showNotice(result.notice.text, result.notice.title, result.notice.style);
}

// Moves to the right edge of the given place, at its top: a place at left 0 and 6000 twips wide
// puts this window at 6000 twips. m_placed keeps showEvent from centring it afterwards.
void frmPayments::placeBeside(const ControlPlace& place)
{
    m_placed = true;
    move(toPixels(place.Left + place.Width), toPixels(place.Top));
    // KeepPlace asks keepOnScreen to hold on to the place just given.
    platform::keepOnScreen(*this, platform::Fit::KeepPlace);
}

// ---------------------------------------------------------------------------------------
// The payment form

services::PaymentFormValues frmPayments::formValues() const
{
    // Only captions and texts are passed on; tooltips, check boxes and hidden labels stay out.
    const PaymentRecord& r = m_record;
    services::PaymentFormValues values;
    values.TransactionNumber = r.TransactionNumber.Caption;
    values.DateandTime = r.DateandTime.Caption;
    values.TransactionValue = r.TransactionValue.Caption;
    values.fromcompany = r.fromcompany.Caption;
    values.fromcontact = r.fromcontact.Caption;
    values.tocompany = r.tocompany.Caption;
    values.tocontact = r.tocontact.Caption;
    values.PaymentValue = r.PaymentValue().Text;
    values.AmountPaid = r.AmountPaid.Caption;
    values.PaymentDate = r.PaymentDate.Caption;
    values.Balance = r.Balance.Caption;
    values.Note = r.Note.Text;
    return values;
}

services::FormServiceInputs frmPayments::formInputs()
{
    return {.store = m_context.store, .prompts = m_context.prompts};
}

void frmPayments::showFormResult(const services::FormResult& result)
{
    // With a template picker the whole result goes to services::showFormResult; without one only
    // its message, if there is one, is shown.
    if (m_context.formTemplatePicker)
        services::showFormResult(result, m_context.prompts, *m_context.formTemplatePicker);
    else if (result.message)
        result.message->show(m_context.prompts);
}

void frmPayments::cmdPrintOptions_Click()
{
    // Printing and export both build a form service from the store and prompts and give it the
    // same values.
    services::FormService service(formInputs());
    showFormResult(service.printPayment(formValues()));
}

void frmPayments::exporttoexcel_Click()
{
    services::FormService service(formInputs());
    showFormResult(service.exportPayment(formValues()));
}

} // namespace windows
