/*
 * Builds a document window from its DocumentKind: a menu bar over a client area holding the grid
 * List1, a tool bar, a text bar, a Find frame and a progress frame. The control places are kept in
 * twips in m_places; Reposition works them out from the window size and the bars shown, and
 * applyPlaces turns them into pixel geometry. The text bar mirrors the active cell: grid signals
 * reach showActiveCellText, which writes the bar while m_showingCell is set so that the bar's own
 * change handler stays quiet, and only what the user types goes through TextText_Change into the
 * cell. Placement and bar checks are read from the settings store in showFromLauncher and written
 * back by storePlacement. Closing runs queryUnload and then formUnload, whose m_unloaded mark
 * makes every later close attempt a plain Closed.
 */
#include "windows/document/documentwindow.h"

#include "datafiles/datafoldertree.h"
#include "datafiles/htmlhelp.h"
#include "grid/documents/documentlist.h"
#include "platform/colors.h"
#include "platform/desktop.h"
#include "platform/keys.h"
#include "platform/prompts.h"
#include "platform/shownname.h"
#include "platform/twips.h"
#include "platform/vb.h"
#include "windows/document/progressbardisplay.h"
#include "windows/document/windowshell.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QSet>
#include <QStyle>
#include <QToolButton>
#include <algorithm>

namespace windows {

namespace {

// Design places of the controls, in twips.
constexpr ControlPlace ListDesign{0, 360, 8900, 5400};
constexpr ControlPlace MainbarDesign{0, 0, 8900, 375};
constexpr ControlPlace TextBarDesign{4560, 0, 4095, 340};
// A lower bound on the frame's width; layOutFindFrame widens it when the captions at the window's
// font need more.
constexpr ControlPlace FindDesign{120, 360, 3300, 615};
// Reposition replaces this Left and Top; the design values hold only until the first layout.
constexpr ControlPlace PleaseWaitDesign{1800, 2400, 5775, 615};
// The window's own design size, the one the settings store starts with.
constexpr int DesignWidth = 9060;
constexpr int DesignHeight = 6210;
// The height of every tool button; buildToolBar also places the colour swatch from it.
constexpr int ButtonHeight = 330;
constexpr uint32_t TextBarBackColor = 0xE0E0E0;
constexpr uint32_t TextBarFocusColor = 0xF1E1D5;
constexpr uint32_t PleaseWaitBackColor = 0x00D3DAE2;
// The text bar's length at construction; setTextBarLimit and setTextBarQuietly replace it later.
constexpr int TextBarMaxLength = 80;

int toPixels(int twips)
{
    return qRound(twips / double(platform::TwipsPerPixelX));
}

// A plain widget only paints its Window palette role when auto fill is on; without that call the
// colour set here would not show.
void setBackColor(QWidget* widget, uint32_t color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, platform::toQColor(color));
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

// A twips value read from the settings store; the fallback where it does not read as a
// number (a damaged settings file).
int storedTwips(const QString& text, int fallback)
{
    // CDbl gives no value for text that is not a number; infinite values and magnitudes above 1e7
    // fall back as well, so the int conversion cannot overflow. RoundHalfEven takes "1275.5" to
    // 1276 and "1274.5" to 1274.
    const auto value = platform::vb::CDbl(text);
    if (!value || !std::isfinite(*value) || std::abs(*value) > 1e7)
        return fallback;
    return int(platform::vb::RoundHalfEven(*value));
}

// A step of the layout that would give a control a negative size is skipped.
void setSize(int& field, int value)
{
    // The field keeps its last value. A client area under 100 twips wide would give the grid a
    // negative width, so the grid keeps its previous width.
    if (value >= 0)
        field = value;
}

} // namespace

// The three recent-file slots are member pointers into the settings store, so m_recent reads and
// writes the store's fields directly.
DocumentWindow::DocumentWindow(const DocumentKind& kind, const DocumentContext& context, QWidget* parent)
    : QWidget(parent, Qt::Window),
      m_kind(kind),
      m_context(context),
      m_recent({&(context.store.*kind.recentFiles[0]), &(context.store.*kind.recentFiles[1]),
                &(context.store.*kind.recentFiles[2])},
               kind.extension)
{
    // Form_Load: the data folders must exist before anything is opened or saved.
    datafiles::CreateDataFolders();
    setObjectName(kind.formName);
    setBackColor(this, kind.backColor);
    m_menuBar = new QMenuBar(this);
    m_client = new QWidget(this);
    m_list = new grid::DocumentList(m_client);
    m_list->setObjectName(QStringLiteral("List1"));
    // The exchange host is optional; without one the grid is left as it was built.
    if (m_context.gridHost)
        m_list->setExchangeHost(m_context.gridHost);
    // The builders fill m_buttons and m_actions. connectCommands has to come after them, because
    // onMenu and onButton only connect names they can already find.
    buildToolBar();
    buildTextBar();
    buildFindFrame();
    buildProgressFrame();
    buildMenus();
    connectCommands();
    // Assigning the whole table replaces every place. layOutFindFrame therefore runs after it, or
    // the Find width it computes would be thrown away.
    m_places = {{QStringLiteral("List1"), ListDesign},
                {QStringLiteral("mainbar"), MainbarDesign},
                {QStringLiteral("TextText"), TextBarDesign},
                {QStringLiteral("Find"), FindDesign},
                {QStringLiteral("PleaseWait"), PleaseWaitDesign}};
    layOutFindFrame();
    setUnsavedCaption();
    // Reposition is called directly, so the places are set now, whether or not a resize event
    // comes before the window is shown.
    resize(toPixels(DesignWidth), toPixels(DesignHeight));
    Reposition();
}

DocumentWindow::~DocumentWindow() = default;

// ---------------------------------------------------------------------------------------
// Controls

void DocumentWindow::buildToolBar()
{
    m_mainbar = new QWidget(m_client);
    m_mainbar->setObjectName(QStringLiteral("mainbar"));
    // Each button is registered under its name, which is how button() and onButton find it. A
    // caption wins over an icon, and a negative icon index means the button has neither.
    for (const ToolBarButton& entry : m_kind.toolButtons) {
        auto* button = new QToolButton(m_mainbar);
        button->setObjectName(entry.name);
        button->setToolTip(entry.toolTip);
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::TabFocus);
        if (!entry.caption.isEmpty())
            button->setText(entry.caption);
        else if (entry.icon >= 0)
            button->setIcon(style()->standardIcon(QStyle::StandardPixmap(entry.icon)));
        button->setGeometry(toPixels(entry.left), 0, toPixels(entry.width), toPixels(ButtonHeight));
        m_buttons.insert(entry.name, button);
    }
    // The swatch of the active cell's colour sits on the lower half of the font colour
    // button, under its caption.
    if (QAbstractButton* fontColor = m_buttons.value(QStringLiteral("cmdFontColor"))) {
        fontColor->setStyleSheet(QStringLiteral("QToolButton { padding-bottom: 6px; font-size: 10px; }"));
        m_swatch = new QFrame(m_mainbar);
        m_swatch->setObjectName(QStringLiteral("Picture1"));
        setBackColor(m_swatch, 0);
        // The swatch is placed from the button's x, which the loop above has just set.
        m_swatch->setGeometry(fontColor->x() + 2, toPixels(ButtonHeight) - 7, toPixels(210), 5);
        // Clicks pass through the swatch to the font colour button under it.
        m_swatch->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_swatch->raise();
    }
}

