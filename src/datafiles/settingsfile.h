#pragma once
// The settings file "System/RAzar/sys/0.dat": the settings store's 71 saved fields in line
// order, scrambled at rest; saved at the moments the shell chooses, loaded once per run.

#include "datafiles/filebounds.h"
#include "datafiles/linefield.h"
#include "datafiles/linefilereader.h"

namespace datafiles {

class SettingsStore;

inline constexpr int SettingsFileLines = 71;
// The most bytes it holds as the program writes it (see filebounds.h).
inline constexpr qint64 SettingsFileMaxBytes = lineFileMaxBytes(SettingsFileLines);

// The 71 lines of the settings file and the fields they belong to.
LineTable settingsLines(SettingsStore& store);

// Writes the settings file; a failure is shown to the user, naming the file, and false is
// returned. A line kept as found (a DamagedLine of the store) is written as found. On a single
// machine it is written under the posting lock, with the balance and counters that another
// copy's posting changed since taken from the file, and fenced as a posting's writes are; a
// save whose lock was taken over before its write writes nothing and starts again a few
// times. When the lock cannot be taken (a posting holds it past the wait, or one cut short
// cannot be completed) nothing is written, and the user is told.
bool SaveSettingsFile(SettingsStore& store);

// Takes the own balance and counters from the settings file where the store's were not
// changed here since they were read (another copy of the program may have posted since).
// Single-machine mode; a missing or damaged file changes nothing.
void RefreshMoneyFromSettingsFile(SettingsStore& store);

// Empties the scratch folder and reads the settings file into the store, each field's rule
// running as its line is assigned. Without a file the welcome frame is shown with the
// first-run message. A file cut short (before a line, or inside its last one, which has no
// line end), or one whose balance is no number, whose counters are no whole numbers from 0
// of at most 15 digits or whose switches are neither "0" nor "1", is read as far as it goes
// and reported naming its damaged lines; those lines are kept as found, empty where the file
// does not reach them whole (the store's DamagedLine marks), until the user sets their
// values. So is a file whose key line (2) is no number in either scramble state, in the
// state in which it is made of lines: its key line is replaced. A file that ends at a line end
// before its 71st line, or holds more lines, has lost or gained a line, and which one is not
// known: only its windows' placements and recent files (lines 1 to 46) are taken; its balance,
// counters and switches are kept empty, and the company details, password, form templates,
// network mode and host files keep the store's initial values, until the user sets them. A file that cannot be read,
// or is no line file in either state, leaves the store's initial settings, but its balance
// and counters are not known: they are marked damaged, empty. A damaged or unreadable file is
// kept beside itself ("0.dat.damaged") before the next save writes over it. Outside
// single-machine mode the load ends with the network start (ReadHostFile).
LineFileReader::Status LoadSettingsFile(SettingsStore& store);

} // namespace datafiles
