#pragma once
// A network user's installation on a share: its settings store publishes the share, so every
// file below it is reached through a handle on it, and its shell names the user "tester".

#include "datafiles/settingsstore.h"
#include "recordingshell.h"

#include <QString>

namespace datafilestest {

struct NetworkUser {
    explicit NetworkUser(const QString& share)
    {
        store.setNetworkPathTest([](const QString&) { return true; });
        store.lblConnectedtohostsystem = share;
        store.lblConnectedtohostname = share + QStringLiteral("Firma.QVNET");
        store.OptionUser = true;
    }
    datafiles::SettingsStore store;
    RecordingShell shell{store};
};

} // namespace datafilestest
