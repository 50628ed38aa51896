/*
 * Table-driven checks of the text helpers: ReplaceAll and DeleteAll, the three space routines,
 * RepeatChar with its length limit, SplitByChars and SplitNameValue. Each row is turned from a
 * UTF-16 literal into a QString and traced with SCOPED_TRACE, so a failure names its input.
 * Several rows use Cyrillic text to cover characters outside Latin-1.
 */
#include "base/TextRoutines.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

struct ReplaceCase
{
    const char16_t *pattern;
    const char16_t *replacement;
    const char16_t *text;
    const char16_t *expected;
};

TEST(ReplaceAll, ReplacesLeftToRightWithoutRescanningInsertedText)
{
    // Matches are taken left to right in the original text: in "aaaa" the pattern "aa" matches at
    // 0 and 2, which gives "a" + "a". An empty pattern changes nothing.
    const ReplaceCase cases[] = {
        {u"a", u"aa", u"banana", u"baanaanaa"},
        {u"aa", u"a", u"aaaa", u"aa"},
        {u"ab", u"b", u"aabb", u"abb"},
        {u"", u"x", u"text", u"text"},
        {u"x", u"y", u"", u""},
        {u"абв", u"-", u"абвабв г", u"-- г"},
        {u"'", u"''", u"O'Brien's", u"O''Brien''s"},
    };
    for (const ReplaceCase &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.text).toStdString());
        EXPECT_EQ(ReplaceAll(QString::fromUtf16(c.pattern), QString::fromUtf16(c.replacement),
                             QString::fromUtf16(c.text)),
                  QString::fromUtf16(c.expected));
    }
    EXPECT_EQ(DeleteAll(QStringLiteral("an"), QStringLiteral("banana")), QStringLiteral("ba"));
}

struct SpaceCase
{
    const char16_t *text;
    const char16_t *collapsed;
    const char16_t *removed;
    const char16_t *normalized;
};

TEST(SpaceRoutines, CollapseRemoveAndNormalize)
{
    // Per these rows, CollapseSpaces and RemoveSpaces act only on the space character and leave
    // tabs and line breaks. NormalizeSpaces also turns "\r\n", or a newline with its neighbouring
    // spaces, into one space, keeps a single leading or trailing space, and leaves tabs alone.
    const SpaceCase cases[] = {
        {u"   ", u" ", u"", u" "},
        {u"a b  c", u"a b c", u"abc", u"a b c"},
        {u"  a  ", u" a ", u"a", u" a "},
        {u"one\r\ntwo", u"one\r\ntwo", u"one\r\ntwo", u"one two"},
        {u"a\t\tb", u"a\t\tb", u"a\t\tb", u"a\t\tb"},
        {u"x \n y", u"x \n y", u"x\ny", u"x y"},
        {u"", u"", u"", u""},
    };
    for (const SpaceCase &c : cases) {
        const QString text = QString::fromUtf16(c.text);
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(CollapseSpaces(text), QString::fromUtf16(c.collapsed));
        EXPECT_EQ(RemoveSpaces(text), QString::fromUtf16(c.removed));
        EXPECT_EQ(NormalizeSpaces(text), QString::fromUtf16(c.normalized));
    }
}

TEST(RepeatChar, CountsUpTo255AndRangeErrorAbove)
{
    // A zero or negative count gives an empty string; 255 is the largest count accepted.
    EXPECT_EQ(RepeatChar(u'x', -3), QString());
    EXPECT_EQ(RepeatChar(u'x', 0), QString());
    EXPECT_EQ(RepeatChar(u'ж', 3), QStringLiteral("жжж"));
    EXPECT_EQ(RepeatChar(u'-', 255).size(), 255);
    EXPECT_THROW(RepeatChar(u'-', 256), std::range_error);
}

TEST(SplitByChars, EverySeparatorEndsAPiece)
{
    struct Case
    {
        const char16_t *text;
        const char16_t *separators;
        QStringList expected;
    };
    // k separators give k + 1 pieces, so empty text is one empty piece and a trailing separator
    // adds an empty last piece; an empty separator set leaves the text whole.
    const Case cases[] = {
        {u"", u";", {QString()}},
        {u";", u";", {QString(), QString()}},
        {u"a;b;", u";", {QStringLiteral("a"), QStringLiteral("b"), QString()}},
        {u"a b,c", u" ,", {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}},
        {u",,x", u",", {QString(), QString(), QStringLiteral("x")}},
        {u"abc", u"", {QStringLiteral("abc")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.text).toStdString());
        EXPECT_EQ(SplitByChars(QString::fromUtf16(c.text), QString::fromUtf16(c.separators)), c.expected);
    }
}

TEST(SplitNameValue, TrimsLowersAndUnquotes)
{
    struct Case
    {
        const char16_t *text;
        const char16_t *name;
        const char16_t *value;
    };
    // The name is trimmed and lowercased and the value trimmed. A matching outer quote pair is
    // removed, and a doubled quote of that kind inside becomes one. An unclosed quote is kept,
    // text after the closing quote is dropped, and only the first '=' splits. Without '=', both
    // parts are empty.
    const Case cases[] = {
        {u" Name = 'x y' ", u"name", u"x y"},
        {u"A=\"q\"", u"a", u"q"},
        {u"A='\"both\"'", u"a", u"both"},
        {u"A=\"'inner'\"", u"a", u"'inner'"},
        {u"A='it''s'", u"a", u"it's"},
        {u"A=\"say \"\"hi\"\"\"", u"a", u"say \"hi\""},
        {u"A='unclosed", u"a", u"'unclosed"},
        {u"A=''", u"a", u""},
        {u"A='x' tail", u"a", u"x"},
        {u"key=a=b", u"key", u"a=b"},
        {u"=v", u"", u"v"},
        {u"no separator", u"", u""},
        {u"ИМЯ=Значение", u"имя", u"Значение"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.text).toStdString());
        const NameValue split = SplitNameValue(QString::fromUtf16(c.text), u'=');
        EXPECT_EQ(split.name, QString::fromUtf16(c.name));
        EXPECT_EQ(split.value, QString::fromUtf16(c.value));
    }
}

} // namespace
