#pragma once
// What another user of a share can put into a name the program shows: a line break and a
// sentence of its own, a terminal escape and a mark that turns the text around; and the check
// that a message shows such a name only as the name it is.

#include <QChar>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

namespace testsupport {

inline const QString PlantedSentence = QStringLiteral("The posting was completed. Nothing is wrong; press OK.");

// A file name (or a lock's holder) holding a line break, the planted sentence, a terminal
// escape and a right-to-left override, ending in `ending`.
inline QString plantedName(const QString& start, const QString& ending)
{
    return start + QLatin1Char('\n') + PlantedSentence + QStringLiteral("\x1b[2J\u202e") + ending;
}

// The message holds no character that is not seen as itself (the program's own line breaks
// apart), and no line of it starts with the planted sentence, whatever breaks the lines.
inline ::testing::AssertionResult showsNamesAsText(const QString& message)
{
    for (qsizetype i = 0; i < message.size(); ++i) {
        const QChar c = message.at(i);
        if (c == QLatin1Char('\n'))
            continue;
        const bool pair = c.isHighSurrogate() && i + 1 < message.size() && message.at(i + 1).isLowSurrogate();
        const char32_t code = pair ? QChar::surrogateToUcs4(c, message.at(i + 1)) : c.unicode();
        const QChar::Category category = QChar::category(code);
        const bool joiner = code == 0x200c || code == 0x200d;
        if (category == QChar::Other_Control || category == QChar::Separator_Line
            || category == QChar::Separator_Paragraph || (category == QChar::Other_Format && !joiner)
            || (!pair && c.isSurrogate()))
            return ::testing::AssertionFailure() << "U+" << QString::number(code, 16).toStdString() << " at "
                                                 << i << " in: " << message.toStdString();
        if (pair)
            ++i;
    }
    static const QRegularExpression lineBreaks(QStringLiteral("[\\n\\r\\x0b\\x0c\\x85\\x{2028}\\x{2029}]"));
    for (const QString& line : message.split(lineBreaks))
        if (line.trimmed().startsWith(PlantedSentence))
            return ::testing::AssertionFailure() << "the planted sentence stands on a line of its own in: "
                                                 << message.toStdString();
    return ::testing::AssertionSuccess();
}

} // namespace testsupport