void DocumentWindow::buildTextBar()
{
    m_textBar = new QLineEdit(m_client);
    m_textBar->setObjectName(QStringLiteral("TextText"));
    m_textBar->setToolTip(QStringLiteral("Edit"));
    m_textBar->setMaxLength(TextBarMaxLength);
    // A locked kind shows the cell's text in the bar but takes no typing.
    m_textBar->setReadOnly(m_kind.textBarLocked);
    // The filter lets eventFilter see the bar's focus changes and its Enter key.
    m_textBar->installEventFilter(this);
    QPalette palette = m_textBar->palette();
    palette.setColor(QPalette::Base, platform::toQColor(TextBarBackColor));
    m_textBar->setPalette(palette);
}

void DocumentWindow::buildFindFrame()
{
    m_findFrame = new QFrame(m_client);
    m_findFrame->setObjectName(QStringLiteral("Find"));
    m_findFrame->setFrameShape(QFrame::StyledPanel);
    m_findFrame->setToolTip(QStringLiteral("Find"));
    setBackColor(m_findFrame, m_kind.backColor);
    // Fields are not buttons and stay out of m_buttons; findFieldText finds them with findChild on
    // the frame.
    auto addField = [this](const QString& name, const QString& tip, QRect at) {
        auto* field = new QLineEdit(m_findFrame);
        field->setObjectName(name);
        field->setToolTip(tip);
        field->setGeometry(at);
    };
    // Check boxes go into m_buttons, so findCheck can reach them through button() and cast them
    // back.
    auto addCheck = [this](const QString& name, const QString& caption, QRect at) {
        auto* check = new QCheckBox(caption, m_findFrame);
        check->setObjectName(name);
        check->setGeometry(at);
        m_buttons.insert(name, check);
    };
    auto addLabelButton = [this](const QString& name, const QString& caption, const QString& tip, QRect at) {
        auto* label = new QToolButton(m_findFrame);
        label->setObjectName(name);
        label->setText(caption);
        label->setToolTip(tip);
        label->setAutoRaise(true);
        label->setGeometry(at);
        m_buttons.insert(name, label);
    };
    // These rectangles only hold until layOutFindFrame gives the controls their measured widths.
    addField(QStringLiteral("txttoFind"), QStringLiteral("text to Find"), QRect(3, 2, 86, 18));
    addCheck(QStringLiteral("ExactMatch"), QStringLiteral("Exact Match"), QRect(92, 2, 86, 18));
    addLabelButton(QStringLiteral("FindInList"), QStringLiteral("Find"), QStringLiteral("Find the text"),
                   QRect(178, 2, 30, 18));
    // The replace row exists only for kinds that replace; layOutFindFrame skips any control it
    // cannot find.
    if (m_kind.findFrameReplaces) {
        addField(QStringLiteral("txttoReplace"), QStringLiteral("Text to Replace"), QRect(3, 21, 86, 18));
        addCheck(QStringLiteral("ReplaceAll"), QStringLiteral("Replace all"), QRect(92, 21, 86, 18));
        addLabelButton(QStringLiteral("ReplaceInList"), QStringLiteral("Replace"),
                       QStringLiteral("Find and Replace "), QRect(172, 21, 44, 18));
    }
    // The close box is a button named Label1, so onButton in connectCommands ties it to
    // Label1_Click.
    addLabelButton(QStringLiteral("Label1"), QStringLiteral("X"), QStringLiteral("Close Find Menu"),
                   QRect(207, 2, 12, 14));
    m_findFrame->hide();
}

