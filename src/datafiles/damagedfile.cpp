#include "datafiles/damagedfile.h"

#include "datafiles/linefield.h"
#include "datafiles/linefilereader.h"
#include "platform/confinedfolder.h"
#include "platform/prompts.h"
#include "platform/safefile.h"
#include "platform/shownname.h"
#include "platform/vb.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <cerrno>
#include <sys/stat.h>

namespace datafiles {

namespace {

constexpr int MostCopies = 99;

// The damaged files the user has been told of in this run: by path and bytes as found, by path
// and the damaged lines told, or by path and the sentence told of a file that was not read.
QSet<QByteArray>& toldOf()
{
    static QSet<QByteArray> told;
    return told;
}

// Whether the user is still to be told of the file at path as `found` (its bytes, or the
// sentence for one not read), which counts as told from now.
bool firstTelling(const QString& path, char kind, const QByteArray& found)
{
    const QByteArray key = QFile::encodeName(path) + '\0' + kind + found;
    if (toldOf().contains(key))
        return false;
    toldOf().insert(key);
    return true;
}

// Keeps the bytes as found beside the file and tells the user `text`, where they are kept.
bool tellAndKeep(const QString& path, const QString& text, const QByteArray& bytesAsFound,
                 const platform::ConfinedFolder* share);

QString whatItIsNot(LineRule rule, const QString& text)
{
    switch (rule) {
    case LineRule::Switch:
        return QStringLiteral("neither \"0\" nor \"1\"");
    case LineRule::Count:
        if (platform::vb::IsAmbiguousNumber(text))
            return QStringLiteral("one number to some and another to others: a comma before three digits may group "
                                  "thousands or separate decimals");
        return QStringLiteral("not a whole number from 0 of at most 15 digits");
    case LineRule::Number:
        break;
    }
    return QStringLiteral("not a number");
}

struct Damage {
    QStringList told;
    bool replaced = false;       // a line the next writing replaces
    bool numberKept = false;     // a balance or counter the next writing keeps as found
    bool switchKept = false;     // a switch line the next writing keeps as found
    bool numberMissing = false;  // a balance or counter line missing or cut short, kept empty
    bool switchMissing = false;  // a switch line missing or cut short, kept empty
    bool keptLineCut = false;    // one of these is cut short
};

Damage damageOf(int lineCount, const QList<NumberLine>& numberLines, const QStringList& lines, bool lastLineCut)
{
    Damage damage;
    for (const NumberLine& number : numberLines) {
        const auto line = LineFileReader::line(lines, number.line);
        if (!line)
            continue;
        const bool isSwitch = number.rule == LineRule::Switch;
        if (number.kept && lastLineCut && number.line == lines.size()) {
            // Its text is only the part written before the cut: "41" may read "4".
            (isSwitch ? damage.switchMissing : damage.numberMissing) = true;
            damage.keptLineCut = true;
            damage.told << QStringLiteral("line %1 (%2) is cut short (\"%3\")").arg(number.line).arg(number.field, platform::shownName(*line));
            continue;
        }
        if (isSoundLine(number.rule, *line))
            continue;
        if (!number.kept)
            damage.replaced = true;
        else
            (isSwitch ? damage.switchKept : damage.numberKept) = true;
        damage.told << damagedLineText(number, *line);
    }
    if (lines.size() < lineCount || lastLineCut) {
        if (lines.size() < lineCount)
            damage.replaced = true;
        for (const NumberLine& number : numberLines)
            if (number.kept && number.line > lines.size())
                (number.rule == LineRule::Switch ? damage.switchMissing : damage.numberMissing) = true;
        damage.told << QStringLiteral("it ends %1 line %2 of its %3 lines")
                           .arg(lastLineCut ? QStringLiteral("inside") : QStringLiteral("after"))
                           .arg(lines.size())
                           .arg(lineCount);
    }
    return damage;
}

} // namespace

bool isSoundLine(LineRule rule, const QString& text)
{
    switch (rule) {
    case LineRule::Switch:
        return parseCheck(text).has_value();
    case LineRule::Count:
        return !platform::vb::IsAmbiguousNumber(text) && parseCount(text).has_value();
    case LineRule::Number:
        break;
    }
    return platform::vb::IsNumeric(text);
}

QList<NumberLine> keptLinesAt(const KeptLineNumbers& at)
{
    return {
        {at.balance, QStringLiteral("Balance"), LineRule::Number, true},
        {at.invoiceNumber, QStringLiteral("InvoiceNumber"), LineRule::Count, true},
        {at.paymentNumber, QStringLiteral("PaymentNumber"), LineRule::Count, true},
        {at.readWrite, QStringLiteral("CheckReadWrite"), LineRule::Switch, true},
        {at.useMyPassword, QStringLiteral("CheckUseMyPassword"), LineRule::Switch, true},
    };
}

QString damagedLineText(const NumberLine& number, const QString& text)
{
    if (text.isEmpty())
        return QStringLiteral("line %1 (%2) is empty").arg(number.line).arg(number.field);
    return QStringLiteral("line %1 (%2) holds \"%3\", which is %4")
        .arg(number.line)
        .arg(number.field, platform::shownName(text), whatItIsNot(number.rule, text));
}

QStringList linesToTake(const QStringList& lines, bool lastLineCut, const QList<NumberLine>& numberLines)
{
    if (!lastLineCut)
        return lines;
    for (const NumberLine& number : numberLines)
        if (number.kept && number.line == lines.size())
            return lines.mid(0, lines.size() - 1);
    return lines;
}

std::optional<QString> linesOutOfPlace(int lineCount, const QStringList& lines, bool lastLineCut)
{
    if (lines.size() > lineCount)
        return QStringLiteral("it holds %1 lines where it has %2, and which of them do not belong there is not known")
            .arg(lines.size())
            .arg(lineCount);
    if (lines.size() < lineCount && !lastLineCut)
        return QStringLiteral("it ends after line %1 of its %2 lines, and which of its lines are missing is not known")
            .arg(lines.size())
            .arg(lineCount);
    return std::nullopt;
}

bool reportDamagedLines(const QString& kind, const QString& path, int lineCount,
                        const QList<NumberLine>& numberLines, const QStringList& lines, bool lastLineCut,
                        const QByteArray& bytesAsFound, const platform::ConfinedFolder* share)
{
    const Damage damage = damageOf(lineCount, numberLines, lines, lastLineCut);
    if (damage.told.isEmpty())
        return false;
    QString text = QStringLiteral("The %1 \"%2\" is damaged: %3. ").arg(kind, platform::shownName(path), damage.told.join(QStringLiteral("; ")));
    text += damage.replaced ? QStringLiteral("Quorvane has read the rest of it; what could not be read is replaced "
                                             "when the file is next written. ")
                            : QStringLiteral("Quorvane has read the rest of it. ");
    if (damage.numberKept)
        text += QStringLiteral("A balance or counter that is damaged is kept as it is in the file until it is set again "
                               "in the settings window; a posting that would count on from it is refused. ");
    if (damage.switchKept)
        text += QStringLiteral("A switch that is neither \"0\" nor \"1\" is kept as it is in the file until it is set again "
                               "in the settings window. ");
    const QString missing = damage.keptLineCut ? QStringLiteral("missing or cut short") : QStringLiteral("missing");
    if (damage.switchMissing)
        text += QStringLiteral("A switch whose line is %1 is not taken as off: its line is written empty until "
                               "the switch is set again in the settings window. ").arg(missing);
    if (damage.numberMissing)
        text += QStringLiteral("A balance or counter whose line is %1 is not taken as 0: its line is written empty "
                               "until it is set again in the settings window; a posting that would count on from it "
                               "is refused. ").arg(missing);
    // Told, and kept, once per run for the same damage: a file whose damaged line is kept as
    // found changes with every posting that writes it (its balance, its counters), and would
    // otherwise be told again, with another copy laid beside it, at each of them.
    if (!firstTelling(path, 'L', damage.told.join(QLatin1Char('\n')).toUtf8()))
        return false;
    return tellAndKeep(path, text, bytesAsFound, share);
}

bool reportDamagedFile(const QString& path, const QString& text, const QByteArray& bytesAsFound,
                       const platform::ConfinedFolder* share)
{
    if (!firstTelling(path, 'B', bytesAsFound))
        return false;
    return tellAndKeep(path, text, bytesAsFound, share);
}

namespace {

bool tellAndKeep(const QString& path, const QString& text, const QByteArray& bytesAsFound,
                 const platform::ConfinedFolder* share)
{
    QString error;
    const QString copy = keepDamagedCopy(path, bytesAsFound, error, share);
    platform::prompts().MsgBox(text + damagedCopySentence(copy, error), platform::MsgStyle::Critical);
    return true;
}

} // namespace

bool reportDamagedUnkept(const QString& path, const QString& text)
{
    if (!firstTelling(path, 'S', text.toUtf8()))
        return false;
    platform::prompts().MsgBox(text, platform::MsgStyle::Critical);
    return true;
}

namespace {

// Where the copies go: beside the file by their paths, or through a shared folder's handle.
class CopyPlace {
public:
    explicit CopyPlace(const platform::ConfinedFolder* share) : m_share(share) {}

