#include "shell/settingsbinding.h"

#include "platform/shownname.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPointer>

namespace shell::SettingsBinding {

void bind(QLineEdit* edit, datafiles::TextField& field)
{
    edit->setText(field.value());
    QObject::connect(edit, &QLineEdit::textEdited, edit, [&field](const QString& text) { field = text; });
    field.watch([edit = QPointer<QLineEdit>(edit), &field] {
        if (edit && edit->text() != field.value())
            edit->setText(field.value());
    });
}

void show(QLabel* label, datafiles::TextField& field)
{
    label->setText(field.value());
    field.watch([label = QPointer<QLabel>(label), &field] {
        if (label)
            label->setText(field.value());
    });
}

void showAsToolTip(QAbstractButton* button, datafiles::TextField& field)
{
    button->setToolTip(field.value());
    field.watch([button = QPointer<QAbstractButton>(button), &field] {
        if (button)
            button->setToolTip(field.value());
    });
}

void bind(QAbstractButton* option, datafiles::OptionField& field, std::function<void()> clicked)
{
    // The store keeps the group to one option; the buttons only show it.
    option->setAutoExclusive(false);
    option->setCheckable(true);
    option->setChecked(field.value());
    QObject::connect(option, &QAbstractButton::clicked, option, [option, &field, clicked = std::move(clicked)] {
        field = true;
        option->setChecked(field.value());
        if (clicked)
            clicked();
    });
    field.watch([option = QPointer<QAbstractButton>(option), &field] {
        if (option)
            option->setChecked(field.value());
    });
}

namespace {

// The file that holds the value in force: the settings file on a single machine, else the host file.
QString damagedTip(const datafiles::SettingsStore& store)
{
    return QStringLiteral("The %1 holds a damaged value here. It is kept in the file as it was found until you set "
                          "the value here.")
        .arg(store.networkMode() == datafiles::NetworkMode::SingleMachine ? QStringLiteral("settings file")
                                                                          : QStringLiteral("host file"));
}

// Shows the control again whenever one of what it shows by changes: the field, its damaged
// lines, or the network mode (which decides which file holds the value in force).
void showOnEveryChange(datafiles::SettingsStore& store, std::initializer_list<datafiles::SettingsStore::DamagedLine*> damaged,
                       const std::function<void()>& show)
{
    for (datafiles::SettingsStore::DamagedLine* line : damaged)
        line->watch(show);
    store.OptionSingleMachine.watch(show);
    show();
}

} // namespace

void bind(QLineEdit* edit, datafiles::SettingsStore& store, datafiles::TextField& field)
{
    const auto show = [edit = QPointer<QLineEdit>(edit), &store, &field] {
        if (!edit)
            return;
        const std::optional<QString> found = store.damagedInForce(field);
        const QString text = found ? QString() : field.value();
        if (edit->text() != text)
            edit->setText(text);
        edit->setPlaceholderText(found ? QStringLiteral("damaged (\"%1\")").arg(platform::shownName(*found)) : QString());
        edit->setToolTip(found ? damagedTip(store) : QString());
    };
    // The box shows its placeholder only while the value is damaged: in a warning colour.
    QPalette palette = edit->palette();
    palette.setColor(QPalette::PlaceholderText, QColor(0x99, 0x00, 0x00));
    edit->setPalette(palette);
    QObject::connect(edit, &QLineEdit::textEdited, edit,
                     [&store, &field](const QString& text) { store.setByUser(field, text); });
    field.watch(show);
    const auto [settingsLine, hostLine] = store.damagedLinesOf(field);
    showOnEveryChange(store, {settingsLine, hostLine}, show);
}

void bind(QCheckBox* box, datafiles::SettingsStore& store, datafiles::CheckBoxField& field,
          datafiles::SettingsStore::DamagedLine& damaged, std::function<bool()> clicked)
{
    // Set once the switch was found damaged on a single machine: the box stays at hand there,
    // so that the user can take his click back.
    auto settable = std::make_shared<bool>(false);
    const auto show = [box = QPointer<QCheckBox>(box), &store, &field, settable] {
        if (!box)
            return;
        const bool found = store.damagedInForce(field).has_value();
        if (found) {
            box->setCheckState(Qt::PartiallyChecked);
            *settable = true;
        } else {
            box->setCheckState(field.Value.value() != 0 ? Qt::Checked : Qt::Unchecked);
            box->setTristate(false); // a click never leads back to "damaged"
        }
        box->setEnabled(field.Enabled.value() || (*settable && store.networkMode() == datafiles::NetworkMode::SingleMachine));
        box->setToolTip(!found ? QString()
                        : store.networkMode() == datafiles::NetworkMode::SingleMachine
                            ? damagedTip(store)
                            : QStringLiteral("The host file holds no sound value here, and the switch is not known "
                                             "to be set by this host: its line is written as the host file holds it "
                                             "until you set the switch here."));
    };
    QObject::connect(box, &QAbstractButton::clicked, box, [&store, &field, show, clicked = std::move(clicked)](bool checked) {
        const datafiles::SettingsStore::SwitchState before = store.switchState(field);
        store.setByUser(field, checked ? 1 : 0);
        // Only a host's switch is stored at once, in its host file.
        if (field.Value.value() != before.value && field.Enabled.value() && clicked && !clicked())
            store.restoreSwitch(field, before);
        show();
    });
    field.Value.watch(show);
    field.Enabled.watch(show);
    // On the host, whether the switch is its own setting over a host file line that holds none.
    const bool readWrite = &field == &store.CheckReadWrite;
    (readWrite ? store.hostReadWriteLineDamaged : store.hostUseMyPasswordLineDamaged).watch(show);
    (readWrite ? store.hostReadWriteKnown : store.hostUseMyPasswordKnown).watch(show);
    showOnEveryChange(store, {&damaged}, show);
}

} // namespace shell::SettingsBinding