// The frame's two rows at the window's font: the text field, the check box as wide as its
// caption needs, the button as wide as its caption, and the close box at the top right. The
// frame is widened where its design width cannot hold them, so that no caption is cut and no
// control runs under another.
void DocumentWindow::layOutFindFrame()
{
    constexpr int Gap = 3;
    constexpr int FieldWidth = 86;
    constexpr int RowHeight = 18;
    const int rowTop[] = {2, 21};
    const QString rows[][3] = {
        {QStringLiteral("txttoFind"), QStringLiteral("ExactMatch"), QStringLiteral("FindInList")},
        {QStringLiteral("txttoReplace"), QStringLiteral("ReplaceAll"), QStringLiteral("ReplaceInList")},
    };
    const auto child = [this](const QString& name) { return m_findFrame->findChild<QWidget*>(name); };
    const auto captionWidth = [](const QWidget* control) {
        const auto* button = qobject_cast<const QAbstractButton*>(control);
        return button ? button->fontMetrics().horizontalAdvance(button->text()) : 0;
    };
    // One width serves both rows, so the check boxes and the buttons line up in columns. With the
    // captions "Find" and "Replace", the wider "Replace" sets buttonWidth for both.
    int checkWidth = 0;
    int buttonWidth = 0;
    for (const auto& row : rows) {
        if (const QWidget* check = child(row[1]))
            checkWidth = std::max(checkWidth, check->sizeHint().width());
        if (const QWidget* button = child(row[2]))
            buttonWidth = std::max(buttonWidth, captionWidth(button) + 12);
    }
    const int checkLeft = Gap + FieldWidth + Gap;
    const int buttonLeft = checkLeft + checkWidth + Gap;
    for (int r = 0; r < 2; ++r) {
        const int lefts[] = {Gap, checkLeft, buttonLeft};
        const int widths[] = {FieldWidth, checkWidth, buttonWidth};
        for (int c = 0; c < 3; ++c)
            if (QWidget* control = child(rows[r][c]))
                control->setGeometry(lefts[c], rowTop[r], widths[c], RowHeight);
    }
    // buildFindFrame always adds Label1, so this lookup finds it.
    QWidget* close = child(QStringLiteral("Label1"));
    const int closeWidth = std::max(12, captionWidth(close) + 6);
    const int closeLeft = buttonLeft + buttonWidth + Gap;
    close->setGeometry(closeLeft, 2, closeWidth, 14);
    const int frameWidth = closeLeft + closeWidth + Gap;
    ControlPlace& place = placeOf(QStringLiteral("Find"));
    // The frame's pixel width goes back into twips. At 15 twips per pixel, a 250 pixel frame needs
    // 3750 twips, which is more than the design's 3300, so the place grows to 3750.
    place.Width = std::max(FindDesign.Width, frameWidth * platform::TwipsPerPixelX);
}

void DocumentWindow::buildProgressFrame()
{
    m_pleaseWait = new QFrame(m_client);
    m_pleaseWait->setObjectName(QStringLiteral("PleaseWait"));
    m_pleaseWait->setFrameShape(QFrame::StyledPanel);
    setBackColor(m_pleaseWait, PleaseWaitBackColor);
    m_pleaseWaitCaption = new QLabel(IdleCaption, m_pleaseWait);
    m_pleaseWaitCaption->setGeometry(6, 2, toPixels(PleaseWaitDesign.Width) - 12, 16);
    m_progressBar = new QProgressBar(m_pleaseWait);
    m_progressBar->setObjectName(QStringLiteral("ProgressBar1"));
    m_progressBar->setTextVisible(false);
    m_progressBar->setGeometry(6, 20, toPixels(PleaseWaitDesign.Width) - 12, 16);
    // The window owns the display through unique_ptr; the display works on the bar created just
    // above.
    m_progressDisplay = std::make_unique<ProgressBarDisplay>(*m_progressBar);
    // The progress frame starts hidden.
    showProgressFrame(false);
}

