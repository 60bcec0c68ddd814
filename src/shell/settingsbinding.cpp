#include "shell/settingsbinding.h"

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

const QString DamagedTip = QStringLiteral(
    "The settings file holds a damaged value here. It is kept in the file as it was found until you set the "
    "value here.");

// Shows the control again whenever the field, its damaged line or the network mode (which
// decides whether the settings file holds the value in force) changes.
void showOnEveryChange(datafiles::SettingsStore& store, datafiles::SettingsStore::DamagedLine& damaged,
                       const std::function<void()>& show)
{
    damaged.watch(show);
    store.OptionSingleMachine.watch(show);
    show();
}

} // namespace

void bind(QLineEdit* edit, datafiles::SettingsStore& store, datafiles::TextField& field,
          datafiles::SettingsStore::DamagedLine& damaged)
{
    const auto show = [edit = QPointer<QLineEdit>(edit), &store, &field, &damaged] {
        if (!edit)
            return;
        const std::optional<QString> found = store.damagedInForce(damaged);
        const QString text = found ? QString() : field.value();
        if (edit->text() != text)
            edit->setText(text);
        edit->setPlaceholderText(found ? QStringLiteral("damaged (\"%1\")").arg(*found) : QString());
        edit->setToolTip(found ? DamagedTip : QString());
    };
    // The box shows its placeholder only while the value is damaged: in a warning colour.
    QPalette palette = edit->palette();
    palette.setColor(QPalette::PlaceholderText, QColor(0x99, 0x00, 0x00));
    edit->setPalette(palette);
    QObject::connect(edit, &QLineEdit::textEdited, edit,
                     [&store, &field](const QString& text) { store.setByUser(field, text); });
    field.watch(show);
    showOnEveryChange(store, damaged, show);
}

void bind(QCheckBox* box, datafiles::SettingsStore& store, datafiles::CheckBoxField& field,
          datafiles::SettingsStore::DamagedLine& damaged, std::function<void()> clicked)
{
    const auto show = [box = QPointer<QCheckBox>(box), &store, &field, &damaged] {
        if (!box)
            return;
        const bool found = store.damagedInForce(damaged).has_value();
        if (found) {
            box->setCheckState(Qt::PartiallyChecked);
        } else {
            box->setCheckState(field.Value.value() != 0 ? Qt::Checked : Qt::Unchecked);
            box->setTristate(false); // a click never leads back to "damaged"
        }
        box->setToolTip(found ? DamagedTip : QString());
    };
    box->setEnabled(field.Enabled.value());
    QObject::connect(box, &QAbstractButton::clicked, box, [&store, &field, clicked = std::move(clicked)](bool checked) {
        const int before = field.Value.value();
        store.setByUser(field, checked ? 1 : 0);
        if (field.Value.value() != before && clicked)
            clicked();
    });
    field.Value.watch(show);
    field.Enabled.watch([box = QPointer<QCheckBox>(box), &field] {
        if (box)
            box->setEnabled(field.Enabled.value());
    });
    showOnEveryChange(store, damaged, show);
}

} // namespace shell::SettingsBinding
