// Checks the generated assets: picture catalogue and sprite conventions, the
// backgrounds' bottom along the depth tables, the angler's backdrops and rod
// tips, the search markers' frames, the sounds' formats, the help pages'
// encoding and shape, and that the generator repeats itself byte for byte.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <iconv.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/lake.h"
#include "core/rules.h"
#include "help/help_pages.h"

namespace {

// Root of the generated assets, fixed at build time. Every picture, sound, help page and the
// resource list below is read from under it.
const QString kAssets = QStringLiteral(TOMIRO_ASSET_DIR);
// The bank colour. firstBottomRow measures the bottom by it, and AssetColours allows it only in
// the backgrounds.
constexpr QRgb kBottom = 0xff008080;
// Open water right of the bank must be mostly this colour: more than 80% of the sampled pixels in
// OpenWaterIsTheZoneMapBlue.
constexpr QRgb kWater = 0xff00c0ff;
// The rod tip's colour. In each pose its pixels must fit a box at most 4 pixels across and lie
// within 2 pixels of the launch table's point.
constexpr QRgb kRodTip = 0xffff3010;
// Mask values: black covers, white is clear. The difference images use the same two colours.
constexpr QRgb kBlack = 0xff000000, kWhite = 0xffffffff;

// A missing file gives a null image, which each caller asserts against. A loaded one is converted
// to RGB32, so pixel() values compare alike whatever format the PNG was stored in.
QImage picture(const QString& name) {
  QImage image(kAssets + QStringLiteral("/pictures/") + name + QStringLiteral(".png"));
  return image.isNull() ? image : image.convertToFormat(QImage::Format_RGB32);
}

// A file that cannot be opened reads as empty, so the callers' isEmpty and size checks also catch
// a missing file.
QByteArray readFile(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Forces the alpha byte to full, so every pixel compares against the opaque colour constants
// whatever alpha its image carries.
QRgb at(const QImage& image, int x, int y) { return image.pixel(x, y) | 0xff000000; }

// One picture the assets must hold. The width and height apply to the picture and to its mask
// alike.
struct Entry {
  QString name;
  int w, h;
  QString mask;  // empty for opaque pictures
};

// The one list that the size, resource-list, mask and colour tests all walk. An entry added here
// is expected by each of them at once.
std::vector<Entry> catalogue() {
  std::vector<Entry> list;
  // The mask defaults to empty, which marks an opaque picture that the sprite tests skip.
  auto add = [&](const QString& name, int w, int h, const QString& mask = {}) { list.push_back({name, w, h, mask}); };
  for (int i = 0; i < tomiro::kPlaces; ++i) add(QStringLiteral("form1/imgBACK_%1").arg(i), 800, 550);
  for (int i = 0; i < 19; ++i) add(QStringLiteral("form1/imgM_%1").arg(i), 131, 100);
  add("form1/imgFOOT_0", 20, 38);
  add("form1/imgFOOT_1", 25, 38);
  for (int i = 0; i < 8; ++i) add(QStringLiteral("form1/imgR_%1").arg(i), 24, 12, QStringLiteral("form1/imgMR_%1").arg(i));
  for (int i = 0; i < 4; ++i)
    add(QStringLiteral("form1/imgL_BASS_%1").arg(i), 64, 26, QStringLiteral("form1/imgM_BASS_%1").arg(i));
  for (int i = 0; i < 2; ++i)
    add(QStringLiteral("form1/imgRIZE_%1").arg(i), 80, 32, QStringLiteral("form1/imgM_RIZE_%1").arg(i));
  add("form1/imgGET", 64, 20, "form1/imgM_GET");
  add("form1/imgLOST", 30, 30, "form1/imgMLOST");
  for (int i = 1; i <= 4; ++i)
    add(QStringLiteral("form1/imgFISH_%1").arg(i), 64, 32, QStringLiteral("form1/imgM_FISH_%1").arg(i));
  for (int i = 0; i < 8; ++i) add(QStringLiteral("form2/lure_%1").arg(i), 48, 24);
  add("form3/backdrop", 280, 400);
  add("form3/imgGETO", 200, 130);
  for (int i = 1; i <= 2; ++i)
    add(QStringLiteral("form3/imgGET_%1").arg(i), 130, 350, QStringLiteral("form3/imgM_GET_%1").arg(i));
  add("form4/Image1", 110, 120);
  add("form5/Image1", 32, 32);
  add("form7/splash", 300, 140);
  add("app/icon", 64, 64);
  return list;
}

// ---------- catalogue and sprite conventions ----------

TEST(AssetCatalogue, EveryPictureAndMaskHasItsSize) {
  // Checks the picture and then its mask. The ASSERT ends the whole test at the first missing
  // file, so later entries go unchecked until it is fixed.
  for (const Entry& e : catalogue()) {
    for (const QString& name : {e.name, e.mask}) {
      if (name.isEmpty()) continue;
      const QImage image = picture(name);
      ASSERT_FALSE(image.isNull()) << qPrintable(name) << " is missing";
      EXPECT_EQ(image.width(), e.w) << qPrintable(name);
      EXPECT_EQ(image.height(), e.h) << qPrintable(name);
    }
  }
}

TEST(AssetCatalogue, ResourceListNamesEveryFileAndNothingElse) {
  const QString qrc = QString::fromUtf8(readFile(kAssets + QStringLiteral("/assets.qrc")));
  ASSERT_FALSE(qrc.isEmpty());
  std::set<QString> listed;
  for (qsizetype i = qrc.indexOf("<file>"); i >= 0; i = qrc.indexOf("<file>", i + 1)) {
    const qsizetype end = qrc.indexOf("</file>", i);
    listed.insert(qrc.mid(i + 6, end - i - 6));
  }
  std::set<QString> expected;
  for (const Entry& e : catalogue()) {
    // Paths in the resource list are relative to the asset root, with a .png ending.
    expected.insert(QStringLiteral("pictures/") + e.name + QStringLiteral(".png"));
    if (!e.mask.isEmpty()) expected.insert(QStringLiteral("pictures/") + e.mask + QStringLiteral(".png"));
  }
  // The six sounds, resource ids 101 to 106, the same ids LOAD_WAVE asks for.
  for (int id = 101; id <= 106; ++id) expected.insert(QStringLiteral("sounds/%1.wav").arg(id));
  // Help pages are numbered consecutively from kFirstPageResource.
  for (int n = 0; n < tomiro::help::kPageCount; ++n)
    expected.insert(QStringLiteral("text/%1.txt").arg(tomiro::help::kFirstPageResource + n));
  // Set equality fails on an unlisted file and on a stray entry alike. The loop after it then
  // checks that each listed path exists on disk.
  EXPECT_EQ(listed, expected);
  for (const QString& path : listed) EXPECT_TRUE(QFile::exists(kAssets + "/" + path)) << qPrintable(path);
}

// The icons the desktop's menus show: the program's own icon art at the
// hicolor theme's sizes, clear around the rounded corners.
TEST(DesktopIcons, AreTheProgramsIconAtEveryThemeSizeClearAroundTheCorners) {
  const QImage app = picture("app/icon");
  ASSERT_FALSE(app.isNull());
  // Each hicolor size must exist, be square at its size, carry alpha, be clear at all four corners
  // and be opaque at its centre.
  for (const int size : {16, 32, 48, 64, 128, 256}) {
    SCOPED_TRACE(size);
    const QString path = kAssets + QStringLiteral("/icons/hicolor/%1x%1/apps/tomiro.png").arg(size);
    QImage icon(path);
    ASSERT_FALSE(icon.isNull()) << qPrintable(path);
    EXPECT_EQ(icon.size(), QSize(size, size));
    ASSERT_TRUE(icon.hasAlphaChannel());
    icon = icon.convertToFormat(QImage::Format_ARGB32);
    for (const QPoint corner : {QPoint(0, 0), QPoint(size - 1, 0), QPoint(0, size - 1),
                                QPoint(size - 1, size - 1)})
      EXPECT_EQ(qAlpha(icon.pixel(corner)), 0) << corner.x() << "," << corner.y();
    EXPECT_EQ(qAlpha(icon.pixel(size / 2, size / 2)), 255);
    // Only the size that equals the program icon's width (64 in the catalogue) is compared pixel
    // by pixel. The others are only checked for shape.
    if (size != app.width()) continue;
    // Where the art covers the ground, it is the program's icon pixel for pixel.
    int opaque = 0, differing = 0;
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        if (qAlpha(icon.pixel(x, y)) != 255) continue;
        ++opaque;
        if ((icon.pixel(x, y) | 0xff000000) != at(app, x, y)) ++differing;
      }
    // The art must cover more than three quarters of the icon: at 64 that is more than 3072 opaque
    // pixels, each equal to the program icon's.
    EXPECT_GT(opaque, size * size * 3 / 4);
    EXPECT_EQ(differing, 0);
  }
}

// Where a mask is black the picture shows; where it is white the picture must be black. Any other
// mask value counts as grey and fails.
TEST(AssetSprites, MasksArePureBlackAndWhiteAndPicturesBlackWhereTransparent) {
  for (const Entry& e : catalogue()) {
    if (e.mask.isEmpty()) continue;
    const QImage pic = picture(e.name), mask = picture(e.mask);
    ASSERT_FALSE(pic.isNull() || mask.isNull()) << qPrintable(e.name);
    int covered = 0, clear = 0, leaks = 0, greys = 0;
    for (int y = 0; y < mask.height(); ++y)
      for (int x = 0; x < mask.width(); ++x) {
        const QRgb m = at(mask, x, y);
        if (m == kBlack) ++covered;
        else if (m == kWhite) {
          ++clear;
          if (at(pic, x, y) != kBlack) ++leaks;
        } else ++greys;
      }
    EXPECT_EQ(greys, 0) << qPrintable(e.mask) << " has pixels that are neither black nor white";
    EXPECT_EQ(leaks, 0) << qPrintable(e.name) << " is not black where its mask is white";
    // Guards against a mask that is almost all clear or all covered. For a 24×12 lure, covered
    // must exceed 14 pixels and clear must exceed 28.
    EXPECT_GT(covered, e.w * e.h / 20) << qPrintable(e.name) << " covers almost nothing";
    EXPECT_GT(clear, e.w * e.h / 10) << qPrintable(e.name) << " has no transparent part";
  }
}

// Backgrounds are skipped by name. Every other picture and every mask must hold no pixel of the
// bank colour.
TEST(AssetColours, BankColourAppearsOnlyInBackgrounds) {
  for (const Entry& e : catalogue()) {
    if (e.name.startsWith("form1/imgBACK_")) continue;
    for (const QString& name : {e.name, e.mask}) {
      if (name.isEmpty()) continue;
      const QImage image = picture(name);
      int found = 0;
      for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) found += at(image, x, y) == kBottom;
      EXPECT_EQ(found, 0) << qPrintable(name) << " uses the bank colour";
    }
  }
}

