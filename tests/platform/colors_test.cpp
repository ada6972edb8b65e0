/*
 * Checks the conversions between colour names, numbers and TColor values, both ways. Blue sits in
 * the high byte and red in the low byte, so clBlue is 0xFF0000 and clRed is 0x0000FF, that is 255.
 * System colours carry a flag in the top bit and are turned into real RGB by ColorToRGB.
 */
#include "platform/core/colors.h"
#include "platform/core/sysutils.h"

#include <gtest/gtest.h>

namespace {

TEST(Colors, HolidayColourNamesConvertBothWays)
{
    const struct {
        const char* name;
        int r, g, b;
    } holiday[] = {
        {"clGreen", 0, 128, 0},
        {"clBlack", 0, 0, 0},
        {"clRed", 255, 0, 0},
        {"clLime", 0, 255, 0},
        {"clYellow", 255, 255, 0},
        {"clAqua", 0, 255, 255},
        {"clMaroon", 128, 0, 0},
        {"clPurple", 128, 0, 128},
    };
    // Every name must give the listed red, green and blue parts and turn back into the same name.
    for (const auto& c : holiday) {
        const TColor color = StringToColor(c.name);
        EXPECT_EQ(GetRValue(color), c.r) << c.name;
        EXPECT_EQ(GetGValue(color), c.g) << c.name;
        EXPECT_EQ(GetBValue(color), c.b) << c.name;
        EXPECT_EQ(ColorToString(color), c.name);
    }
    EXPECT_EQ(clBlue, 0xFF0000);
    // Names match whatever their case, and "$000000FF" in hex and "255" in decimal both give
    // clRed.
    EXPECT_EQ(StringToColor("clgreen"), clGreen);
    EXPECT_EQ(StringToColor("$000000FF"), clRed);
    EXPECT_EQ(StringToColor("255"), clRed);
    EXPECT_EQ(ColorToString(0x123456), "$00123456");
    // When two names share one colour, ColorToString gives clSilver.
    EXPECT_EQ(ColorToString(clSilver), "clSilver");  // clLtGray is the same colour
    EXPECT_EQ(ColorToString(clBtnFace), "clBtnFace");
    EXPECT_EQ(ColorToString(clNone), "clNone");
    try {
        StringToColor("clPink");
        ADD_FAILURE() << "unknown colour accepted";
    } catch (const EConvertError& e) {
        // An unknown name is treated as a number, so the error is the one for a bad integer.
        EXPECT_EQ(e.Message(), "'clPink' is not a valid integer value");
    }
    TColor c = clWhite;
    // An empty name fails, and the output variable is left as it was.
    EXPECT_FALSE(IdentToColor("", c));
    EXPECT_EQ(c, clWhite);
}

TEST(Colors, SystemColoursResolveAndEveryNameRoundTrips)
{
    EXPECT_EQ(clBtnFace, int(0x8000000F));
    EXPECT_EQ(ColorToRGB(clBtnFace), 0xF0F0F0);
    EXPECT_EQ(ColorToRGB(clWindow), 0xFFFFFF);
    EXPECT_EQ(ColorToRGB(clWindowText), 0x000000);
    EXPECT_EQ(ColorToRGB(clHighlightText), 0xFFFFFF);
    EXPECT_EQ(ColorToRGB(clRed), clRed);

    const QStringList names = ColorNames();
    EXPECT_EQ(names.mid(0, 16), (QStringList{"clBlack", "clMaroon", "clGreen", "clOlive", "clNavy", "clPurple", "clTeal", "clGray", "clSilver", "clRed", "clLime", "clYellow", "clBlue", "clFuchsia", "clAqua", "clWhite"}));
    // Every listed name must map to a colour whose name maps back to it, and every such colour
    // must resolve to a non-negative RGB value.
    for (const QString& name : names) {
        TColor color;
        ASSERT_TRUE(IdentToColor(name, color)) << name.toStdString();
        EXPECT_EQ(ColorToString(color), name);
        EXPECT_GE(ColorToRGB(color), 0) << name.toStdString();
    }
}

}  // namespace
