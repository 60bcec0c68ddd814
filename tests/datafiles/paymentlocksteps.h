#pragma once
// The payment lock's steps by name, for the tests that stop a process at one.

#include "datafiles/paymentlockfile.h"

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

} // namespace datafiles
