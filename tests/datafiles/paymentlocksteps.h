#pragma once
// For the tests that stop a process taking a payment lock or letting it go: the lock's steps
// and the loads of a header for payment by name, and the transaction header they load.

#include "datafiles/paymentheaderexchange.h"
#include "datafiles/paymentlockfile.h"
#include "testfiles.h"

#include <ostream>

namespace datafiles {

inline const char* nameOf(PaymentLockFile::Step step)
{
    switch (step) {
    case PaymentLockFile::Step::WritingNote:
        return "WritingNote";
    case PaymentLockFile::Step::MakingVisible:
        return "MakingVisible";
    case PaymentLockFile::Step::JudgedLeft:
        return "JudgedLeft";
    case PaymentLockFile::Step::Releasing:
        return "Releasing";
    case PaymentLockFile::Step::LookingAside:
        return "LookingAside";
    case PaymentLockFile::Step::RemovingNote:
        return "RemovingNote";
    case PaymentLockFile::Step::RemovingLock:
        return "RemovingLock";
    case PaymentLockFile::Step::LettingNoteGo:
        return "LettingNoteGo";
    }
    return "?";
}

inline void PrintTo(PaymentLockFile::Step step, std::ostream* os)
{
    *os << nameOf(step);
}

inline const char* nameOf(PaymentHeaderLoad load)
{
    switch (load) {
    case PaymentHeaderLoad::Loaded:
        return "Loaded";
    case PaymentHeaderLoad::Locked:
        return "Locked";
    case PaymentHeaderLoad::Missing:
        return "Missing";
    case PaymentHeaderLoad::Unreadable:
        return "Unreadable";
    case PaymentHeaderLoad::Refused:
        return "Refused";
    }
    return "?";
}

} // namespace datafiles

namespace datafilestest {

// Transaction 21's header, plain, its number on line 1: worth 150, 50 of it paid.
inline const QByteArray PlainHeader =
    plainLines({"21", "10.12.2026 9:30:00", "150", "Firma", "True", "", "False", "", "False", "Firma", "True", "",
                "False", "", "False", "50", "100", "", ""},
               datafiles::LastLineEnd::Omitted);

} // namespace datafilestest
