// The table of bass classes: every lookup the game makes into it finds the
// row it means, since a row a newcomer adds or edits must not shadow another.
#include <gtest/gtest.h>

#include <set>

#include "core/bass_classes.h"

namespace tomiro::core {
namespace {

TEST(BassClasses, EachZoneColourNamesOneClassAndNoneIsTheEmptyWater) {
  std::set<platform::Rgb> seen;
  for (const BassClass& c : kBassClasses) {
    SCOPED_TRACE(c.cm);
    EXPECT_TRUE(seen.insert(c.zoneColor).second) << "two classes share a zone colour";
    EXPECT_NE(c.zoneColor, kNoBass);
    EXPECT_NE(c.zoneColor, kBottom);
    ASSERT_NE(classOfZone(c.zoneColor), nullptr);
    EXPECT_EQ(classOfZone(c.zoneColor)->cm, c.cm);
  }
  EXPECT_EQ(classOfZone(kNoBass), nullptr);
  EXPECT_EQ(classOfZone(palette::kBlack), nullptr);
}

TEST(BassClasses, MeasuredSizesFindTheirClassAndOtherSizesNone) {
  struct Case {
    int landedCm;
    int cm;  // 0: no class
  };
  const Case cases[] = {{29, 0}, {30, 30}, {39, 30}, {40, 40}, {55, 50},
                        {60, 60}, {79, 70}, {80, 0},  {0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.landedCm);
    const BassClass* found = classOfSize(c.landedCm);
    EXPECT_EQ(found ? found->cm : 0, c.cm);
  }
}

TEST(BassClasses, AnUnknownSizeReadsAsTheSmallestClass) {
  for (int cm : {0, 35, 80, -10}) EXPECT_EQ(bassClass(cm).cm, 30) << cm;
  for (const BassClass& c : kBassClasses) EXPECT_EQ(&bassClass(c.cm), &c);
}

}  // namespace
}  // namespace tomiro::core
