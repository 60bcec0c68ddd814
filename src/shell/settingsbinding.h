#pragma once
// Binds the settings window's controls to the fields of the settings store, both ways: what
// the user types or clicks is set into the field (which runs the field's rule), and every
// change of the field, from whatever side, is shown in the control. A control that has gone
// is no longer told.

#include "datafiles/settingsstore.h"
#include "datafiles/storefield.h"

#include <functional>

class QAbstractButton;
class QCheckBox;
class QLabel;
class QLineEdit;

namespace shell::SettingsBinding {

// The text box shows the field; each edit of the user's is set into it at once.
void bind(QLineEdit* edit, datafiles::TextField& field);
// The label shows the field (the store alone changes it).
void show(QLabel* label, datafiles::TextField& field);
// The button's tooltip shows the field.
void showAsToolTip(QAbstractButton* button, datafiles::TextField& field);
// The option button shows the field; the user's click selects it (the store clears the other
// options of the group). The click handler runs after the store has been set.
void bind(QAbstractButton* option, datafiles::OptionField& field, std::function<void()> clicked);
// A balance or counter of the store, whose line of the settings file or of the host file may
// be found damaged: the text box shows the field, or, while the value in force is damaged
// (SettingsStore::damagedInForce), stays empty and says "damaged" with the text found. Each
// edit of the user's is set through SettingsStore::setByUser.
void bind(QLineEdit* edit, datafiles::SettingsStore& store, datafiles::TextField& field);
// A switch of the store: the check box shows the value (0 or 1), partly checked while the
// value in force is damaged, and whether it is enabled; the user's click sets the value
// (SettingsStore::setByUser), then runs the click handler, which says whether what was set
// could be stored: when not, the switch is put back as it was, and the box shows it so. A
// value set by code (a host file read, the settings load, the fall-back to single-machine
// mode) runs no handler: the switches' handlers write the host file at MyHostName, which on a
// machine now using another host is its own former host file, and a reading would overwrite
// that host's balance and counters with another's. A switch found damaged on a single machine
// can be set there too, though it is the host's: the box is at hand from then on for the rest
// of the run, and its click runs no handler (there is no host file to write).
void bind(QCheckBox* box, datafiles::SettingsStore& store, datafiles::CheckBoxField& field,
          datafiles::SettingsStore::DamagedLine& damaged, std::function<bool()> clicked);

} // namespace shell::SettingsBinding