// Each lure's raw RGB32 bytes go into a set, so two identical lures shrink it below 8. Each window
// picture must use 4 to 16 colours.
TEST(AssetLures, EightDistinctLuresAndSixteenColourWindowPictures) {
  std::set<QByteArray> seen;
  for (int i = 0; i < 8; ++i) {
    const QImage lure = picture(QStringLiteral("form1/imgR_%1").arg(i));
    seen.insert(QByteArray(reinterpret_cast<const char*>(lure.constBits()), lure.sizeInBytes()));
    const QImage box = picture(QStringLiteral("form2/lure_%1").arg(i));
    std::set<QRgb> colours;
    for (int y = 0; y < box.height(); ++y)
      for (int x = 0; x < box.width(); ++x) colours.insert(at(box, x, y));
    EXPECT_LE(colours.size(), 16u) << "form2/lure_" << i;
    EXPECT_GE(colours.size(), 4u) << "form2/lure_" << i;
  }
  EXPECT_EQ(seen.size(), 8u);
}

// ---------- backgrounds ----------

int firstBottomRow(const QImage& image, int x, int fromRow) {
  // Returns -1 when the column holds no bank colour. fromRow lets callers start at row 240 and so
  // skip the bank above the water.
  for (int y = fromRow; y < image.height(); ++y)
    if (at(image, x, y) == kBottom) return y;
  return -1;
}

