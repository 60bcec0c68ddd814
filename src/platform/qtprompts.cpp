#include "platform/qtprompts.h"

#include "platform/colors.h"
#include "platform/commondialog.h"
#include "platform/msgboxstyle.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace platform {

namespace {

QString titleOrDefault(const QString& title)
{
    return title.isEmpty() ? DefaultTitle : title;
}

QMessageBox::StandardButton standardButton(Answer answer)
{
    switch (answer) {
    case Answer::Cancel: return QMessageBox::Cancel;
    case Answer::Retry: return QMessageBox::Retry;
    case Answer::Yes: return QMessageBox::Yes;
    case Answer::No: return QMessageBox::No;
    case Answer::OK: break;
    }
    return QMessageBox::Ok;
}

// The program's windows in the order they were last shown or activated, the latest last. A
// window just shown is not yet the active one (the window system activates it a moment
// later), and a box made for it in that moment would stand behind it, over the window it
// came from, or over none at all.
class WindowOrder : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if ((event->type() == QEvent::Show || event->type() == QEvent::WindowActivate) && watched->isWidgetType())
            note(static_cast<QWidget*>(watched));
        return false;
    }

    // The window shown or activated last that is still on the screen; nullptr when none is.
    QWidget* latest() const
    {
        for (auto it = m_windows.crbegin(); it != m_windows.crend(); ++it)
            if (QWidget* window = *it; window && window->isVisible() && !window->isMinimized())
                return window;
        return nullptr;
    }

private:
    void note(QWidget* widget)
    {
        const Qt::WindowType type = widget->windowType();
        if (!widget->isWindow() || (type != Qt::Window && type != Qt::Dialog))
            return;
        m_windows.removeIf([widget](const QPointer<QWidget>& seen) { return !seen || seen == widget; });
        m_windows.append(widget);
    }

    QList<QPointer<QWidget>> m_windows;
};

QPointer<WindowOrder>& windowOrder()
{
    static QPointer<WindowOrder> order;
    return order;
}

// Follows the windows from the moment the application is made, whatever asks first.
void followWindows()
{
    auto* order = new WindowOrder(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(order);
    windowOrder() = order;
}

QMessageBox::Icon messageIcon(MsgBoxStyle::Icon icon)
{
    switch (icon) {
    case MsgBoxStyle::Icon::Critical: return QMessageBox::Critical;
    case MsgBoxStyle::Icon::Question: return QMessageBox::Question;
    case MsgBoxStyle::Icon::Warning: return QMessageBox::Warning;
    case MsgBoxStyle::Icon::Information: return QMessageBox::Information;
    case MsgBoxStyle::Icon::None: break;
    }
    return QMessageBox::NoIcon;
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(followWindows)

// A box stands in front of the window it belongs to: the one the user last saw come up or
// chose, else the active one.
QWidget* QtPrompts::parentWindow()
{
    if (const QPointer<WindowOrder>& order = windowOrder())
        if (QWidget* window = order->latest())
            return window;
    return QApplication::activeWindow();
}

Answer QtPrompts::MsgBox(const QString& text, int style, const QString& title)
{
    const MsgBoxStyle s = MsgBoxStyle::fromStyle(style);
    QMessageBox box(messageIcon(s.icon), titleOrDefault(title), text, QMessageBox::NoButton,
                    parentWindow());
    // A message is plain text: a name set into it that looks like markup ("<br>") stays as
    // it is written rather than breaking the line or setting text of its own.
    box.setTextFormat(Qt::PlainText);
    for (Answer a : s.buttons)
        box.addButton(standardButton(a));
    box.setDefaultButton(standardButton(s.defaultButton));
    box.setEscapeButton(box.button(standardButton(s.escapeAnswer)));
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    for (Answer a : s.buttons) {
        if (clicked && clicked == box.button(standardButton(a)))
            return a;
    }
    return s.escapeAnswer;
}

QString QtPrompts::InputBox(const QString& prompt, const QString& title, const QString& defaultText)
{
    QInputDialog dialog(parentWindow());
    dialog.setWindowTitle(titleOrDefault(title));
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setLabelText(prompt);
    dialog.setTextValue(defaultText);
    // The prompt is plain text, as a message box's is.
    for (QLabel* label : dialog.findChildren<QLabel*>())
        label->setTextFormat(Qt::PlainText);
    return dialog.exec() == QDialog::Accepted ? dialog.textValue() : QString();
}

bool QtPrompts::showFileDialog(CommonDialog& dialog, bool save)
{
    QFileDialog fileDialog(parentWindow(), dialog.DialogTitle);
    fileDialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    fileDialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    const QStringList filters = dialog.qtNameFilters();
    if (!filters.isEmpty())
        fileDialog.setNameFilters(filters);
    constexpr int OverwritePrompt = 2;
    if (save && !(dialog.Flags & OverwritePrompt))
        fileDialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (!dialog.InitDir.isEmpty())
        fileDialog.setDirectory(dialog.InitDir);
    else if (!dialog.FileName.isEmpty())
        fileDialog.setDirectory(QFileInfo(dialog.FileName).absolutePath());
    if (!dialog.FileName.isEmpty())
        fileDialog.selectFile(QFileInfo(dialog.FileName).fileName());
    if (fileDialog.exec() != QDialog::Accepted || fileDialog.selectedFiles().isEmpty())
        return false;
    dialog.FileName = fileDialog.selectedFiles().constFirst();
    dialog.FileTitle = QFileInfo(dialog.FileName).fileName();
    return true;
}

bool QtPrompts::ShowOpen(CommonDialog& dialog)
{
    return showFileDialog(dialog, false);
}

bool QtPrompts::ShowSave(CommonDialog& dialog)
{
    return showFileDialog(dialog, true);
}

bool QtPrompts::ShowColor(CommonDialog& dialog)
{
    const QColor chosen = QColorDialog::getColor(toQColor(dialog.Color), parentWindow(), dialog.DialogTitle);
    if (!chosen.isValid())
        return false;
    dialog.Color = fromQColor(chosen);
    return true;
}

} // namespace platform