void DocumentWindow::buildMenus()
{
    // An entry becomes a submenu when any entry names it as its parent. A parent must come earlier
    // in the list than its children, or menus.value finds nothing and the child lands on the menu
    // bar.
    QSet<QString> parents;
    for (const MenuEntry& entry : m_kind.menus)
        parents.insert(entry.parent);
    QHash<QString, QMenu*> menus;
    for (const MenuEntry& entry : m_kind.menus) {
        QMenu* parentMenu = menus.value(entry.parent);
        QAction* action = nullptr;
        // menuText doubles each '&', so the caption shows it and does not make a mnemonic of it.
        const QString caption = menuText(entry.caption);
        if (entry.separator) {
            action = parentMenu ? parentMenu->addSeparator() : m_menuBar->addSeparator();
        } else if (parents.contains(entry.name)) {
            QMenu* submenu = parentMenu ? parentMenu->addMenu(caption) : m_menuBar->addMenu(caption);
            submenu->setObjectName(entry.name);
            menus.insert(entry.name, submenu);
            action = submenu->menuAction();
        } else {
            action = parentMenu ? parentMenu->addAction(caption) : m_menuBar->addAction(caption);
            action->setShortcut(entry.shortcut);
            action->setCheckable(entry.checkable);
            action->setChecked(entry.checked);
        }
        // Separators and submenus are stored by name as well. With two entries of one name, QHash
        // keeps the later one for menu().
        action->setObjectName(entry.name);
        m_actions.insert(entry.name, action);
    }
    // The recent-file entries are hidden until they name a document.
    for (int k = 1; k <= 3; ++k)
        if (QAction* entry = menu(QStringLiteral("file%1").arg(k)))
            entry->setVisible(false);
}

void DocumentWindow::onMenu(const QString& name, const std::function<void()>& handler)
{
    // A name the kind does not define connects nothing, so that kind simply lacks the command.
    if (QAction* action = menu(name))
        connect(action, &QAction::triggered, this, handler);
}

void DocumentWindow::onButton(const QString& name, const std::function<void()>& handler)
{
    if (QAbstractButton* b = button(name))
        connect(b, &QAbstractButton::clicked, this, handler);
}

void DocumentWindow::connectCommands()
{
    onMenu(QStringLiteral("new"), [this] { cmdNew_Click(); });
    onMenu(QStringLiteral("open"), [this] { cmdOpen_Click(); });
    onMenu(QStringLiteral("close"), [this] { close_Click(); });
    onMenu(QStringLiteral("save"), [this] {
        // The Save menu entry saves only when isWritable allows it.
        if (isWritable())
            cmdSave_Click();
    });
    onMenu(QStringLiteral("saveas"), [this] { saveas_Click(); });
    for (int k = 1; k <= 3; ++k)
        onMenu(QStringLiteral("file%1").arg(k), [this, k] { file_Click(k); });
    onMenu(QStringLiteral("toolbar"), [this] { toolbar_Click(); });
    onMenu(QStringLiteral("textbar"), [this] { textbar_Click(); });
    onMenu(QStringLiteral("Help"), [this] { Help_Click(); });
    onButton(QStringLiteral("cmdNew"), [this] { cmdNew_Click(); });
    onButton(QStringLiteral("cmdOpen"), [this] { cmdOpen_Click(); });
    onButton(QStringLiteral("cmdSave"), [this] { cmdSave_Click(); });
    onButton(QStringLiteral("cmdFind"), [this] { cmdFind_Click(); });
    onButton(QStringLiteral("btnBack"), [this] { btnBack_Click(); });
    onButton(QStringLiteral("Label1"), [this] { Label1_Click(); });
    connectEditingCommands();

    // Any key the grid passes on is a change of the document, and so is every change of the
    // grid's content, whatever route it came by.
    connect(m_list, &grid::List::GridKeyDown, this, [this] { markChanged(); });
    // EnsureDefaultColumns holds a SettingUp guard that raises m_settingUp, so building the
    // default columns does not mark the document changed.
    connect(m_list, &grid::List::contentEdited, this, [this] {
        if (m_settingUp == 0)
            markChanged();
    });
    connect(m_textBar, &QLineEdit::textChanged, this, [this] {
        // m_showingCell is set while the window writes the bar itself, so only the user's typing
        // reaches the cell.
        if (!m_showingCell)
            TextText_Change();
    });
    // Qt calls the slots of one signal in the order they were connected, so markChanged runs
    // before the bar is refreshed.
    connect(m_list, &grid::List::contentEdited, this, &DocumentWindow::showActiveCellText);
    connect(m_list, &grid::List::activeCellMoved, this, &DocumentWindow::showActiveCellText);
    // The grid taking the focus names this window in ActiveList again.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && (now == m_list || m_list->isAncestorOf(now)))
            store().ActiveList = m_kind.formName;
    });
}

