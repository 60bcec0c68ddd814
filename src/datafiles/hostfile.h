#pragma once
// The host file of network mode: the marker line and the 17 values a host shares with its
// users (own balance, counters, company details, password, the two switches, and who wrote
// it, when and where), scrambled at rest; with the network start that reads it.

#include "datafiles/filebounds.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace datafiles {

class SettingsStore;

inline const QString HostMarker = QStringLiteral("This is QVNET file. Please don't delete or change it");
inline constexpr int HostFileLines = 18;
// The most bytes it holds as the program writes it (see filebounds.h).
inline constexpr qint64 HostFileMaxBytes = lineFileMaxBytes(HostFileLines);

// The shared data folder "QVNET" beside a host file.
QString HostDataFolder(const QString& hostFilePath);
// The data folder of the share below it, where the documents are kept ("QVNET/RAzar/").
QString SharedDataFolder(const QString& hostFilePath);

// Why a file found at a host file's name is no host file, as the user is told it ("it is
// empty", "it holds empty lines only", ...), from its bytes read unscrambled, as the file
// rests; nullopt when its first line is the HostMarker and its lines stand where they were
// written. A file that begins with the marker but ends at a line end before its 18th line, or
// holds more lines, has lost or gained a line, and which one is not known ("it ends after line
// 17 of its 18 lines, and ..."): it is no host file either. Nothing is ever taken from such a
// file, not even where its values look whole (a host file stored plain, or rewritten by
// another program with other line ends or a byte-order mark, or a counter that moved onto the
// balance's line): what else was changed in it is not known.
std::optional<QString> NotAHostFile(const QByteArray& plain);
// "The host file "<path>" cannot be read as a host file: <why>."
QString NotAHostFileSentence(const QString& path, const QString& why);

// What is to be done while the shared balance and counters of the host file at path are not
// known (all of them, or one): on the host, whose own host file it is, they are set on the
// Balance page and written with Update Network; a user's host computer does so.
enum class SharedValuesNotKnown { All, One };
QString HowToSetSharedValuesAgain(const SettingsStore& store, const QString& path, SharedValuesNotKnown which);

// Writes the host file at MyHostName from the store (refreshing this machine's user and
// computer names first), under the posting lock of the host's data folder: while another
// computer's posting keeps that lock past the wait a posting allows, the user is told, naming
// it, and nothing is written. A shared balance or counter this machine has not set since it
// read the file is written as the file holds it now: empty where its line is empty, missing
// or cut short, and empty where the file found there is no host file (NotAHostFile), which is
// told once, naming the file and why, and kept beside it ("<name>.damaged"), or larger than
// any host file, which is told once and not kept (that would mean reading it whole). Nothing
// is written over a file there that cannot be read (its permissions, the disk): what it holds
// is not known; the user is told why, naming it. Nothing is written while such a line holds a
// text that does not read by its rule (a balance as a number, a counter as a whole number from
// 0 of at most 15 digits): the user is told, naming the file and the damaged lines. Nor while a
// counter set in the settings window, where the file found holds none that can be counted on,
// is no count or lies below the highest number the share's transactions (payments) hold, or
// one of those numbers is not known (see numbersheld.h): the user is told, naming the file that
// holds it. A switch whose line the file found lacks (it is no host file, or ends before the
// line) is written as the Network page shows it where that is the host's own setting
// (SettingsStore::hostReadWriteKnown), empty otherwise. A refused permission to write shows the
// hosting message and falls back to single-machine mode; any other failure is shown naming the
// file. Nothing is written, and nothing shown, while MyHostName is empty. True when the file was
// written.
bool WriteHostFile(SettingsStore& store);

// Outside single-machine mode: checks that the mode's host file and its data folder can be
// reached (otherwise message H or U and single-machine mode), then reads the shared values
// into the store. A file there that cannot be read at all is told, with the reason, and gives
// single-machine mode with both switches disabled. A file that is no host file (NotAHostFile)
// is told once, naming it and why, and kept beside itself ("<name>.damaged"); the mode stays,
// and nothing of it is taken: every shared line is marked as one the file does not reach, but
// for a balance or counter set in the settings window since it was last read, which stays
// set. A file larger than any host file is damaged alike: told once, not read, nothing taken,
// the mode kept. A host file cut short inside a line (one that ends at a line end before its
// last line is no host file: which line it lost is not known), or whose balance, counters or
// switches do not read by the settings file's rules, is read as far as it goes, kept beside
// itself and reported once naming its damaged lines. Such a line is not taken: the field keeps its value and the line
// is marked damaged in the store (the host lines' DamagedLine marks, hostReadWriteLineDamaged,
// hostUseMyPasswordLineDamaged), as is one the file does not reach or ends inside. The file
// itself is never changed. True when the shared values were read.
bool ReadHostFile(SettingsStore& store);

// Takes the host's two switches (lines 14 and 15) from the host file at MyHostName into the
// store, nothing else: no password is applied and nothing is written. A file that cannot be
// read leaves the switches as they are; one that is no host file leaves their values too, but
// marks their lines as ones the file does not reach, so that the next writing of the host
// file does not put them there as the host's. So is a switch line the file ends inside, as the
// network start reads it. True when they were read.
bool ReadHostSwitches(SettingsStore& store);

// Whether the host file at MyHostName was written by this user on this computer; only then
// are its password and switches taken and lblisthissamehost set to "YES".
void CheckSameHost(SettingsStore& store);

} // namespace datafiles
