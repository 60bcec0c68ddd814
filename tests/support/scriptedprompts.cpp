/*
 * ScriptedPrompts answers each kind of prompt from its own queue, filled by the test beforehand.
 * Every override first records the prompt, with an empty title replaced by the platform's default
 * title, then takes the front answer of its queue. An empty queue adds a test failure and gives a
 * cancelling answer, so the program goes on along its cancel path. Dialog answers are functions
 * that fill in the dialog the program passed, and clear() forgets both the record and the queues.
 */
#include "support/scriptedprompts.h"

#include <QFileInfo>
#include <gtest/gtest.h>

namespace testsupport {

namespace {

// Used only in failure messages; the last return covers a value outside the enum's named kinds,
// which the switch does not reach.
const char* kindName(PromptKind kind)
{
    switch (kind) {
    case PromptKind::MsgBox: return "message box";
    case PromptKind::InputBox: return "input box";
    case PromptKind::ShowOpen: return "open dialog";
    case PromptKind::ShowSave: return "save dialog";
    case PromptKind::ShowColor: return "colour dialog";
    }
    return "prompt";
}

// The path is copied into the function. FileTitle is its last part, so "/share/a/list.txt" gives
// "list.txt", and true reports the dialog as confirmed.
std::function<bool(platform::CommonDialog&)> chooseFile(const QString& path)
{
    return [path](platform::CommonDialog& d) {
        d.FileName = path;
        d.FileTitle = QFileInfo(path).fileName();
        return true;
    };
}

// Leaves the dialog's fields as they were; false is the dialog's Cancel.
bool cancel(platform::CommonDialog&)
{
    return false;
}

} // namespace

void ScriptedPrompts::queueAnswer(platform::Answer answer)
{
    // A fixed answer is wrapped so that every message box answer is a function of the recorded
    // prompt.
    answers_.push_back([answer](const RecordedPrompt&) { return answer; });
}

void ScriptedPrompts::queueAnswer(std::function<platform::Answer(const RecordedPrompt&)> answer)
{
    answers_.push_back(std::move(answer));
}

void ScriptedPrompts::queueInput(const QString& text)
{
    inputs_.push_back(text);
}

void ScriptedPrompts::queueOpen(const QString& path)
{
    opens_.push_back(chooseFile(path));
}

void ScriptedPrompts::queueOpen(const QString& path, std::function<void()> whileShown)
{
    // whileShown runs first, while the program waits on its dialog and before the chosen file is
    // written into it.
    opens_.push_back([choose = chooseFile(path), whileShown = std::move(whileShown)](platform::CommonDialog& d) {
        whileShown();
        return choose(d);
    });
}

void ScriptedPrompts::queueOpenCancel()
{
    opens_.push_back(cancel);
}

void ScriptedPrompts::queueSave(const QString& path)
{
    saves_.push_back(chooseFile(path));
}

void ScriptedPrompts::queueSave(const QString& path, std::function<void()> whileShown)
{
    saves_.push_back([choose = chooseFile(path), whileShown = std::move(whileShown)](platform::CommonDialog& d) {
        whileShown();
        return choose(d);
    });
}

void ScriptedPrompts::queueSaveCancel()
{
    saves_.push_back(cancel);
}

void ScriptedPrompts::queueColor(uint32_t color)
{
    colors_.push_back([color](platform::CommonDialog& d) {
        d.Color = color;
        return true;
    });
}

void ScriptedPrompts::queueColorCancel()
{
    colors_.push_back(cancel);
}

int ScriptedPrompts::pendingAnswers() const
{
    // The sum over all five queues; 0 means every queued answer was used.
    return int(answers_.size() + inputs_.size() + opens_.size() + saves_.size() + colors_.size());
}

CheckedList<QString> ScriptedPrompts::texts() const
{
    CheckedList<QString> out;
    for (const RecordedPrompt& p : recorded_)
        out << p.text;
    return out;
}

void ScriptedPrompts::clear()
{
    recorded_.clear();
    answers_.clear();
    inputs_.clear();
    opens_.clear();
    saves_.clear();
    colors_.clear();
}

const RecordedPrompt& ScriptedPrompts::record(RecordedPrompt prompt)
{
    if (prompt.title.isEmpty())
        prompt.title = platform::DefaultTitle;
    recorded_.append(std::move(prompt));
    return recorded_.constLast();
}

void ScriptedPrompts::unexpected(const RecordedPrompt& prompt)
{
    ADD_FAILURE() << "Unexpected " << kindName(prompt.kind) << ": \"" << prompt.text.toStdString()
                  << "\" (style " << prompt.style << ", title \"" << prompt.title.toStdString() << "\")";
}

platform::Answer ScriptedPrompts::MsgBox(const QString& text, int style, const QString& title)
{
    const RecordedPrompt& p = record({PromptKind::MsgBox, text, style, title, QString(), {}});
    // The failure is added but the test runs on; Cancel is what the program then sees.
    if (answers_.empty()) {
        unexpected(p);
        return platform::Answer::Cancel;
    }
    // Moved out before the pop, so the function outlives its place in the queue.
    auto answer = std::move(answers_.front());
    answers_.pop_front();
    return answer(p);
}

QString ScriptedPrompts::InputBox(const QString& prompt, const QString& title, const QString& defaultText)
{
    const RecordedPrompt& p = record({PromptKind::InputBox, prompt, 0, title, defaultText, {}});
    if (inputs_.empty()) {
        unexpected(p);
        return QString();
    }
    const QString text = inputs_.front();
    inputs_.pop_front();
    return text;
}

bool ScriptedPrompts::answerDialog(PromptKind kind, std::deque<DialogAnswer>& queue,
                                   platform::CommonDialog& dialog)
{
    // A dialog has no message, so its title stands as both text and title and its Flags as style.
    // The dialog is copied into the record before the answer changes it.
    const RecordedPrompt& p = record({kind, dialog.DialogTitle, dialog.Flags, dialog.DialogTitle, QString(), dialog});
    if (queue.empty()) {
        unexpected(p);
        return false;
    }
    auto answer = std::move(queue.front());
    queue.pop_front();
    // The answer writes into the program's own dialog, and its result is the dialog's OK or
    // Cancel.
    return answer(dialog);
}

bool ScriptedPrompts::ShowOpen(platform::CommonDialog& dialog)
{
    return answerDialog(PromptKind::ShowOpen, opens_, dialog);
}

bool ScriptedPrompts::ShowSave(platform::CommonDialog& dialog)
{
    return answerDialog(PromptKind::ShowSave, saves_, dialog);
}

bool ScriptedPrompts::ShowColor(platform::CommonDialog& dialog)
{
    return answerDialog(PromptKind::ShowColor, colors_, dialog);
}

} // namespace testsupport