QString DocumentWindow::menuText(const QString& caption)
{
    // For example, "Save & Close" becomes "Save && Close".
    QString text = caption;
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

QAbstractButton* DocumentWindow::button(const QString& name) const
{
    return m_buttons.value(name);
}

QAction* DocumentWindow::menu(const QString& name) const
{
    return m_actions.value(name);
}

QString DocumentWindow::PleaseWaitCaption() const
{
    return m_pleaseWaitCaption->text();
}

ControlPlace DocumentWindow::place(const QString& control) const
{
    // An unknown name gives a default ControlPlace and adds nothing.
    return m_places.value(control);
}

ControlPlace& DocumentWindow::placeOf(const QString& control)
{
    // QHash's operator[] adds a default entry for an unknown name, so placeOf always returns a
    // place it can write.
    return m_places[control];
}

// ---------------------------------------------------------------------------------------
// Layout

void DocumentWindow::placeClientArea()
{
    // The menu bar is placed by hand at its size hint, and the client area fills the rest with its
    // height kept at zero or more.
    const int menuHeight = m_menuBar->sizeHint().height();
    m_menuBar->setGeometry(0, 0, width(), menuHeight);
    m_client->setGeometry(0, menuHeight, width(), std::max(0, height() - menuHeight));
}

int DocumentWindow::clientWidthTwips() const
{
    return width() * platform::TwipsPerPixelX;
}

int DocumentWindow::clientHeightTwips() const
{
    // The client height leaves out the menu bar, so the grid's height in Reposition fits under it.
    return (height() - m_menuBar->sizeHint().height()) * platform::TwipsPerPixelY;
}

void DocumentWindow::Reposition()
{
    placeClientArea();
    const bool textShown = !m_textBar->isHidden();
    const bool toolShown = !m_mainbar->isHidden();
    const bool findShown = !m_findFrame->isHidden();
    const bool barShown = textShown || toolShown;
    ControlPlace& list = placeOf(QStringLiteral("List1"));
    ControlPlace& bar = placeOf(QStringLiteral("mainbar"));
    ControlPlace& text = placeOf(QStringLiteral("TextText"));
    ControlPlace& find = placeOf(QStringLiteral("Find"));
    ControlPlace& wait = placeOf(QStringLiteral("PleaseWait"));

    // The height below is worked out from this Top. With a bar shown, a client area 6000 twips
    // high gives the grid 6000 - 360 - 100 = 5540.
    list.Top = barShown ? 360 : 0;
    setSize(list.Width, clientWidthTwips() - 100);
    setSize(list.Height, clientHeightTwips() - list.Top - 100);
    setSize(bar.Width, list.Width);
    // With only the text bar shown, it takes the grid's left and width. Otherwise it starts at
    // 4680 twips and ends 4870 twips short of the window's width.
    if (textShown && !toolShown) {
        text.Left = list.Left;
        setSize(text.Width, list.Width);
    } else {
        text.Left = 4680;
        setSize(text.Width, width() * platform::TwipsPerPixelX - 4870);
        // The wait frame is centred on the grid less 2500 twips: with a grid 8800 twips wide, Left
        // is 1900. Its Top becomes 2880 with a bar shown and 0 without.
        wait.Left = qRound(list.Width / 2.0) - 2500;
        wait.Top = list.Top * 8;
    }
    // The grid's height stays as computed for Top 0 or 360 while the Find frame is shown.
    if (findShown) {
        find.Top = barShown ? 360 : 0;
        // A shown Find frame moves the grid down by 600 twips, under the frame.
        list.Top = barShown ? 960 : 600;
    } else {
        list.Top = barShown ? 360 : 0;
    }
    applyPlaces();
}

void DocumentWindow::applyPlaces()
{
    // Each of the five controls takes its twips place, converted to pixels by toPixels.
    const QHash<QString, QWidget*> controls = {{QStringLiteral("List1"), m_list},
                                               {QStringLiteral("mainbar"), m_mainbar},
                                               {QStringLiteral("TextText"), m_textBar},
                                               {QStringLiteral("Find"), m_findFrame},
                                               {QStringLiteral("PleaseWait"), m_pleaseWait}};
    for (auto it = controls.begin(); it != controls.end(); ++it) {
        const ControlPlace p = m_places.value(it.key());
        it.value()->setGeometry(toPixels(p.Left), toPixels(p.Top), toPixels(p.Width), toPixels(p.Height));
    }
}

void DocumentWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Reposition(); // Form_Resize
}

// ---------------------------------------------------------------------------------------
// Life cycle

void DocumentWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Form_Activate runs on each show and again whenever the window becomes the active one.
    Form_Activate();
}

