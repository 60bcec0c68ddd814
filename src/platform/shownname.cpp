#include "platform/shownname.h"

#include <QChar>

namespace platform {

namespace {

constexpr char16_t Ellipsis = u'\u2026';
// Of a shortened name: this much of its start, the ellipsis, the rest from its end.
constexpr qsizetype ShortenedStart = 80;
constexpr qsizetype ShortenedEnd = ShownNameLongest - ShortenedStart - 1;

bool hidden(char32_t c)
{
    if (c < 0x20 || (c >= 0x7f && c <= 0x9f))
        return true;
    if (QChar::isSurrogate(c))
        return true;
    // The zero-width joiners belong to the spelling of several scripts and hide nothing.
    if (c == 0x200c || c == 0x200d)
        return false;
    switch (QChar::category(c)) {
    case QChar::Other_Format:        // direction marks, embeddings, overrides, isolates, tags
    case QChar::Separator_Line:      // U+2028
    case QChar::Separator_Paragraph: // U+2029
        return true;
    default:
        return false;
    }
}

QString escaped(char32_t c)
{
    switch (c) {
    case u'\n': return QStringLiteral("\\n");
    case u'\r': return QStringLiteral("\\r");
    case u'\t': return QStringLiteral("\\t");
    default: break;
    }
    if (c <= 0xff)
        return QStringLiteral("\\x") + QString::number(c, 16).rightJustified(2, u'0');
    if (c <= 0xffff)
        return QStringLiteral("\\u") + QString::number(c, 16).rightJustified(4, u'0');
    return QStringLiteral("\\U") + QString::number(c, 16).rightJustified(8, u'0');
}

// The character at `i` (a surrogate pair is one), and how many units it takes.
char32_t characterAt(const QString& name, qsizetype i, qsizetype& units)
{
    const QChar unit = name.at(i);
    units = 1;
    if (unit.isHighSurrogate() && i + 1 < name.size() && name.at(i + 1).isLowSurrogate()) {
        units = 2;
        return QChar::surrogateToUcs4(unit, name.at(i + 1));
    }
    return unit.unicode();
}

// The character that ends right before `end`.
char32_t characterBefore(const QString& name, qsizetype end, qsizetype& units)
{
    const QChar unit = name.at(end - 1);
    units = 1;
    if (unit.isLowSurrogate() && end >= 2 && name.at(end - 2).isHighSurrogate()) {
        units = 2;
        return QChar::surrogateToUcs4(name.at(end - 2), unit);
    }
    return unit.unicode();
}

QString shownCharacter(char32_t c, const QString& name, qsizetype i, qsizetype units)
{
    return hidden(c) ? escaped(c) : name.mid(i, units);
}

} // namespace

QString shownName(const QString& pathOrName)
{
    // The start as shown, read only as far as tells whether the whole fits; `startCut` is the
    // length of the start a shortened name keeps.
    QString shown;
    qsizetype startCut = 0;
    qsizetype i = 0;
    while (i < pathOrName.size() && shown.size() <= ShownNameLongest) {
        qsizetype units = 0;
        const char32_t c = characterAt(pathOrName, i, units);
        shown += shownCharacter(c, pathOrName, i, units);
        i += units;
        if (shown.size() <= ShortenedStart)
            startCut = shown.size();
    }
    if (shown.size() <= ShownNameLongest)
        return shown;
    // The end, read backwards. The start and the end together show fewer characters than the
    // whole, so they never meet.
    QString end;
    for (qsizetype at = pathOrName.size(); at > 0;) {
        qsizetype units = 0;
        const char32_t c = characterBefore(pathOrName, at, units);
        const QString piece = shownCharacter(c, pathOrName, at - units, units);
        if (end.size() + piece.size() > ShortenedEnd)
            break;
        end.prepend(piece);
        at -= units;
    }
    return shown.left(startCut) + Ellipsis + end;
}

} // namespace platform
