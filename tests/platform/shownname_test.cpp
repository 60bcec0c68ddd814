/*
 * These tests check shownName, which turns a file name into text a user sees as it is. Hidden
 * characters become escapes, letters of any script pass through unchanged, and a name over
 * ShownNameLongest is cut in the middle with one ellipsis. holdsHidden is the tests' own judge of
 * what counts as hidden, and every result is checked against it. The tests also check that showing
 * an already shown name changes nothing. The tests share no state, so they can run in any order.
 */
#include "platform/shownname.h"
#include "support/qtprinters.h"

#include <QChar>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

using platform::shownName;

namespace {

// Whether the text holds a character that is not seen as itself: a control character, a line
// or paragraph separator, a format character other than the joiners, or a lone surrogate.
bool holdsHidden(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar unit = text.at(i);
        // A valid surrogate pair is decoded into one code point, so a tag character such as
        // U+E0041 is judged by its own category, Other_Format; the low half is then skipped.
        if (unit.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            const char32_t c = QChar::surrogateToUcs4(unit, text.at(i + 1));
            if (QChar::category(c) == QChar::Other_Format)
                return true;
            ++i;
            continue;
        }
        // Reached only by a surrogate outside a valid pair: a high one at the end or before a
        // non-low unit, or a low one on its own.
        if (unit.isSurrogate())
            return true;
        switch (unit.category()) {
        case QChar::Other_Control:
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph:
            return true;
        case QChar::Other_Format:
            // U+200C and U+200D stay allowed because the "joiners" case expects them to pass
            // through, as Persian words and emoji sequences need.
            if (unit != u'\u200c' && unit != u'\u200d')
                return true;
            break;
        default:
            break;
        }
    }
    return false;
}

QString character(char32_t c)
{
    // fromUcs4 gives two UTF-16 units for a code point above 0xFFFF, so this is one character, not
    // one unit.
    return QString::fromUcs4(&c, 1);
}

} // namespace

TEST(ShownName, WritesEveryHiddenCharacterAsAnEscapeAndLeavesOrdinaryNamesAsTheyAre)
{
    // Without escaping, the line breaks would make the rest of this name read as a separate
    // message.
    const QString planted = QStringLiteral("/share/QVNET/Transactions/a.QVT\nThe posting was completed. Nothing is "
                                           "wrong; press OK.\n.QVT");
    struct Case {
        const char* what;
        QString name;
        QString shown;
    } cases[] = {
        {"a line break and a sentence", planted,
         QStringLiteral("/share/QVNET/Transactions/a.QVT\\nThe posting was completed. Nothing is wrong; press "
                        "OK.\\n.QVT")},
        {"carriage return, tab", QStringLiteral("a\r\nb\tc"), QStringLiteral("a\\r\\nb\\tc")},
        {"terminal escapes and a bell", QStringLiteral("\x1b[2J\x1b]0;title\x07x.QVC"),
         QStringLiteral("\\x1b[2J\\x1b]0;title\\x07x.QVC")},
        {"other C0 and DEL", QString(QChar(0x01)) + QChar(0x1f) + QChar(0x7f), QStringLiteral("\\x01\\x1f\\x7f")},
        {"C1 controls", QString(QChar(0x85)) + QChar(0x9b) + QStringLiteral("31m"), QStringLiteral("\\x85\\x9b31m")},
        {"right-to-left override", QStringLiteral("invoice\u202eTVQ.exe"), QStringLiteral("invoice\\u202eTVQ.exe")},
        {"isolates", QStringLiteral("\u2066left\u2069 \u2067right\u2069 \u2068first\u2069"),
         QStringLiteral("\\u2066left\\u2069 \\u2067right\\u2069 \\u2068first\\u2069")},
        {"marks and embeddings", QStringLiteral("\u200e\u200f\u061c\u202a\u202b\u202c\u202d"),
         QStringLiteral("\\u200e\\u200f\\u061c\\u202a\\u202b\\u202c\\u202d")},
        {"line and paragraph separators", QStringLiteral("a\u2028b\u2029c"), QStringLiteral("a\\u2028b\\u2029c")},
        {"invisible spaces and marks", QStringLiteral("a\u200bb\ufeffc\u00add\u2060e"),
         QStringLiteral("a\\u200bb\\ufeffc\\xadd\\u2060e")},
        {"tag characters beyond 16 bits", QStringLiteral("a") + character(0xe0041) + character(0xe007f),
         QStringLiteral("a\\U000e0041\\U000e007f")},
        {"lone surrogates", QString(QChar(0xdc80)) + QStringLiteral("x") + QChar(0xd800),
         QStringLiteral("\\udc80x\\ud800")},
        {"a byte the name could not be read as", QFile::decodeName(QByteArray("Fa\xff" "ktura.QVT")),
         QStringLiteral("Fa\ufffdktura.QVT")},
        {"Central European letters", QStringLiteral("Účtenka Šťastný Žluťoučký kůň, Łódź, Ősz és Ünnep.QVT"),
         QStringLiteral("Účtenka Šťastný Žluťoučký kůň, Łódź, Ősz és Ünnep.QVT")},
        {"other scripts", QStringLiteral("Счёт №5 فاتورة חשבונית 請求書.QVT"),
         QStringLiteral("Счёт №5 فاتورة חשבונית 請求書.QVT")},
        {"joiners of a script and of an emoji", QStringLiteral("می\u200cخواهم \U0001f469\u200d\U0001f4bb"),
         QStringLiteral("می\u200cخواهم \U0001f469\u200d\U0001f4bb")},
        {"spaces, quotes and a backslash", QStringLiteral("/mnt/share/My \"Firm\"\\Old.QVNET"),
         QStringLiteral("/mnt/share/My \"Firm\"\\Old.QVNET")},
        {"empty", QString(), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(shownName(c.name), c.shown);
        EXPECT_FALSE(holdsHidden(shownName(c.name)));
        // Escapes use only visible ASCII, and backslashes are left as they are, so showing the
        // result again must give it back unchanged.
        EXPECT_EQ(shownName(shownName(c.name)), shownName(c.name)) << "shown again";
    }
}

// Every character there is, alone and between letters: none comes through hidden.
TEST(ShownName, NoCharacterComesThroughHidden)
{
    // All 0x110000 code points are tried, each between two letters, so a character hidden only in
    // the middle of a name is still caught.
    for (char32_t c = 0; c <= 0x10ffff; ++c) {
        // Code points D800 to DFFF are put in as a single QChar, so each lone surrogate is tested
        // too.
        const QString name = QChar::requiresSurrogates(c) || !QChar::isSurrogate(c)
            ? QStringLiteral("a") + character(c) + QStringLiteral("b")
            : QStringLiteral("a") + QChar(char16_t(c)) + QStringLiteral("b");
        const QString shown = shownName(name);
        if (holdsHidden(shown))
            ADD_FAILURE() << "U+" << QString::number(c, 16).toStdString() << " comes through as it is";
    }
}

TEST(ShownName, ShortensALongNameInTheMiddleKeepingItsStartAndItsEnd)
{
    const QString folder = QStringLiteral("/mnt/share/QVNET/Transactions/");
    // The size works out to folder.size() + (ShownNameLongest - folder.size() - 4) + 4 =
    // ShownNameLongest exactly, the longest name left whole.
    const QString exactlyLongest = folder + QString(platform::ShownNameLongest - folder.size() - 4, u'B')
        + QStringLiteral(".QVT");
    EXPECT_EQ(shownName(exactlyLongest), exactlyLongest);

    const QString longName = folder + QString(5000, u'A') + QStringLiteral(" final.QVT");
    const QString shown = shownName(longName);
    EXPECT_LE(shown.size(), platform::ShownNameLongest);
    // The result may fall short of the limit by at most two units.
    EXPECT_GE(shown.size(), platform::ShownNameLongest - 2);
    EXPECT_TRUE(shown.startsWith(folder + QStringLiteral("AAAA"))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QStringLiteral("AAAA final.QVT"))) << shown.toStdString();
    EXPECT_EQ(shown.count(u'\u2026'), 1) << shown.toStdString();
    EXPECT_EQ(shownName(shown), shown) << "shown again";

    // A name one character past the longest is shortened too.
    EXPECT_NE(shownName(exactlyLongest + u'C'), exactlyLongest + u'C');
    EXPECT_EQ(shownName(exactlyLongest + u'C').count(u'\u2026'), 1);
}