void DocumentWindow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        Form_Activate();
}

void DocumentWindow::Form_Activate()
{
    // The window names itself in ActiveList, makes sure a fresh grid has its columns, and lays the
    // controls out again.
    store().ActiveList = m_kind.formName;
    EnsureDefaultColumns();
    Reposition();
}

void DocumentWindow::EnsureDefaultColumns()
{
    // A grid with fewer than two columns counts as fresh.
    if (m_list->ColumnCount() >= 2)
        return;
    const SettingUp settingUp(*this);
    int index = 0;
    for (const DefaultColumn& column : m_kind.defaultColumns)
        m_list->AddColumn(++index, column.width, column.caption);
    m_list->RemoveColumn(index + 1); // the new grid's blank column, pushed to the end
    m_list->AddMoreThanOneRow(m_kind.defaultExtraRows);
    // Locked kinds take no typing in their default columns.
    if (m_kind.defaultColumnsLocked)
        for (int k = 1; k <= index; ++k)
            m_list->DisableEdit(k);
    // The undo history and the clipboard are cleared, so the user cannot undo the setup or paste
    // something from before it.
    m_list->ClearUndoRedo();
    platform::clearClipboard();
}

// Keeps the flags and the menu checks in step; showing or hiding the bars is left to the caller.
void DocumentWindow::setBarChecks(bool toolbar, bool textbar)
{
    m_toolbarChecked = toolbar;
    m_textbarChecked = textbar;
    if (QAction* a = menu(QStringLiteral("toolbar")))
        a->setChecked(toolbar);
    if (QAction* a = menu(QStringLiteral("textbar")))
        a->setChecked(textbar);
}

void DocumentWindow::showFromLauncher()
{
    const PlacementFields& f = m_kind.placement;
    const datafiles::SettingsStore& s = store();
    // The state matches what storePlacement writes: 2 maximizes, 1 minimizes, and anything else,
    // or text that is not a number, shows the window normally.
    const auto state = platform::vb::CInt((s.*f.WindowState).value());
    // When the store holds no number, the window opens at 1275 by 1380 twips.
    const int left = storedTwips((s.*f.Left).value(), 1275);
    const int top = storedTwips((s.*f.Top).value(), 1380);
    int height = storedTwips((s.*f.Height).value(), DesignHeight);
    int width = storedTwips((s.*f.Width).value(), DesignWidth);
    // A stored size too small to hold the window's bars opens at the design size.
    if (height < 1500)
        height = DesignHeight;
    if (width < 1500)
        width = DesignWidth;
    // The window goes back to the normal state before it is moved and sized, so the stored
    // geometry applies to it.
    setWindowState(Qt::WindowNoState);
    move(toPixels(left), toPixels(top));
    resize(toPixels(width), toPixels(height));
    // Only the exact text "True" turns a bar on.
    setBarChecks((s.*f.toolbarchecked).value() == QLatin1String("True"),
                 (s.*f.textbarchecked).value() == QLatin1String("True"));
    m_mainbar->setVisible(m_toolbarChecked);
    m_textBar->setVisible(m_textbarChecked);
    Reposition();
    for (int k = 1; k <= 3; ++k) {
        QAction* entry = menu(QStringLiteral("file%1").arg(k));
        if (!entry)
            continue;
        // A slot whose title is empty stays hidden.
        entry->setText(m_recent.title(k));
        if (!entry->text().isEmpty())
            entry->setVisible(true);
    }
    if (state && *state == 2)
        showMaximized();
    else if (state && *state == 1)
        showMinimized();
    else
        show();
    activateWindow();
}

void DocumentWindow::showCheckedBars()
{
    m_mainbar->setVisible(m_toolbarChecked);
    m_textBar->setVisible(m_textbarChecked);
}

void DocumentWindow::setRecentFileCaption(int slot, const QString& caption)
{
    if (QAction* entry = menu(QStringLiteral("file%1").arg(slot)))
        entry->setText(menuText(caption));
}

void DocumentWindow::showRecentFileMenu(int slot)
{
    if (QAction* entry = menu(QStringLiteral("file%1").arg(slot)))
        entry->setVisible(true);
}

void DocumentWindow::storePlacement()
{
    const PlacementFields& f = m_kind.placement;
    datafiles::SettingsStore& s = store();
    // Every value, the vertical ones too, is stored as pixels times TwipsPerPixelX.
    const auto twips = [](int pixels) { return QString::number(pixels * platform::TwipsPerPixelX); };
    // Only maximized is kept. Any other state is stored as "0", and queryUnload has already left
    // the minimized state by then.
    s.*f.WindowState = isMaximized() ? QStringLiteral("2") : QStringLiteral("0");
    s.*f.Left = twips(x());
    s.*f.Top = twips(y());
    s.*f.Height = twips(height());
    s.*f.Width = twips(width());
    const auto check = [](bool on) { return on ? QStringLiteral("True") : QStringLiteral("False"); };
    s.*f.toolbarchecked = check(m_toolbarChecked);
    s.*f.textbarchecked = check(m_textbarChecked);
}