// Parameterized by place index. A failed ASSERT in SetUp stops that place's test body from
// running.
class Background : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    image = picture(QStringLiteral("form1/imgBACK_%1").arg(GetParam()));
    ASSERT_FALSE(image.isNull());
    ASSERT_EQ(image.size(), QSize(800, 550));
  }
  QImage image;
};

TEST_P(Background, BottomFollowsTheDepthTable) {
  // The scan starts at row 240, so bank pixels above the water do not count. The expected first
  // row is 240 minus the table entry for that place and column.
  const int place = GetParam();
  using tomiro::lake::kDepthRows, tomiro::lake::kDepthX;
  for (size_t i = 0; i < kDepthX.size(); ++i)
    EXPECT_EQ(firstBottomRow(image, kDepthX[i], 240), 240 - kDepthRows[place][i])
        << "place " << place << " x " << kDepthX[i];
}

// Column 0's bank starts at row 226 (240 − 14) and column 73's at row 240. Every column in between
// must start in [226, 240).
TEST_P(Background, BankRisesToFourteenAndMeetsTheSurfaceAtSeventyThree) {
  EXPECT_EQ(firstBottomRow(image, 0, 0), 240 - 14);
  EXPECT_EQ(firstBottomRow(image, 73, 0), 240);
  for (int x = 0; x < 73; ++x) {
    const int top = firstBottomRow(image, x, 0);
    EXPECT_GE(top, 226) << "x " << x;
    EXPECT_LT(top, 240) << "the bank must stand above the water at x " << x;
  }
}

// Every column needs a bottom that runs unbroken from its first bank pixel down to row 549. Right
// of column 73 it must begin below row 240.
TEST_P(Background, BottomIsSolidInEveryColumnAndNowhereAboveTheWaterRightOfTheBank) {
  for (int x = 0; x < 800; ++x) {
    const int top = firstBottomRow(image, x, 0);
    ASSERT_GE(top, 0) << "column " << x << " has no bottom";
    if (x > 73) {
      EXPECT_GT(top, 240) << "bank colour above the water at x " << x;
    }
    int gaps = 0;
    for (int y = top; y < 550; ++y) gaps += at(image, x, y) != kBottom;
    EXPECT_EQ(gaps, 0) << "the bottom has holes in column " << x;
  }
}

