#pragma once
// Another user of this computer, played by a child process of the test: it is forked, takes
// the user's id (and a group of the same number; the test's own id is kept as it is), does its
// work and hands back what the work told. A user whose files share a folder with others (a network share on one machine) is
// played so, with real permissions, as the test process itself runs as root.
//
// The work may be given little memory: the child may then come to hold no more than `room`
// bytes beyond what it holds when the work starts. Its address space is limited to a few
// times that much more (so that a read of a huge file fails at once, rather than taking the
// machine's memory), and its peak resident size is measured (an allocation escapes the
// address-space limit where the allocator finds room in memory it reserved before). The
// memory a step may take is so a bound the child enforces, never a timed assertion.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <functional>
#include <grp.h>
#include <malloc.h>
#include <poll.h>
#include <string>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

// How the child ended: its wait status and what its work returned.
struct UserRun {
    int status = 0;
    QString told;

    bool ok() const { return WIFEXITED(status) && WEXITSTATUS(status) == 0; }
    std::string describe() const
    {
        if (WIFSIGNALED(status))
            return "the child died of signal " + std::to_string(WTERMSIG(status));
        switch (WEXITSTATUS(status)) {
        case 0:
            return "the child ended well";
        case 5:
            return "the child could not take the user's id";
        case 6:
            return "the child came to hold more memory than it was given";
        case 7:
            return "the child ran out of memory, or its work failed";
        default:
            return "the child ended with status " + std::to_string(WEXITSTATUS(status));
        }
    }
};

namespace otheruserdetail {

// A figure of this process's status in kB ("VmSize:", "VmRSS:", "VmHWM:"); -1 when absent.
inline qint64 statusKilobytes(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith(field))
                return line.mid(qsizetype(std::strlen(field))).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

inline bool writeAllTo(int fd, const QByteArray& bytes)
{
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

} // namespace otheruserdetail

// A child working as another user, started now and waited for later, so that the test can act
// (as yet another user) while it works.
class ChildAsUser {
public:
    // `room` 0 leaves its memory unlimited.
    ChildAsUser(uid_t user, const std::function<QString()>& work, qint64 room = 0)
    {
        int ends[2];
        if (::pipe(ends) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(ends[0]);
            // The test's own user stays as it is.
            if (user != ::geteuid()
                && (::setgroups(0, nullptr) != 0 || ::setresgid(user, user, user) != 0 || ::setresuid(user, user, user) != 0))
                ::_exit(5);
            // A process that changed its user is no longer its own in /proc, where its peak is
            // reset; it is made so again.
            if (::prctl(PR_SET_DUMPABLE, 1) != 0)
                ::_exit(5);
            qint64 holding = 0;
            if (room > 0) {
                using namespace otheruserdetail;
                // One heap for every thread: a thread's own arena would reserve address space
                // that the limit counts and nothing uses.
                mallopt(M_ARENA_MAX, 1);
                const qint64 size = statusKilobytes("VmSize:") * 1024;
                const rlimit little{rlim_t(size + 4 * room), rlim_t(size + 4 * room)};
                QFile peak(QStringLiteral("/proc/self/clear_refs"));
                holding = statusKilobytes("VmRSS:") * 1024;
                if (size <= 0 || ::setrlimit(RLIMIT_AS, &little) != 0 || holding <= 0
                    || !peak.open(QIODevice::WriteOnly) || peak.write("5") != 1 || !peak.flush())
                    ::_exit(7);
            }
            // Nothing of the test goes on in the child: it ends here, whatever happens.
            try {
                const QByteArray told = work().toUtf8();
                if (room > 0 && otheruserdetail::statusKilobytes("VmHWM:") * 1024 - holding > room)
                    ::_exit(6);
                ::_exit(otheruserdetail::writeAllTo(ends[1], told) ? 0 : 7);
            } catch (...) {
                ::_exit(7);
            }
        }
        ::close(ends[1]);
        m_pipe = m_pid > 0 ? ends[0] : -1;
        if (m_pid <= 0)
            ::close(ends[0]);
    }
    ChildAsUser(const ChildAsUser&) = delete;
    ChildAsUser& operator=(const ChildAsUser&) = delete;
    ~ChildAsUser()
    {
        if (m_pid > 0) {
            if (!m_ended)
                ::kill(m_pid, SIGKILL);
            (void)wait();
        }
    }

    // Waits until the child stops itself (SIGSTOP), at a moment its work wants the test to act
    // while it waits, or ends: true when it stopped, and it goes on at resume().
    bool waitUntilStopped()
    {
        if (m_pid <= 0 || m_ended)
            return false;
        int status = 0;
        while (::waitpid(m_pid, &status, WUNTRACED) < 0 && errno == EINTR) {
        }
        if (WIFSTOPPED(status))
            return true;
        // It ended, and is waited for no more; wait() tells how.
        m_ended = true;
        m_status = status;
        return false;
    }
    void resume()
    {
        if (m_pid > 0 && !m_ended)
            ::kill(m_pid, SIGCONT);
    }

    // A watchdog for work that must end: waits until the child tells what its work gave (or
    // ends), for at most `limit`, which is to be generous enough that only a hang outlasts it.
    // False when it ran out: the child is killed then, and wait() tells so.
    bool endsWithin(std::chrono::milliseconds limit)
    {
        if (m_pid <= 0 || m_ended)
            return true;
        const auto deadline = std::chrono::steady_clock::now() + limit;
        pollfd told{m_pipe, POLLIN, 0};
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            const int ready = ::poll(&told, 1, int(std::max<qint64>(left.count(), 0)));
            if (ready > 0)
                return true;
            if (ready < 0 && errno == EINTR)
                continue;
            ::kill(m_pid, SIGKILL);
            return false;
        }
    }

    // Waits until it has ended.
    UserRun wait()
    {
        UserRun run;
        if (m_pid <= 0) {
            run.status = -1;
            return run;
        }
        QByteArray told;
        char buffer[4096];
        for (ssize_t n; (n = ::read(m_pipe, buffer, sizeof buffer)) != 0;) {
            if (n > 0)
                told.append(buffer, n);
            else if (errno != EINTR)
                break;
        }
        ::close(m_pipe);
        if (m_ended)
            run.status = m_status;
        else
            while (::waitpid(m_pid, &run.status, 0) < 0 && errno == EINTR) {
            }
        m_pid = 0;
        run.told = QString::fromUtf8(told);
        return run;
    }

private:
    pid_t m_pid = -1;
    int m_pipe = -1;
    bool m_ended = false; // already waited for, ending with m_status
    int m_status = 0;
};

// The work done as the user, waited for at once.
inline UserRun runAsUser(uid_t user, const std::function<QString()>& work, qint64 room = 0)
{
    ChildAsUser child(user, work, room);
    return child.wait();
}

} // namespace testsupport
