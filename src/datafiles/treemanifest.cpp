#include "datafiles/treemanifest.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <optional>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace datafiles::treecopy {

using platform::ConfinedFolder;
using platform::FileHandle;

namespace {

// The longest line of a record: the longest path the system opens, every byte of it
// percent-encoded, and the numbers before it.
constexpr qsizetype MaxManifestLineBytes = 3 * 4096 + 80;

const QByteArray ManifestMark = QByteArrayLiteral("Quorvane staged copy 1");

} // namespace

QByteArray Manifest::encode() const
{
    QByteArray out = ManifestMark + '\n';
    for (const auto& [path, entry] : seen)
        out += "s " + QByteArray(entry.folder ? "d " : "f ") + QByteArray::number(entry.stamp.inode) + ' '
            + QByteArray::number(entry.stamp.size) + ' ' + QByteArray::number(entry.stamp.modifiedNs) + ' '
            + path.toPercentEncoding() + '\n';
    for (const auto& [path, entry] : placed)
        out += "p " + QByteArray::number(entry.inode) + (entry.fromDestination ? " 1 " : " 0 ") + path.toPercentEncoding()
            + '\n';
    return out + "end\n";
}


namespace {

// Reads a record line by line as a copy wrote it: its mark, its entries, "end". Every entry
// goes straight into the record; a placed file's path shares the text of the same path seen.
class ManifestDecoder {
public:
    // False when the line is none a copy writes there.
    bool line(std::string_view text);
    // The record, when it ended as a copy ends it.
    std::optional<Manifest> finish()
    {
        if (m_state != State::Ended)
            return std::nullopt;
        return std::move(m_manifest);
    }
    qint64 entries() const { return m_entries; }

private:
    template <typename Number>
    static bool number(std::string_view field, Number& value)
    {
        const char* end = field.data() + field.size();
        const auto [stop, error] = std::from_chars(field.data(), end, value);
        return !field.empty() && error == std::errc() && stop == end;
    }
    static QByteArray pathOf(std::string_view field)
    {
        return QByteArray::fromPercentEncoding(QByteArray::fromRawData(field.data(), qsizetype(field.size())));
    }

    enum class State { Mark, Entries, Ended };
    State m_state = State::Mark;
    Manifest m_manifest;
    qint64 m_entries = 0;
};

bool ManifestDecoder::line(std::string_view text)
{
    switch (m_state) {
    case State::Mark:
        m_state = State::Entries;
        return text == std::string_view(ManifestMark.constData(), size_t(ManifestMark.size()));
    case State::Ended:
        return false;
    case State::Entries:
        break;
    }
    if (text == "end") {
        m_state = State::Ended;
        return true;
    }
    ++m_entries;
    std::string_view fields[7];
    size_t count = 0;
    for (size_t from = 0; count < 7;) {
        const size_t blank = text.find(' ', from);
        fields[count++] = text.substr(from, blank == std::string_view::npos ? std::string_view::npos : blank - from);
        if (blank == std::string_view::npos)
            break;
        from = blank + 1;
    }
    if (count == 6 && fields[0] == "s" && (fields[1] == "d" || fields[1] == "f")) {
        Seen entry{fields[1] == "d", {}};
        if (!number(fields[2], entry.stamp.inode) || !number(fields[3], entry.stamp.size)
            || !number(fields[4], entry.stamp.modifiedNs))
            return false;
        m_manifest.seen.insert_or_assign(m_manifest.seen.end(), pathOf(fields[5]), entry);
        return true;
    }
    if (count == 4 && fields[0] == "p" && (fields[2] == "0" || fields[2] == "1")) {
        Placed entry{0, fields[2] == "1"};
        if (!number(fields[1], entry.inode))
            return false;
        QByteArray path = pathOf(fields[3]);
        if (const auto seen = m_manifest.seen.find(path); seen != m_manifest.seen.end())
            path = seen->first;
        m_manifest.placed.insert_or_assign(m_manifest.placed.end(), std::move(path), entry);
        return true;
    }
    return false;
}

// Hands each line of an open file (without its line end) to `line`, reading at most `limit`
// bytes, a piece at a time: no more than one piece and one line is held. False when `line`
// refuses one, when a line is longer than any record holds, when the file cannot be read, or
// when bytes follow its last line end.
template <typename Line>
bool eachLine(int fd, qint64 limit, Line&& line)
{
    std::vector<char> piece(1 << 16);
    QByteArray pending;
    for (qint64 left = limit; left > 0;) {
        const ssize_t n = ::read(fd, piece.data(), size_t(std::min<qint64>(left, qint64(piece.size()))));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            break;
        left -= n;
        for (const char *at = piece.data(), *end = at + n; at < end;) {
            const char* stop = static_cast<const char*>(std::memchr(at, '\n', size_t(end - at)));
            const char* upTo = stop ? stop : end;
            if (pending.size() + (upTo - at) > MaxManifestLineBytes)
                return false;
            std::string_view text(at, size_t(upTo - at));
            if (!pending.isEmpty() || !stop) { // a line begun in an earlier piece, or going on in the next
                pending.append(at, upTo - at);
                text = std::string_view(pending.constData(), size_t(pending.size()));
            }
            if (!stop)
                break;
            if (!line(text))
                return false;
            pending.clear();
            at = stop + 1;
        }
    }
    return pending.isEmpty();
}

} // namespace

// Reads a record through the share. Its size is told before any of it is read, and its lines
// are counted before any of them is held: a record beyond what any copy writes costs its
// reader no more than one read through it. A record within those limits is read only when the
// budget has its size left, which it then spends.
ManifestRead readManifest(const ConfinedFolder& share, const QString& relative, Manifest& manifest,
                          RecordBudget& budget)
{
    FileHandle file;
    if (const int opened = share.openForReading(relative, file); opened != 0)
        return opened == ENOENT || opened == ENOTDIR ? ManifestRead::Missing : ManifestRead::Unreadable;
    struct stat info {};
    if (::fstat(file.fd(), &info) != 0)
        return ManifestRead::Unreadable;
    if (info.st_size > StagedTreeCopy::MaxRecordBytes)
        return ManifestRead::BeyondAnyCopy;
    if (info.st_size > budget.bytesLeft)
        return ManifestRead::OverBudget;
    budget.bytesLeft -= info.st_size;
    // Its mark and its end are no entries. (Only what it held as measured is read.)
    constexpr qint64 MostLines = StagedTreeCopy::MaxRecordEntries + 2;
    qint64 lines = 0;
    (void)eachLine(file.fd(), info.st_size, [&lines](std::string_view) { return ++lines <= MostLines; });
    if (lines > MostLines)
        return ManifestRead::BeyondAnyCopy;
    reach(TreeCopyStep::RecordCounted);
    if (::lseek(file.fd(), 0, SEEK_SET) != 0)
        return ManifestRead::Unreadable;
    // Rewritten in place meanwhile, it is judged again as it is read.
    ManifestDecoder decoder;
    const bool whole = eachLine(file.fd(), info.st_size, [&decoder](std::string_view line) {
        return decoder.line(line) && decoder.entries() <= StagedTreeCopy::MaxRecordEntries;
    });
    if (decoder.entries() > StagedTreeCopy::MaxRecordEntries)
        return ManifestRead::BeyondAnyCopy;
    std::optional<Manifest> read = whole ? decoder.finish() : std::nullopt;
    if (!read)
        return ManifestRead::Unreadable;
    manifest = std::move(*read);
    return ManifestRead::Read;
}

} // namespace datafiles::treecopy
