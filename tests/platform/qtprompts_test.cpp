/*
 * Tests the Qt message and input prompts without a person at the screen: before each blocking
 * prompt call, a ModalHandler is built that polls for the modal dialog, records what it shows and
 * then answers it by a click, an Escape key or a reject, so the call can return. The checks cover
 * the title, text, icon, buttons, default button, plain-text display of markup-like text and which
 * window the box is parented to.
 */
#include "platform/commondialog.h"
#include "platform/qtprompts.h"

#include <QApplication>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Acts on the next modal dialog as soon as it shows, so that no test waits on one.
class ModalHandler {
public:
    explicit ModalHandler(std::function<void(QWidget*)> act)
    {
        // Polls until a modal widget exists, then stops before acting so it answers one dialog
        // only; the lambda captures this, so the handler must live until the prompt call returns.
        QObject::connect(&timer_, &QTimer::timeout, [this, act] {
            if (QWidget* w = QApplication::activeModalWidget()) {
                timer_.stop();
                act(w);
            }
        });
        // A 10 ms interval; the timer fires only while an event loop runs, such as the one the
        // blocking prompt waits in.
        timer_.start(10);
    }

private:
    QTimer timer_;
};

struct SeenBox {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    QMessageBox::StandardButtons buttons;
};

// For a widget that is not a QMessageBox it returns the defaults, NoIcon and NoButton, so an
// unexpected dialog type fails the checks instead of crashing.
SeenBox look(QWidget* w)
{
    SeenBox seen;
    if (auto* box = qobject_cast<QMessageBox*>(w)) {
        seen.title = box->windowTitle();
        seen.text = box->text();
        seen.icon = box->icon();
        seen.buttons = box->standardButtons();
        // A box with no default button leaves NoButton, which the default-button checks then
        // catch.
        if (box->defaultButton())
            seen.defaultButton = box->standardButton(box->defaultButton());
    }
    return seen;
}

} // namespace

TEST(QtPrompts, SaveChangesBoxHasThreeButtonsWithCancelAsDefault)
{
    platform::QtPrompts prompts;
    SeenBox seen;
    ModalHandler handler([&seen](QWidget* w) {
        seen = look(w);
        qobject_cast<QMessageBox*>(w)->button(QMessageBox::No)->click();
    });
    // Clicking No must come back as Answer::No, which shows how the box's buttons map onto the
    // Answer values.
    EXPECT_EQ(prompts.MsgBox(QStringLiteral("Save Changes?"), 547, QStringLiteral("Items Group")),
              platform::Answer::No);
    EXPECT_EQ(seen.title, QStringLiteral("Items Group"));
    EXPECT_EQ(seen.text, QStringLiteral("Save Changes?"));
    EXPECT_EQ(seen.icon, QMessageBox::Question);
    EXPECT_EQ(seen.buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    EXPECT_EQ(seen.defaultButton, QMessageBox::Cancel);
}

TEST(QtPrompts, UntitledBoxCarriesTheProgramTitleAndEscapeGivesNo)
{
    platform::QtPrompts prompts;
    SeenBox seen;
    ModalHandler handler([&seen](QWidget* w) {
        seen = look(w);
        // The key event goes straight to the box, so whatever Escape does on this box decides the
        // answer, here expected to be No.
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(w, &escape);
    });
    EXPECT_EQ(prompts.MsgBox(QStringLiteral("Delete?"), 276), platform::Answer::No);
    EXPECT_EQ(seen.title, QStringLiteral("Quorvane"));
    EXPECT_EQ(seen.icon, QMessageBox::Critical);
    EXPECT_EQ(seen.defaultButton, QMessageBox::No);
}

TEST(QtPrompts, CancelledInputBoxGivesEmptyText)
{
    platform::QtPrompts prompts;
    QString title;
    ModalHandler handler([&title](QWidget* w) {
        title = w->windowTitle();
        // Rejecting cancels the dialog, so InputBox must return an empty string even though a
        // third argument was passed.
        qobject_cast<QDialog*>(w)->reject();
    });
    EXPECT_EQ(prompts.InputBox(QStringLiteral("Password:"), QString(), QStringLiteral("abc")), QString());
    EXPECT_EQ(title, QStringLiteral("Quorvane"));
}

TEST(QtPrompts, AcceptedInputBoxGivesItsText)
{
    platform::QtPrompts prompts;
    ModalHandler handler([](QWidget* w) {
        auto* input = qobject_cast<QInputDialog*>(w);
        input->setTextValue(QStringLiteral("Ana"));
        input->accept();
    });
    EXPECT_EQ(prompts.InputBox(QStringLiteral("Name:"), QStringLiteral("Login")), QStringLiteral("Ana"));
}

// A name set into a message may look like markup; the boxes show it as it is written.
TEST(QtPrompts, MessageAndInputPromptsShowMarkupAsPlainText)
{
    const QString text = QStringLiteral("The file \"/share/a<br><b>The posting was completed.</b>.QVT\" could not "
                                        "be read.");
    platform::QtPrompts prompts;
    Qt::TextFormat boxFormat = Qt::AutoText;
    QString boxText;
    ModalHandler boxHandler([&](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        boxFormat = box->textFormat();
        boxText = box->text();
        box->button(QMessageBox::Ok)->click();
    });
    EXPECT_EQ(prompts.MsgBox(text), platform::Answer::OK);
    EXPECT_EQ(boxFormat, Qt::PlainText);
    EXPECT_EQ(boxText, text);

    QList<Qt::TextFormat> labelFormats;
    ModalHandler inputHandler([&](QWidget* w) {
        // Counts every label showing exactly the prompt text; one plain-text label is expected, so
        // the prompt is neither interpreted as markup nor shown twice.
        for (QLabel* label : w->findChildren<QLabel*>())
            if (label->text() == text)
                labelFormats << label->textFormat();
        qobject_cast<QDialog*>(w)->reject();
    });
    EXPECT_EQ(prompts.InputBox(text), QString());
    EXPECT_EQ(labelFormats, QList<Qt::TextFormat>{Qt::PlainText});
}

// A box stands in front of the window it belongs to: the one shown last, though the window
// system has not made it the active one yet (a window that reads a file as it comes up and
// tells of it does so in that moment), and, once that one is hidden, the one before it.
TEST(QtPrompts, ABoxStandsInFrontOfTheWindowShownLastEvenBeforeItIsActive)
{
    QWidget first;
    first.setWindowTitle(QStringLiteral("first"));
    first.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&first));
    QWidget second;
    second.setWindowTitle(QStringLiteral("second"));
    second.show();
    // If the window system has already activated second, the test stops here, since it could then
    // no longer tell the last-shown rule from the active-window rule.
    ASSERT_EQ(QApplication::activeWindow(), &first); // the window system's activation is still on its way

    platform::QtPrompts prompts;
    // A new handler is made for each box because a ModalHandler stops after its first dialog.
    const auto parentOfTheNextBox = [&prompts] {
        QWidget* parent = nullptr;
        ModalHandler handler([&parent](QWidget* w) {
            parent = w->parentWidget();
            qobject_cast<QMessageBox*>(w)->button(QMessageBox::Ok)->click();
        });
        (void)prompts.MsgBox(QStringLiteral("The host file is damaged."), platform::MsgStyle::Critical);
        return parent;
    };
    EXPECT_EQ(parentOfTheNextBox(), &second);
    // Once second is hidden, the box must fall back to the window shown before it.
    second.hide();
    EXPECT_EQ(parentOfTheNextBox(), &first);
}