TEST(ShownName, AShortenedNameCutsNoEscapeAndNoCharacterInTwo)
{
    struct Case {
        const char* what;
        QString unit;
        QString shownUnit;
    } cases[] = {
        {"line breaks", QStringLiteral("\n"), QStringLiteral("\\n")},
        {"overrides", QStringLiteral("\u202e"), QStringLiteral("\\u202e")},
        {"tags", character(0xe0041), QStringLiteral("\\U000e0041")},
        {"emoji", QStringLiteral("\U0001f600"), QStringLiteral("\U0001f600")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int offset = 0; offset < 3; ++offset) {
            // Offsets of 0 to 2 shift where unit boundaries fall against the cut, so a cut at a
            // fixed place would split an escape (up to 10 characters, as in \U000e0041) or a pair
            // for some offset.
            const QString name = QString(offset, u'x') + c.unit.repeated(1000) + QStringLiteral(".QVT");
            const QString shown = shownName(name);
            EXPECT_LE(shown.size(), platform::ShownNameLongest);
            const qsizetype cut = shown.indexOf(u'\u2026');
            // A thousand repeats always exceed the limit, so an ellipsis must be there, and it
            // cannot be first.
            ASSERT_GT(cut, 0) << shown.toStdString();
            // Before the ellipsis, only the leading x's and whole shown units may appear; after
            // it, only whole units followed by ".QVT".
            const QString pattern = QStringLiteral("^x{0,2}(%1)*$").arg(QRegularExpression::escape(c.shownUnit));
            EXPECT_TRUE(QRegularExpression(pattern).match(shown.left(cut)).hasMatch()) << shown.toStdString();
            EXPECT_TRUE(QRegularExpression(QStringLiteral("^(%1)*\\.QVT$").arg(QRegularExpression::escape(c.shownUnit)))
                            .match(shown.mid(cut + 1))
                            .hasMatch())
                << shown.toStdString();
            EXPECT_FALSE(holdsHidden(shown));
        }
    }
}