platform::Answer DocumentWindow::askSaveChanges()
{
    return prompts().MsgBox(QStringLiteral("Save Changes?"), platform::MsgStyle::YesNoCancelQuestionCancel,
                            platform::shownName(windowTitle()));
}

CloseOutcome DocumentWindow::queryUnload()
{
    // The window leaves the minimized state before its placement is stored. The placement is
    // stored whatever the answer, even when closing is then cancelled.
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    storePlacement();
    if (!isChanged())
        return CloseOutcome::Closed;
    switch (askSaveChanges()) {
    case platform::Answer::Yes:
        saveForQuestion();
        // Yes saves. If the document still counts as changed afterwards, the answer is
        // KeptUnsaved; otherwise it is KeptSaved. The window stays open in both cases.
        return isChanged() ? CloseOutcome::KeptUnsaved : CloseOutcome::KeptSaved;
    case platform::Answer::No:
        return CloseOutcome::Closed;
    // Cancel, and any other answer, keeps the window open.
    default:
        return CloseOutcome::Cancelled;
    }
}

void DocumentWindow::formUnload()
{
    // The mark is set first, so a close reached during the rest of the unload returns Closed at
    // once.
    m_unloaded = true;
    DELETECURRENTUSERNAME();
    if (m_context.shell) {
        m_context.shell->showStartupWindow();
        m_context.shell->unloadFileSearchIfVisible();
    }
    // The window is hidden, not destroyed; unloaded tells its owner it is gone.
    hide();
    emit unloaded();
}

CloseOutcome DocumentWindow::closeWindow()
{
    if (m_unloaded)
        return CloseOutcome::Closed;
    const CloseOutcome outcome = queryUnload();
    // Only Closed unloads; after a Yes that saved, the window stays open on its saved document.
    if (outcome == CloseOutcome::Closed)
        formUnload();
    return outcome;
}

CloseOutcome DocumentWindow::closeForShutDown()
{
    if (m_unloaded)
        return CloseOutcome::Closed;
    CloseOutcome outcome = queryUnload();
    // At shutdown a document that was saved counts as closed, so only KeptUnsaved and Cancelled
    // keep the window.
    if (outcome == CloseOutcome::KeptSaved)
        outcome = CloseOutcome::Closed;
    if (outcome == CloseOutcome::Closed)
        formUnload();
    return outcome;
}

void DocumentWindow::closeEvent(QCloseEvent* event)
{
    // The event is accepted only when closeWindow closed the window, and formUnload has already
    // hidden it by then.
    if (closeWindow() == CloseOutcome::Closed)
        event->accept();
    else
        event->ignore();
}

void DocumentWindow::close_Click()
{
    closeWindow();
}

void DocumentWindow::btnBack_Click()
{
    // The startup window is shown whatever closeWindow returned.
    closeWindow();
    if (m_context.shell)
        m_context.shell->showStartupWindow();
}

void DocumentWindow::toolbar_Click()
{
    // The toggle works from the stored check, not from the bar's visibility.
    const bool show = !m_toolbarChecked;
    m_mainbar->setVisible(show);
    setBarChecks(show, m_textbarChecked);
    Reposition();
}

void DocumentWindow::textbar_Click()
{
    const bool show = !m_textbarChecked;
    m_textBar->setVisible(show);
    setBarChecks(m_toolbarChecked, show);
    Reposition();
}

// The Find button moves only the grid; the frame keeps the Top the last layout gave it.
void DocumentWindow::cmdFind_Click()
{
    // Only applyPlaces runs here, not Reposition, so the grid keeps its height; the fixed 360 and
    // 960 assume a bar is shown.
    ControlPlace& list = placeOf(QStringLiteral("List1"));
    if (!m_findFrame->isHidden()) {
        m_findFrame->hide();
        list.Top = 360;
    } else {
        m_findFrame->show();
        m_findFrame->raise();
        list.Top = 960;
        if (auto* field = m_findFrame->findChild<QLineEdit*>(QStringLiteral("txttoFind")))
            field->setFocus();
    }
    applyPlaces();
}

void DocumentWindow::Label1_Click()
{
    // Reposition then works out every place again from the bars that are shown.
    m_findFrame->hide();
    placeOf(QStringLiteral("List1")).Top = 360;
    Reposition();
}

void DocumentWindow::Help_Click()
{
    datafiles::HTMLHelp::showTopic(m_kind.helpTopic);
}

// ---------------------------------------------------------------------------------------
// What the grid calls back

