#include "ClockHints.h"

#include <gtest/gtest.h>

TEST(ClockHints, TheShortTimeLeavesOutSecondsWithTheirSeparator)
{
    struct Case { const char *format, *expected; };
    const Case cases[] = {
        {"HH:mm:ss", "HH:mm"},           // Qt's C locale
        {"h:mm:ss AP", "h:mm AP"},
        {"h:mm AP", "h:mm AP"},          // nothing to leave out
        {"HH.mm.ss.zzz", "HH.mm"},
        {"ss:mm:HH", "mm:HH"},           // seconds first take the separator after them
        {"H'h'mm'm'ss's'", "H'h'mm'm'"}, // a unit after the seconds goes with them
        {"HH 'o''clock' mm", "HH 'o''clock' mm"},
        {"'ss' HH:mm:ss", "'ss' HH:mm"}, // quoted letters are text, not seconds
        {"", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(withoutSeconds(c.format), c.expected) << c.format;
}

TEST(ClockHints, TheTrayHintChangesWithTheMinuteNotTheSecond)
{
    const QString first = trayHint(QTime(15, 7, 0), "Tue Mar 5");
    EXPECT_EQ(trayHint(QTime(15, 7, 59), "Tue Mar 5"), first);
    EXPECT_NE(trayHint(QTime(15, 8, 0), "Tue Mar 5"), first);
    EXPECT_TRUE(first.endsWith(" Tue Mar 5")) << first.toStdString();
}