TEST_P(Background, OpenWaterIsTheZoneMapBlue) {
  long water = 0, other = 0;
  // Columns from 80 and rows from 246 down to the bottom. A column with no bottom yields -1, so
  // its inner loop does nothing.
  for (int x = 80; x < 800; ++x) {
    const int top = firstBottomRow(image, x, 240);
    for (int y = 246; y < top; ++y) (at(image, x, y) == kWater ? water : other)++;
  }
  EXPECT_GT(water, 0);
  EXPECT_GT(double(water) / double(water + other), 0.8) << "most of the open water must be RGB(0,192,255)";
}

// One instance per place, named Place0, Place1 and so on.
INSTANTIATE_TEST_SUITE_P(Places, Background, ::testing::Range(0, tomiro::kPlaces),
                         [](const auto& info) { return "Place" + std::to_string(info.param); });

// ---------- the angler ----------

// Area of the opaque angler pictures on the stage (pixels of the backgrounds).
constexpr int kPoseTop = 100, kFeetTop = 200, kFeetBottom = 238;

// Rows 100 to 237 and columns 0 to 130 are where the poses and feet stand. Every place must match
// place 0 there.
TEST(AnglerBackdrop, BackgroundsAgreeBehindTheAngler) {
  const QImage first = picture("form1/imgBACK_0");
  for (int place = 1; place < tomiro::kPlaces; ++place) {
    const QImage other = picture(QStringLiteral("form1/imgBACK_%1").arg(place));
    int differ = 0;
    for (int y = kPoseTop; y < kFeetBottom; ++y)
      for (int x = 0; x < 131; ++x) differ += at(first, x, y) != at(other, x, y);
    EXPECT_EQ(differ, 0) << "place " << place << " differs from place 0 behind the angler";
  }
}

// Pixels of `pic` at stage offset (ox, oy) that differ from the background.
QImage differences(const QImage& pic, const QImage& back, int ox, int oy) {
  // Black where the picture equals the background at the offset, white where it differs.
  QImage d(pic.size(), QImage::Format_RGB32);
  for (int y = 0; y < pic.height(); ++y)
    for (int x = 0; x < pic.width(); ++x)
      d.setPixel(x, y, at(pic, x, y) == at(back, x + ox, y + oy) ? kBlack : kWhite);
  return d;
}

// A pose may differ from the background in fewer than half of its 131×100 pixels (6550).
TEST(AnglerBackdrop, PosesShowTheBackgroundAroundTheFigureWithoutSeams) {
  for (int place = 0; place < tomiro::kPlaces; ++place) {
    const QImage back = picture(QStringLiteral("form1/imgBACK_%1").arg(place));
    for (int frame = 0; frame < 19; ++frame) {
      const QImage pose = picture(QStringLiteral("form1/imgM_%1").arg(frame));
      const QImage d = differences(pose, back, 0, kPoseTop);
      int differ = 0;
      for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 131; ++x) differ += d.pixel(x, y) == kWhite;
      EXPECT_LT(differ, 131 * 100 / 2) << "pose " << frame << " hides most of place " << place;
      // Along each edge only the rod and the legs may differ; a seam would
      // show as a whole edge of differing pixels.
      int top = 0, left = 0, right = 0, bottom = 0;
      for (int x = 0; x < 131; ++x) {
        top += d.pixel(x, 0) == kWhite;
        // The bottom edge leaves out columns 30 to 66, where the legs cross it.
        if (x < 30 || x > 66) bottom += d.pixel(x, 99) == kWhite;
      }
      for (int y = 0; y < 100; ++y) left += d.pixel(0, y) == kWhite, right += d.pixel(130, y) == kWhite;
      EXPECT_LE(top, 12) << "pose " << frame << " top edge, place " << place;
      EXPECT_LE(bottom, 8) << "pose " << frame << " bottom edge, place " << place;
      EXPECT_LE(left, 8) << "pose " << frame << " left edge, place " << place;
      EXPECT_LE(right, 8) << "pose " << frame << " right edge, place " << place;
    }
  }
}