    // 0 when something (a link too) stands at the copy's name, ENOENT when nothing does, or
    // why the name could not be looked at.
    int look(const QString& copy) const
    {
        if (!m_share)
            return QFileInfo::exists(copy) || QFileInfo(copy).isSymLink() ? 0 : ENOENT;
        struct stat info {};
        return m_share->status(m_share->relativeName(copy), info);
    }
    bool holds(const QString& copy, const QByteArray& bytes) const
    {
        QByteArray earlier;
        if (!m_share)
            return platform::readWholeFile(copy, bytes.size(), earlier) && earlier == bytes;
        return m_share->readWhole(m_share->relativeName(copy), bytes.size(), earlier) == 0 && earlier == bytes;
    }
    platform::FileResult write(const QString& copy, const QByteArray& bytes) const
    {
        if (!m_share)
            return platform::writeFileAtomically(copy, bytes);
        const int error = m_share->writeWhole(m_share->relativeName(copy), bytes);
        if (error == 0)
            return {true, QString()};
        return {false, platform::ConfinedFolder::failure(copy, QStringLiteral("written"), error)};
    }

private:
    const platform::ConfinedFolder* m_share;
};

} // namespace

QString keepDamagedCopy(const QString& path, const QByteArray& bytes, QString& error,
                        const platform::ConfinedFolder* share)
{
    const CopyPlace place(share);
    for (int n = 1; n <= MostCopies; ++n) {
        const QString copy = path + (n == 1 ? QStringLiteral(".damaged") : QStringLiteral(".damaged-%1").arg(n));
        if (const int there = place.look(copy); there == 0) {
            if (place.holds(copy, bytes))
                return copy; // kept already
            continue;
        } else if (there != ENOENT) {
            error = platform::ConfinedFolder::failure(copy, QStringLiteral("written"), there);
            return QString();
        }
        if (const platform::FileResult written = place.write(copy, bytes); !written) {
            error = written.error;
            return QString();
        }
        return copy;
    }
    error = QStringLiteral("There are %1 damaged copies beside it already.").arg(MostCopies);
    return QString();
}

QString damagedCopySentence(const QString& copyPath, const QString& error)
{
    if (!copyPath.isEmpty())
        return QStringLiteral("The file as it was found is kept as \"%1\".").arg(platform::shownName(copyPath));
    return QStringLiteral("The file as it was found could not be kept: %1").arg(error);
}

} // namespace datafiles
