#include "base/Cp1251.h"

#include <gtest/gtest.h>

namespace {

struct Mapping
{
    char16_t character;
    unsigned char byte;
};

// Letters and signs of the upper half that Russian and Ukrainian texts use, and a few others.
constexpr Mapping kMappings[] = {
    {u'А', 0xC0}, {u'Я', 0xDF},      {u'а', 0xE0}, {u'я', 0xFF}, {u'Ё', 0xA8}, {u'ё', 0xB8},
    {u'Є', 0xAA}, {u'є', 0xBA},      {u'І', 0xB2}, {u'і', 0xB3}, {u'Ї', 0xAF}, {u'ї', 0xBF},
    {u'Ґ', 0xA5}, {u'ґ', 0xB4},      {u'№', 0xB9}, {u'€', 0x88}, {u'—', 0x97}, {u'«', 0xAB},
    {u'»', 0xBB}, {u'\u00A0', 0xA0}, {u'Ђ', 0x80}, {u'џ', 0x9F}, {u'™', 0x99}, {u'\u0098', 0x98},
};

TEST(Cp1251, MapsKnownCharactersBothWays)
{
    for (const Mapping &m : kMappings) {
        SCOPED_TRACE(int(m.byte));
        const QString text(QChar(m.character));
        const QByteArray bytes(1, char(m.byte));
        EXPECT_EQ(EncodeCp1251(text), bytes);
        EXPECT_EQ(DecodeCp1251(bytes), text);
    }
}

TEST(Cp1251, EveryByteSurvivesARoundTrip)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    const QString text = DecodeCp1251(all);
    EXPECT_EQ(text.size(), 256);
    EXPECT_EQ(EncodeCp1251(text), all);
}

TEST(Cp1251, TextRoundTrip)
{
    const QString text = QStringLiteral("вул. Шевченка, 12а — «Ґудзик» № 5; ул. Щорса ЁЖ");
    const QByteArray bytes = EncodeCp1251(text);
    EXPECT_EQ(bytes.size(), text.size());
    EXPECT_EQ(DecodeCp1251(bytes), text);
}

TEST(Cp1251, CharactersOutsideTheCodePageBecomeQuestionMarks)
{
    // "Ω" and "中" are not in the code page; the emoji is one character made of two UTF-16 units.
    const QString text =
        QStringLiteral("aΩb中c") + QString::fromUtf8("\xF0\x9F\x98\x80") + QStringLiteral("d");
    EXPECT_EQ(EncodeCp1251(text), QByteArray("a?b?c?d"));
}

TEST(Cp1251, EmptyInput)
{
    EXPECT_TRUE(DecodeCp1251(QByteArray()).isEmpty());
    EXPECT_TRUE(EncodeCp1251(QString()).isEmpty());
}

} // namespace