TEST(AnglerBackdrop, FeetShowTheBankAndHillsBesideTheLegs) {
  struct Foot { const char* name; int x; };
  // Each foot is checked at its own column on the stage, starting at row 200.
  for (const Foot& f : {Foot{"form1/imgFOOT_0", 41}, Foot{"form1/imgFOOT_1", 36}}) {
    const QImage foot = picture(f.name);
    ASSERT_FALSE(foot.isNull());
    for (int place = 0; place < tomiro::kPlaces; ++place) {
      const QImage back = picture(QStringLiteral("form1/imgBACK_%1").arg(place));
      const QImage d = differences(foot, back, f.x, kFeetTop);
      // Beside the legs the background shows through: down the left edge,
      // and down the right edge above the boot.
      int leftEdge = 0, rightEdge = 0;
      for (int y = 0; y < foot.height(); ++y) leftEdge += d.pixel(0, y) == kWhite;
      // Only the top 24 rows of the right edge are counted; below them the boot may differ.
      for (int y = 0; y < 24; ++y) rightEdge += d.pixel(foot.width() - 1, y) == kWhite;
      EXPECT_LE(rightEdge, 2) << f.name << " right edge, place " << place;
      EXPECT_LE(leftEdge, 4) << f.name << " left edge, place " << place;
    }
  }
}

TEST(AnglerPoses, RodTipStandsWhereTheLaunchTableStartsTheThrow) {
  struct Tip { int frame; int x, y; };
  // Scene points from the launch table for frames 0, 5 and 9 to 18.
  const Tip tips[] = {{0, 131, 43},   {5, 80, 136},   {9, 0, 128},    {10, 22, 138}, {11, 44, 140},
                      {12, 66, 138},  {13, 88, 130},  {14, 105, 118}, {15, 118, 100}, {16, 128, 80},
                      {17, 131, 57},  {18, 60, 125}};
  for (const Tip& t : tips) {
    const QImage pose = picture(QStringLiteral("form1/imgM_%1").arg(t.frame));
    // A scene point (x, y) maps to pose pixel (min(x, 130), 140 − y). Frame 5's (80, 136) maps to
    // (80, 4), and frame 0's (131, 43) to (130, 97).
    const int px = std::min(t.x, 130), py = 140 - t.y;  // pose pixel of the scene point
    int near = 0, far = 0;
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 131; ++x) {
        if (at(pose, x, y) != kRodTip) continue;
        (std::max(std::abs(x - px), std::abs(y - py)) <= 2 ? near : far)++;
      }
    EXPECT_GT(near, 0) << "pose " << t.frame << " has no rod tip near (" << t.x << ", " << t.y << ")";
    EXPECT_EQ(far, 0) << "pose " << t.frame << " shows the tip colour elsewhere";
  }
}

TEST(AnglerPoses, EveryPoseShowsOneRodTipAndAllPosesDiffer) {
  std::set<QByteArray> seen;
  for (int frame = 0; frame < 19; ++frame) {
    const QImage pose = picture(QStringLiteral("form1/imgM_%1").arg(frame));
    // Bounding box of the tip colour. If no pixel has it, maxX stays -1 and the ASSERT stops the
    // test.
    int minX = 999, maxX = -1, minY = 999, maxY = -1;
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 131; ++x)
        if (at(pose, x, y) == kRodTip)
          minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
    ASSERT_GE(maxX, 0) << "pose " << frame << " has no rod tip";
    EXPECT_LE(maxX - minX, 3) << "pose " << frame;
    EXPECT_LE(maxY - minY, 3) << "pose " << frame;
    seen.insert(QByteArray(reinterpret_cast<const char*>(pose.constBits()), pose.sizeInBytes()));
  }
  // Raw bytes of each pose go into a set, so 19 entries means no two poses are identical.
  EXPECT_EQ(seen.size(), 19u);
}

// ---------- search markers ----------