void DocumentWindow::DODARED()
{
    // The test is "more than", so a list of exactly rowLimit rows still takes one more row. With a
    // limit of 100, the 101st row is added and a 102nd is refused.
    if (m_list->ListCount() > m_kind.rowLimit) {
        prompts().MsgBox(m_kind.rowLimitMessage, platform::MsgStyle::Critical);
        return;
    }
    // AddRow gets ListCount()+1 for kinds whose added row goes last, and ListCount() for the
    // others.
    m_list->AddRow(QString(), m_kind.addedRowGoesLast ? m_list->ListCount() + 1 : m_list->ListCount());
}

void DocumentWindow::setActiveColumn(const QString& caption)
{
    m_activeColumn = caption;
    const auto number = platform::vb::CDbl(caption);
    // Text that is not a number brings a message and column 1, and so does any number below 1: "0"
    // becomes "1".
    if (!number) {
        prompts().MsgBox(QStringLiteral("YOU CAN ENTER ONLY NUMBERS!"));
        m_activeColumn = QStringLiteral("1");
    } else if (*number < 1) {
        m_activeColumn = QStringLiteral("1");
    }
}

void DocumentWindow::showCell(const QString& text, bool bold, bool italic, bool underline, uint32_t color)
{
    // The grid's callback refreshes the bar, the three format buttons and the swatch without
    // marking the document changed.
    setTextBarQuietly(text);
    setMirror(CellFormat::Bold, bold);
    setMirror(CellFormat::Italic, italic);
    setMirror(CellFormat::Underline, underline);
    setSwatch(color);
}

// The text bar's limit holds for what the user types. A cell longer than the limit is shown
// whole, so that an edit in the bar never cuts off the end of the cell.
void DocumentWindow::setTextBarQuietly(const QString& text)
{
    m_showingCell = true;
    // With a limit of 30, a 45-character cell sets the length limit to 45 while it is shown.
    m_textBar->setMaxLength(std::max(m_textBarLimit, int(text.size())));
    m_textBar->setText(text);
    m_showingCell = false;
}

// The text bar shows the active cell as it is now, whatever changed the cell (typing in it,
// the editor's own menu, a command, an import, undo) or moved the selection under it, so that
// an edit in the bar starts from the cell's text and never types an older text back over it.
// No cell selected (a row gone, none chosen yet): the bar is empty.
void DocumentWindow::showActiveCellText()
{
    const int column = activeColumnNumber();
    const QString text = m_list->GetItem(m_list->iSelected(), column);
    // setText moves the cursor to the end, so the bar is only written when it differs. Typing,
    // which has already put the bar's text into the cell, leaves the cursor where it was.
    if (m_textBar->text() != text)
        setTextBarQuietly(text);
}

void DocumentWindow::setTextBarLimit(int limit)
{
    m_textBarLimit = limit;
    m_showingCell = true;
    // The text already in the bar is kept whole; the new limit applies to the next cell shown and
    // to typing.
    m_textBar->setMaxLength(std::max(limit, int(m_textBar->text().size())));
    m_showingCell = false;
}

void DocumentWindow::setSwatch(uint32_t color)
{
    // The colour is kept even without a swatch widget; SetColor and copyActiveCell read
    // m_swatchColor.
    m_swatchColor = color;
    if (m_swatch)
        setBackColor(m_swatch, color);
}

grid::GridSelection* DocumentWindow::gridSelection()
{
    // The pointer is into the grid's own selection and is only valid while the grid exists.
    return &m_list->selection();
}

bool DocumentWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_textBar) {
        switch (event->type()) {
        case QEvent::FocusIn:
            TextText_GotFocus();
            break;
        case QEvent::FocusOut:
            TextText_LostFocus();
            break;
        case QEvent::KeyPress:
            // Enter empties the bar, and through its change the active cell.
            if (platform::keyCode(static_cast<QKeyEvent*>(event)->key()) == platform::Key::Enter) {
                m_textBar->setText(QString());
                return true;
            }
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void DocumentWindow::TextText_GotFocus()
{
    QPalette palette = m_textBar->palette();
    palette.setColor(QPalette::Base, platform::toQColor(TextBarFocusColor));
    m_textBar->setPalette(palette);
    // Selecting the whole text means the first key typed replaces the cell's text.
    m_textBar->selectAll();
}

void DocumentWindow::TextText_LostFocus()
{
    QPalette palette = m_textBar->palette();
    palette.setColor(QPalette::Base, platform::toQColor(TextBarBackColor));
    m_textBar->setPalette(palette);
}

// The text bar edits the active cell; a cell it really changes is a change of the document.
void DocumentWindow::TextText_Change()
{
    const int column = activeColumnNumber();
    const int row = m_list->iSelected();
    const QString text = m_textBar->text();
    // With no active cell, or text equal to the cell's, the method returns without writing to the
    // grid.
    if (row < 1 || row > m_list->ListCount() || column < 1 || column > m_list->ColumnCount()
        || m_list->GetItem(row, column) == text)
        return;
    m_list->ChangeItem(row, column, text);
}

} // namespace windows
