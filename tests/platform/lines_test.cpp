/*
 * Tests number parsing and line files. StrToInt accepts only an optional sign and decimal digits
 * within int range and otherwise throws EConvertError with a fixed message. StrToIntDef falls back
 * to its default on the same inputs, while StrToIntWide also reads $ hex and leading blanks.
 * TStringList loads CRLF, LF and lone CR line ends, decoding each line as UTF-8 or else
 * windows-1252. It saves UTF-8 with CRLF after every line, replacing the whole file and raising
 * EFOpenError or EFCreateError when the file cannot be opened or made.
 */
#include "platform/core/classes.h"
#include "platform/core/sysutils.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <limits>

TEST(StrToInt, TakesAnOptionalSignAndDecimalDigitsOnly)
{
    EXPECT_EQ(StrToInt("800"), 800);
    EXPECT_EQ(StrToInt("-1"), -1);
    EXPECT_EQ(StrToInt("+7"), 7);
    EXPECT_EQ(StrToInt("0800"), 800);
    EXPECT_EQ(StrToInt("2147483647"), 2147483647);
    // Both int limits are accepted; one past the maximum, 2147483648, is in the refused list
    // below.
    EXPECT_EQ(StrToInt("-2147483648"), std::numeric_limits<int>::min());
    // Leading or trailing blanks, a tab, hex with $ or 0x, a bare or doubled sign, a fraction and
    // an embedded line break are each refused.
    for (const char* bad : {"", " ", " 800", "800 ", "$320", "0x320", "0X320", "-$80000000", "12a",
                            "abc", "+", "-", "+-1", "2147483648", "1.5", "\t800", "8\n00"}) {
        try {
            StrToInt(QString::fromLatin1(bad));
            ADD_FAILURE() << "accepted '" << bad << "'";
        } catch (const EConvertError& e) {
            // The message quotes the input exactly as it was given.
            EXPECT_EQ(e.Message(), QStringLiteral("'%1' is not a valid integer value").arg(bad));
        }
    }
    EXPECT_EQ(StrToIntDef("x", 7), 7);
    // A leading blank also gives the default, so StrToIntDef uses the same strict reading as
    // StrToInt.
    EXPECT_EQ(StrToIntDef(" 5", 7), 7);
    // Colour numbers keep the wider reading with hex.
    EXPECT_EQ(StrToIntWide("$1F"), 31);
    EXPECT_EQ(StrToIntWide(" 42"), 42);
    // StrToInt refuses this text, but here $80000000 (2147483648) is read as hex and negated,
    // giving the lowest int.
    EXPECT_EQ(StrToIntWide("-$80000000"), std::numeric_limits<int>::min());
    // A $ with no digits after it still throws.
    EXPECT_THROW(StrToIntWide("$"), EConvertError);
}

TEST(LineBuffer, ReadsAnyLineEndAndWritesCrlf)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("a.txt");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Mixes CRLF, LF, a lone CR directly before a CRLF, and a last line with no break.
        f.write("one\r\ntwo\nthree\r\r\nlast");
    }
    TStringList list;
    list.LoadFromFile(path);
    // The lone CR ends "three" and the CRLF after it ends an empty line, which gives five lines.
    EXPECT_EQ(list.Lines(), (QStringList{"one", "two", "three", "", "last"}));

    list.Put(4, QString::fromUtf8("læst"));
    list.SaveToFile(path);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Every line, the last included, is written with CRLF, and æ is written as its two UTF-8
    // bytes.
    EXPECT_EQ(f.readAll(), QByteArray("one\r\ntwo\r\nthree\r\n\r\nl\xc3\xa6st\r\n"));

    TStringList again;
    again.LoadFromFile(path);
    EXPECT_EQ(again.Lines(), list.Lines());
}

TEST(LineBuffer, SaveReplacesWholeFileAndLeavesNoTemporary)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("b.txt");
    TStringList list({"1", "2", "3"});
    list.SaveToFile(path);
    TStringList shorter({"x"});
    // A shorter save must cut the file rather than overwrite only its start, so just "x" reads
    // back.
    shorter.SaveToFile(path);
    TStringList read;
    read.LoadFromFile(path);
    EXPECT_EQ(read.Lines(), QStringList{"x"});
    // QDir::Hidden makes a leftover dot-named temporary show up in the listing too, so the folder
    // must hold b.txt alone.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"b.txt"});
}

TEST(LineBuffer, MissingFileAndUnwritablePlaceThrow)
{
    QTemporaryDir dir;
    TStringList list;
    EXPECT_THROW(list.LoadFromFile(dir.filePath("none.txt")), EFOpenError);
    EXPECT_THROW(list.SaveToFile(dir.filePath("no/such/dir/x.txt")), EFCreateError);
    // Reading index 0 of an empty list throws the base Exception.
    EXPECT_THROW(list.Get(0), Exception);
}

TEST(LineBuffer, APathWithANulIsRefusedAndNothingIsWritten)
{
    QTemporaryDir dir;
    TStringList list(QStringList{"one"});
    // The explicit length of 10 keeps the NUL inside the file name.
    const QString path = dir.filePath(QString::fromUtf16(u"Ma\u0000ths.lae", 10));
    EXPECT_THROW(list.SaveToFile(path), EFCreateError);
    // Not even a file named with the part before the NUL is created.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST(LineBuffer, EachLineNotInUtf8IsReadAsWindows1252AndWrittenBackAsUtf8)
{
    const struct {
        const char* what;
        QByteArray bytes;
        QString text;
    } lines[] = {
        {"UTF-8", "Fran\xc3\xa7"
                  "ais",
         QStringLiteral(u"Français")},
        {"windows-1252", "Fran\xe7"
                         "ais",
         QStringLiteral(u"Français")},
        {"letters of the north", "S\xf8ren H\xe5ndarbejde \xc6\xd8\xc5", QStringLiteral(u"Søren Håndarbejde ÆØÅ")},
        {"the 0x80 row", "\x80 \x85 \x91quoted\x92 \x96 \x9f \x81", QStringLiteral(u"€ … ‘quoted’ – Ÿ \u0081")},
        {"UTF-8 cut short", "caf\xc3", QStringLiteral(u"cafÃ")},
        {"an overlong slash", "a\xc0\xaf"
                              "b",
         QStringLiteral(u"aÀ¯b")},
        {"a surrogate in UTF-8", "\xed\xa0\x80", QStringLiteral(u"í\u00a0\u20ac")},
        {"plain", "Maths", QStringLiteral("Maths")},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath("mixed.txt");
    QByteArray file;
    QStringList expected;
    for (const auto& line : lines) {
        SCOPED_TRACE(line.what);
        // Each line is decoded on its own. A line that is not valid UTF-8 as a whole is read
        // entirely as windows-1252, so "caf\xc3" becomes "cafÃ". The byte 0x81, which windows-1252
        // leaves unassigned, becomes U+0081.
        EXPECT_EQ(DecodeTextLine(line.bytes), line.text);
        file += line.bytes + "\r\n";
        expected.append(line.text);
    }
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(file);
    }
    TStringList list;
    list.LoadFromFile(path);
    EXPECT_EQ(list.Lines(), expected);
    list.SaveToFile(path);
    TStringList again;
    again.LoadFromFile(path);
    EXPECT_EQ(again.Lines(), expected);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The saved file is UTF-8 with CRLF after every line, and loading it again gives the same
    // lines.
    EXPECT_EQ(f.readAll(), expected.join("\r\n").toUtf8() + "\r\n");
}