TEST(SearchMarkers, DashedFramesHaveExactlyTheZoneSizes) {
  struct Marker { int n; QRgb colour; int w, h; bool dashed; };
  // Marker number, frame colour, frame size, and whether the frame is dashed or drawn as corner
  // marks.
  const Marker markers[] = {{1, 0xffff00ff, 64, 32, true}, {2, 0xff800000, 56, 28, true},
                            {3, 0xff0000ff, 48, 24, true}, {4, 0xffffff00, 40, 20, false}};
  for (const Marker& m : markers) {
    const QImage pic = picture(QStringLiteral("form1/imgFISH_%1").arg(m.n));
    const QImage mask = picture(QStringLiteral("form1/imgM_FISH_%1").arg(m.n));
    ASSERT_FALSE(pic.isNull() || mask.isNull());
    int minX = 999, maxX = -1, minY = 999, maxY = -1;
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 64; ++x)
        if (at(pic, x, y) == m.colour) {
          minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
          EXPECT_EQ(at(mask, x, y), kBlack) << "frame pixel not covered by the mask";
        }
    // The frame is centred in the 64×32 picture. Marker 2 (56×28) gets x0 = 4 and y0 = 2, so its
    // frame spans columns 4 to 59 and rows 2 to 29.
    const int x0 = (64 - m.w) / 2, y0 = (32 - m.h) / 2;
    EXPECT_EQ(minX, x0) << "marker " << m.n;
    EXPECT_EQ(maxX, x0 + m.w - 1) << "marker " << m.n;
    EXPECT_EQ(minY, y0) << "marker " << m.n;
    EXPECT_EQ(maxY, y0 + m.h - 1) << "marker " << m.n;
    // Dashes leave gaps along the edges; corner marks leave the middles empty.
    int onTop = 0;
    for (int x = x0; x < x0 + m.w; ++x) onTop += at(pic, x, y0) == m.colour;
    if (m.dashed) {
      // A dashed top edge must cover more than half its width but not all of it.
      EXPECT_GT(onTop, m.w / 2) << "marker " << m.n;
      EXPECT_LT(onTop, m.w) << "marker " << m.n << " frame is not dashed";
    } else {
      // Corner marks leave the middles of the top and left edges empty but fill two opposite
      // corners.
      EXPECT_NE(at(pic, x0 + m.w / 2, y0), m.colour);
      EXPECT_NE(at(pic, x0, y0 + m.h / 2), m.colour);
      EXPECT_EQ(at(pic, x0, y0), m.colour);
      EXPECT_EQ(at(pic, x0 + m.w - 1, y0 + m.h - 1), m.colour);
    }
    // The bass inside is grey.
    int grey = 0, coloured = 0;
    // Inset 2 pixels from the frame. Every non-black pixel must have equal red, green and blue,
    // and there must be more than 50 of them.
    for (int y = y0 + 2; y < y0 + m.h - 2; ++y)
      for (int x = x0 + 2; x < x0 + m.w - 2; ++x) {
        const QRgb c = at(pic, x, y);
        if (c == kBlack) continue;
        (qRed(c) == qGreen(c) && qGreen(c) == qBlue(c) ? grey : coloured)++;
      }
    EXPECT_GT(grey, 50) << "marker " << m.n;
    EXPECT_EQ(coloured, 0) << "marker " << m.n;
  }
}

// ---------- sounds ----------

quint32 u32(const QByteArray& b, int at) {
  // Little-endian read. Each byte is cast to quint8 first, so a byte of 0x80 or above does not
  // sign-extend into the higher bits.
  return quint32(quint8(b[at])) | quint32(quint8(b[at + 1])) << 8 | quint32(quint8(b[at + 2])) << 16 |
         quint32(quint8(b[at + 3])) << 24;
}
// Little-endian 16-bit read, built the same way as u32.
quint16 u16(const QByteArray& b, int at) { return quint16(quint8(b[at]) | quint8(b[at + 1]) << 8); }

// Each file must carry the plain 44-byte header: RIFF size equal to file size minus 8, a 16-byte
// fmt chunk, PCM, mono, 8 bits, then data.
TEST(Sounds, AreEightBitMonoPcmWaveWithTheirRatesAndDurations) {
  struct Sound { int id; quint32 rate; double ms; bool loop; };
  const Sound sounds[] = {{101, 11025, 354, false}, {102, 22050, 51, true},  {103, 11025, 86, false},
                          {104, 11025, 567, false}, {105, 11025, 2200, false}, {106, 22050, 1000, true}};
  for (const Sound& s : sounds) {
    SCOPED_TRACE(s.id);
    const QByteArray b = readFile(kAssets + QStringLiteral("/sounds/%1.wav").arg(s.id));
    ASSERT_GE(b.size(), 44);
    EXPECT_EQ(b.left(4), "RIFF");
    EXPECT_EQ(u32(b, 4), quint32(b.size() - 8));
    EXPECT_EQ(b.mid(8, 8), "WAVEfmt ");
    EXPECT_EQ(u32(b, 16), 16u);
    EXPECT_EQ(u16(b, 20), 1) << "PCM";
    EXPECT_EQ(u16(b, 22), 1) << "mono";
    EXPECT_EQ(u32(b, 24), s.rate);
    // The byte rate equals the sample rate because each mono 8-bit sample takes one byte.
    EXPECT_EQ(u32(b, 28), s.rate) << "bytes per second";
    EXPECT_EQ(u16(b, 32), 1) << "block align";
    EXPECT_EQ(u16(b, 34), 8) << "bits";
    EXPECT_EQ(b.mid(36, 4), "data");
    const quint32 n = u32(b, 40);
    ASSERT_LE(44 + qsizetype(n), b.size());
    // Sound 101 at 11025 Hz and 354 ms is about 3903 samples. The 10% tolerance accepts 318.6 to
    // 389.4 ms.
    const double ms = 1000.0 * n / s.rate;
    EXPECT_NEAR(ms, s.ms, s.ms * 0.1);
    std::vector<int> v(n);
    int loudest = 0;
    for (quint32 i = 0; i < n; ++i) {
      // 8-bit PCM is unsigned with silence at 128, so subtracting 128 centres each sample on zero.
      v[i] = quint8(b[44 + int(i)]) - 128;
      loudest = std::max(loudest, std::abs(v[i]));
    }
    EXPECT_GT(loudest, 60) << "too quiet";
    if (s.loop) {
      // A loop starts at a zero crossing and its wrap is no larger a step than
      // the sound takes elsewhere.
      EXPECT_LE(std::abs(v.front()), 8);
      int biggestStep = 0;
      for (size_t i = 1; i < v.size(); ++i) biggestStep = std::max(biggestStep, std::abs(v[i] - v[i - 1]));
      // The wrap may jump no more than the larger of 6 and a third of the biggest step inside the
      // sound. A biggest step of 30 allows 10.
      EXPECT_LE(std::abs(v.front() - v.back()), std::max(6, biggestStep / 3)) << "click at the wrap";
    } else {
      EXPECT_LE(std::abs(v.front()), 4) << "starts with a click";
      EXPECT_LE(std::abs(v.back()), 4) << "ends with a click";
    }
  }
}

// ---------- help pages ----------

QByteArray convert(const QByteArray& in, const char* from, const char* to, bool* ok) {
  // Converts the whole buffer in one call. ok is false if the converter cannot open, the
  // conversion stops, or input is left over.
  iconv_t cd = iconv_open(to, from);
  *ok = cd != iconv_t(-1);
  if (!*ok) return {};
  // Four bytes out per byte in, plus 16, is the room given for the output.
  QByteArray src = in, out(in.size() * 4 + 16, '\0');
  char* s = src.data();
  char* d = out.data();
  size_t left = size_t(src.size()), room = size_t(out.size());
  *ok = iconv(cd, &s, &left, &d, &room) != size_t(-1) && left == 0;
  iconv_close(cd);
  // Trims the output to the bytes actually written.
  out.resize(out.size() - qsizetype(room));
  return out;
}

// A source line with its rules' placeholders ({CASTS} …) as a pattern that
// any filled-in text of the line matches.
QRegularExpression filledLine(const QString& source) {
  // Each {NAME} placeholder becomes [^{}]+, and the text around it is escaped. "あと{CASTS}投" then
  // matches "あと10投" but not "あと投".
  QString pattern;
  qsizetype from = 0;
  static const QRegularExpression placeholder(QStringLiteral("\\{[A-Z_]+\\}"));
  for (auto it = placeholder.globalMatch(source); it.hasNext();) {
    const auto m = it.next();
    pattern += QRegularExpression::escape(source.mid(from, m.capturedStart() - from)) + "[^{}]+";
    from = m.capturedEnd();
  }
  pattern += QRegularExpression::escape(source.mid(from));
  // Anchored, so the whole page line must match, not just part of it.
  return QRegularExpression(QRegularExpression::anchoredPattern(pattern));
}

TEST(HelpPages, AreCodePage932WithCrLfTheirLineCountsAndHeadings) {
  for (int n = 0; n < tomiro::help::kPageCount; ++n) {
    const tomiro::help::PageSource& p = tomiro::help::kPages[n];
    const int id = tomiro::help::kFirstPageResource + n;
    SCOPED_TRACE(id);
    QByteArray b = readFile(kAssets + QStringLiteral("/text/%1.txt").arg(id));
    ASSERT_FALSE(b.isEmpty());
    int nuls = 0;
    while (b.endsWith('\0')) b.chop(1), ++nuls;
    EXPECT_LE(nuls, 3) << "only 0 to 3 NULs may pad the end";
    EXPECT_FALSE(b.contains('\0')) << "NUL inside the text";
    EXPECT_TRUE(b.endsWith("\r\n"));
    // Three counts that all equal the page's line count show that every line ends in CR LF and
    // that no CR or LF stands alone.
    EXPECT_EQ(b.count("\r\n"), p.lines);
    EXPECT_EQ(b.count('\n'), p.lines) << "a line end without CR";
    EXPECT_EQ(b.count('\r'), p.lines) << "a CR without LF";
    bool ok = false;
    const QByteArray utf8 = convert(b, "CP932", "UTF-8", &ok);
    ASSERT_TRUE(ok) << "not valid code page 932";
    bool back = false;
    // Converting back must give the same bytes, so any byte sequence that code page 932 maps
    // ambiguously is caught.
    EXPECT_EQ(convert(utf8, "UTF-8", "CP932", &back), b) << "code page 932 does not round-trip";
    EXPECT_TRUE(back);
    const QStringList lines = QString::fromUtf8(utf8).split(QStringLiteral("\r\n"));
    // The file ends with CR LF, so splitting on it gives one empty entry after the last line.
    ASSERT_EQ(lines.size(), p.lines + 1);
    EXPECT_EQ(lines.front(), QString::fromUtf8(p.heading));
    // Shape: blank lines, paragraphs opened by ◆, continuation lines indented
    // by a full-width blank.
    int paragraphs = 0;
    for (int i = 1; i < p.lines; ++i) {
      const QString& l = lines[i];
      if (l.startsWith(QStringLiteral("◆"))) ++paragraphs;
      EXPECT_TRUE(l.isEmpty() || l.startsWith(QStringLiteral("◆")) || l.startsWith(QStringLiteral("　")))
          << "line " << i + 1 << ": " << qPrintable(l);
      EXPECT_FALSE(l.endsWith(' ') || l.endsWith(QStringLiteral("　"))) << "trailing blank on line " << i + 1;
    }
    EXPECT_GE(paragraphs, 3);
    // The page says what its source says, the rules' numbers filled in.
    const QStringList source = QString::fromUtf8(
        readFile(QStringLiteral(TOMIRO_ASSET_SOURCE_DIR "/help/page%1.txt").arg(n + 1))).split('\n');
    // The source is split on LF alone, so it must hold the same number of lines, its last line
    // ending in a newline as well.
    ASSERT_EQ(source.size(), lines.size());
    for (qsizetype i = 0; i < source.size(); ++i)
      EXPECT_TRUE(filledLine(source[i]).match(lines[i]).hasMatch())
          << "line " << i + 1 << ": " << qPrintable(lines[i]) << " for " << qPrintable(source[i]);
  }
}

// ---------- determinism ----------

std::map<QString, QByteArray> hashes(const QString& dir) {
  // Maps each path relative to dir to the SHA-256 of its contents. An unreadable file hashes as
  // empty.
  std::map<QString, QByteArray> out;
  QDirIterator it(dir, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    out[QDir(dir).relativeFilePath(path)] = QCryptographicHash::hash(readFile(path), QCryptographicHash::Sha256);
  }
  return out;
}

TEST(Generator, WritesByteIdenticalFilesOnEveryRun) {
  QTemporaryDir a, b;
  ASSERT_TRUE(a.isValid() && b.isValid());
  for (const QString& dir : {a.path(), b.path()}) {
    // Runs the generator into two fresh directories with a 120 s limit each. A nonzero exit fails
    // with the generator's error output.
    QProcess gen;
    gen.start(QStringLiteral(TOMIRO_ASSETGEN), {QStringLiteral(TOMIRO_ASSET_SOURCE_DIR), dir});
    ASSERT_TRUE(gen.waitForFinished(120000));
    ASSERT_EQ(gen.exitCode(), 0) << gen.readAllStandardError().constData();
  }
  const auto first = hashes(a.path()), second = hashes(b.path()), built = hashes(kAssets);
  // At least 96 files per run. Both runs must match each other.
  EXPECT_GE(first.size(), 96u);
  EXPECT_EQ(first, second);
  // Every generated file must be in the build's asset folder with the same hash. Extra files in
  // the build are not checked here.
  for (const auto& [path, hash] : first) {
    auto it = built.find(path);
    ASSERT_NE(it, built.end()) << qPrintable(path) << " missing from the build";
    EXPECT_EQ(it->second, hash) << qPrintable(path) << " differs from the build's copy";
  }
}

// The generator refuses a help source that is off, and writes no catalogue.
TEST(Generator, RefusesAHelpSourceThatIsOff) {
  // What is wrong, which page (1-based) gets the edit, the edit itself, and a phrase the error
  // output must contain.
  struct Case {
    const char* what;
    int page;
    std::function<void(QByteArray&)> edit;
    const char* says;
  };
  const Case cases[] = {
      {"a line too many", 3, [](QByteArray& t) { t.append("　一行多い\n"); }, "the page needs"},
      {"a character outside code page 932", 2, [](QByteArray& t) { t.replace("竿", "🎣"); },
       "code page 932"},
      {"a rule the game does not have", 1,
       [](QByteArray& t) { t.replace("{CASTS}投（", "{CAST}投（"); }, "no rule is called {CAST}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir source, out;
    ASSERT_TRUE(source.isValid() && out.isValid());
    QDir().mkpath(source.path() + "/help");
    // Copies every help page into a temporary source and edits only the case's page.
    for (int n = 1; n <= tomiro::help::kPageCount; ++n) {
      QByteArray text = readFile(QStringLiteral(TOMIRO_ASSET_SOURCE_DIR "/help/page%1.txt").arg(n));
      if (n == c.page) c.edit(text);
      QFile f(source.path() + QStringLiteral("/help/page%1.txt").arg(n));
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(text);
    }
    QProcess gen;
    gen.start(QStringLiteral(TOMIRO_ASSETGEN), {source.path(), out.path()});
    ASSERT_TRUE(gen.waitForFinished(120000));
    // The run must fail, its error output must contain the expected phrase, and no assets.qrc may
    // appear in the output folder.
    EXPECT_NE(gen.exitCode(), 0);
    EXPECT_TRUE(gen.readAllStandardError().contains(c.says));
    EXPECT_FALSE(QFile::exists(out.path() + "/assets.qrc"));
  }
}

}  // namespace
