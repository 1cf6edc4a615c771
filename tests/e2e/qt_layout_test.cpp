// The real game on the Qt platform on desktops of several sizes and
// densities (Qt's offscreen display, configured like each desktop): the
// zoom it is shown at, every control inside its window and every window on
// the screen with its texts whole, every line of every help page on one line
// of the text area in the shipped face, and pictures enlarged into even
// blocks of device pixels. Each window is kept as a picture in the artefact
// folder (TOMIRO_ARTEFACTS).
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTimer>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "bass/catch_window.h"
#include "cast/lure_window.h"
#include "help/help_window.h"
#include "platform/qt/qt_controls.h"
#include "platform/qt/qt_platform.h"
#include "platform/qt/qt_windows.h"
#include "platform/qt/qt_zoom.h"
#include "platform/raster/raster.h"
#include "record/record_window.h"
#include "core/game.h"
#include "shell/startup.h"

namespace tomiro::qtp {
namespace {

// ------------------------------------------------------------------ zoom rule

TEST(Zoom, DesktopScaleIsLoweredUntilTheScreenHoldsThePlayArea) {
  struct Case {
    int desktop;
    int w, h;
    double player;
    int zoom;
  };
  const Case cases[] = {
      {1, 1024, 768, 1, 1},    {2, 2560, 1440, 1, 2},  {2, 3840, 2160, 1, 2},
      {3, 3840, 2160, 1, 3},   {2, 1920, 1080, 1, 1},  // 960×540 would be too small
      {2, 1600, 1200, 1, 2},   // exactly 800×600
      {2, 1599, 1200, 1, 1},   {3, 2560, 1440, 1, 2},  {4, 3840, 2160, 1, 3},
      {2, 3840, 2160, 2, 1},   // the player's factor on top: 960×540 logical at 2 × 2
      {2, 3200, 2400, 2, 2},   {2, 1920, 1200, 2, 1},  {1, 1024, 768, 2, 1},  // never below 1
      {0, 1024, 768, 1, 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(fittingZoom(c.desktop, c.w, c.h, c.player), c.zoom)
        << c.desktop << " on " << c.w << "x" << c.h << " with " << c.player;
}

// ------------------------------------------------------------------ desktops

struct Desktop {
  const char* name;
  int width;
  int height;
  int dpi;   // the desktop's density (Xft.dpi on X11)
  int zoom;  // the whole-number zoom the game must be shown at
};

void PrintTo(const Desktop& d, std::ostream* os) { *os << d.name; }

// The game's own folder for its ranking file, the real platform otherwise;
// no lock: a game a developer plays meanwhile must not be refused.
class InFolder final : public platform::Platform {
 public:
  InFolder(QtPlatform& qt, std::string folder) : qt_(qt), folder_(std::move(folder)) {}
  std::unique_ptr<platform::Window> createWindow(const platform::WindowDesign& d,
                                                 platform::Window* owner) override {
    return qt_.createWindow(d, owner);
  }
  std::unique_ptr<platform::Timer> createTimer(const std::string& n, int ms) override {
    return qt_.createTimer(n, ms);
  }
  std::unique_ptr<platform::Surface> createSurface(platform::Size s) override {
    return qt_.createSurface(s);
  }
  platform::PictureRef picture(const std::string& n) override { return qt_.picture(n); }
  void prefetchPictures(const std::vector<std::string>& n) override { qt_.prefetchPictures(n); }
  std::optional<platform::Bytes> resource(const std::string& t, int id) override {
    return qt_.resource(t, id);
  }
  void pumpEvents() override { qt_.pumpEvents(); }
  void sleep(int ms) override { qt_.sleep(ms); }
  void messageBox(const std::string& t, const std::string& title, platform::Icon i) override {
    qt_.messageBox(t, title, i);
  }
  platform::Audio& audio() override { return qt_.audio(); }
  platform::FileSystem& files() override { return qt_.files(); }
  // The screen's and the settings' answers are the desktop's; the lock and
  // the folders are this test's own.
  void answer(platform::Question& question) override {
    using namespace platform;
    std::visit(Overloaded{
                   [](Asked<SingleInstance>& a) { a.answer = true; },
                   [this](Asked<ProgramFolder>& a) { a.answer = folder_; },
                   [this](Asked<DataFolder>& a) { a.answer = folder_; },
                   [this](auto& a) { a.answer = qt_.ask(a.question); },
               },
               question);
  }
  std::string fromCodePage932(const platform::Bytes& b) override { return qt_.fromCodePage932(b); }
  platform::Bytes toCodePage932(const std::string& s) override { return qt_.toCodePage932(s); }
  double random() override { return qt_.random(); }
  void reseedFromClock() override { qt_.reseedFromClock(); }
  void quit(int status) override { qt_.quit(status); }
  bool closing() const override { return qt_.closing(); }
  void keepSetting(const std::string& key, const std::string& value) override {
    qt_.keepSetting(key, value);
  }
  void holdTimers(bool held) override { qt_.holdTimers(held); }

 private:
  QtPlatform& qt_;
  std::string folder_;
};

QWidget* widgetOf(platform::Control* c) { return static_cast<QtControl*>(c)->widget(); }
QWidget* widgetOf(platform::Window& w) { return static_cast<QtWindow&>(w).widget(); }

QString describe(const QWidget* w) {
  return w->window()->objectName() + QLatin1Char('.') + w->objectName();
}

QString rectText(const QRect& r) {
  return QStringLiteral("(%1, %2) %3×%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

class Layout : public ::testing::TestWithParam<Desktop> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.isValid());
    const Desktop& d = GetParam();
    // Qt's offscreen display, sized and dense like the desktop.
    const QString config = folder_.filePath(QStringLiteral("screen.json"));
    QFile file(config);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral(R"({"screens": [{"name": "Screen0", "x": 0, "y": 0,
        "width": %1, "height": %2, "logicalDpi": %3, "logicalBaseDpi": 96, "dpr": 1}]})")
                   .arg(d.width)
                   .arg(d.height)
                   .arg(d.dpi)
                   .toUtf8());
    file.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toLocal8Bit());
    for (const char* name : {"QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS",
                             "QT_ENABLE_HIGHDPI_SCALING", "QT_SCALE_FACTOR_ROUNDING_POLICY",
                             "QT_FONT_DPI"})
      qunsetenv(name);
    artefacts_ = qEnvironmentVariable("TOMIRO_ARTEFACTS");
    if (!artefacts_.isEmpty()) {
      artefacts_ += QLatin1Char('/') + QString::fromUtf8(d.name);
      QDir(artefacts_).removeRecursively();
      QDir().mkpath(artefacts_);
    }
  }

  // A window's picture for a look by eye.
  void keep(QWidget* top, const QString& label) {
    if (artefacts_.isEmpty() || top == nullptr) return;
    top->grab().save(artefacts_ + QLatin1Char('/') + label + QStringLiteral(".png"));
  }

  // The window wholly on the screen, each of its controls inside the control
  // or window it lies in, and every caption whole on one line.
  void checkWindow(QWidget* top, const QString& label) {
    ASSERT_NE(top, nullptr) << label.toStdString();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_TRUE(screen.contains(top->frameGeometry()))
        << label.toStdString() << " at " << rectText(top->frameGeometry()).toStdString()
        << " leaves the screen " << rectText(screen).toStdString();
    for (QWidget* w : top->findChildren<QWidget*>()) {
      const QString name = w->objectName();
      if (name.isEmpty() || name.startsWith(QLatin1String("qt_")) || !w->isVisibleTo(top)) continue;
      // The focus holder lies off screen on purpose.
      if (top->objectName() == QLatin1String("Form1") && name == QLatin1String("Command1")) continue;
      const QWidget* parent = w->parentWidget();
      if (parent != top) {
        EXPECT_TRUE(parent->rect().contains(w->geometry()))
            << describe(w).toStdString() << " at " << rectText(w->geometry()).toStdString()
            << " leaves " << describe(parent).toStdString() << " of "
            << rectText(parent->rect()).toStdString();
      }
      checkCaption(w);
    }
  }

  static void checkCaption(QWidget* w) {
    const QFontMetrics metrics(w->font());
    auto fits = [&](const QString& text, int width, int height) {
      if (text.isEmpty()) return;
      const int advance = metrics.horizontalAdvance(text);
      EXPECT_LE(advance, width) << describe(w).toStdString() << " \"" << text.toStdString()
                                << "\" is " << advance << " pixels wide in " << width;
      EXPECT_LE(metrics.ascent(), height) << describe(w).toStdString() << " \""
                                          << text.toStdString() << "\" is cut at the top";
    };
    if (auto* button = qobject_cast<QAbstractButton*>(w)) {
      // The face's caption area: the raised edges take 3 and 2 pixels.
      fits(button->text(), w->width() - 6, w->height() - 4);
    } else if (auto* label = qobject_cast<QLabel*>(w)) {
      if (!label->text().contains(QLatin1Char('\n')))
        fits(label->text(), label->contentsRect().width(), label->contentsRect().height());
    } else if (auto* frame = qobject_cast<QGroupBox*>(w)) {
      // The caption breaks the etched line 7 pixels in, with 2 pixels either side.
      fits(frame->title(), w->width() - 7 - 4 - 2, w->height());
    } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
      if (edit->maxLength() <= 16) {
        const QString widest(edit->maxLength(), QLatin1Char('W'));
        fits(widest, edit->contentsRect().width() - 4, edit->contentsRect().height());
      }
    }
  }

  // Runs `check` on the modal window `name` as soon as it is open.
  static void whenModal(const char* name, std::function<void(QWidget*)> check) {
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, name, check] {
      QWidget* modal = QApplication::activeModalWidget();
      if (modal == nullptr || !modal->isVisible() || modal->objectName() != QLatin1String(name))
        return;
      poll->stop();
      poll->deleteLater();
      check(modal);
    });
    poll->start(20);
  }

  static void click(QWidget* top, const char* name) {
    auto* button = top->findChild<QAbstractButton*>(QLatin1String(name));
    ASSERT_NE(button, nullptr) << name;
    button->click();
  }

  QTemporaryDir folder_;
  QString artefacts_;
};

// Every line of the page shown in the text area is laid out on one line.
void checkHelpLines(QPlainTextEdit* text, int page, const Desktop& d) {
  QTextDocument* doc = text->document();
  int lines = 0;
  for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
    doc->documentLayout()->blockBoundingRect(block);  // lays the block out
    ++lines;
    EXPECT_EQ(block.layout()->lineCount(), 1)
        << "page " << page << " line " << lines << " wraps at " << d.dpi << " dpi in "
        << text->viewport()->width() - 2 * doc->documentMargin() << " pixels: \"" << block.text().toStdString() << "\" ("
        << QFontMetrics(text->font()).horizontalAdvance(block.text()) << " pixels)";
  }
  EXPECT_GT(lines, 20) << "page " << page;
}

TEST_P(Layout, EveryWindowFitsWithItsTextsWhole) {
  const Desktop& d = GetParam();
  int argc = 1;
  char name[] = "tomiro";
  char* argv[] = {name, nullptr};
  auto qt = QtPlatform::create(argc, argv);
  InFolder platform(*qt, folder_.path().toStdString() + "/");
  bool reachedEnd = false;
  {
    Game g(platform);
    const int status = qt->run([&] {
      shell::Main(g);

      // The zoom, and the play area at exactly Z×Z device pixels per pixel.
      QScreen* screen = QGuiApplication::primaryScreen();
      EXPECT_DOUBLE_EQ(screen->devicePixelRatio(), d.zoom);
      EXPECT_GE(screen->geometry().width(), 800);
      EXPECT_GE(screen->geometry().height(), 600);
      QWidget* play = widgetOf(g.f1.picP);
      EXPECT_EQ(play->size(), QSize(800, 600));
      const QImage shown = play->grab().toImage().convertToFormat(QImage::Format_RGB32);
      ASSERT_EQ(shown.size(), QSize(800 * d.zoom, 600 * d.zoom));
      auto* surface = dynamic_cast<raster::RasterSurface*>(g.f1.picP->surface());
      ASSERT_NE(surface, nullptr);
      const QImage& drawn = surface->image();
      const QRect prompt = widgetOf(g.f1.chkCOMENT)->geometry();
      int wrong = 0;
      for (int y = 0; y < 600 * d.zoom; ++y)
        for (int x = 0; x < 800 * d.zoom; ++x)
          if (!prompt.contains(x / d.zoom, y / d.zoom) &&
              shown.pixel(x, y) != drawn.pixel(x / d.zoom, y / d.zoom))
            ++wrong;
      EXPECT_EQ(wrong, 0) << "device pixels that are not their picture pixel";

      // The bar: its ten controls inside its 800×86 pixels.
      QWidget* bar = widgetOf(g.f1.picBAR);
      EXPECT_EQ(bar->size(), QSize(800, 86));
      for (platform::Control* c : {g.f1.lblCAST, g.f1.lblNUM, g.f1.LabelGET, g.f1.lblGET,
                                   g.f1.cmdING, g.f1.cmdRUAR, g.f1.cmdPLACE, g.f1.cmdSERCH,
                                   g.f1.cmdHELP, g.f1.cmdEXIT}) {
        EXPECT_EQ(widgetOf(c)->parentWidget(), bar) << c->name();
        EXPECT_TRUE(bar->rect().contains(widgetOf(c)->geometry())) << c->name();
      }
      QWidget* main = widgetOf(*g.f1.form);
      checkWindow(main, QStringLiteral("main"));
      keep(main, QStringLiteral("01-main"));

      // Help: every page, every line.
      platform::Window& help = g.form6->window();
      QWidget* helpTop = widgetOf(help);
      help.centerOn(g.f1.form.get());
      help.show();
      g.pump();
      auto* text = helpTop->findChild<QPlainTextEdit*>(QStringLiteral("txtHELP"));
      EXPECT_EQ(QFontInfo(text->font()).family(), QStringLiteral("IPAPGothic"));
      const char* pageButtons[] = {"cmdRURU", "cmdCAST", "cmdRUAR", "cmdHIT", "cmdOTHER"};
      for (int page = 5; page >= 1; --page) {
        click(helpTop, pageButtons[page - 1]);
        g.pump();
        checkHelpLines(text, page, d);
        keep(helpTop, QStringLiteral("02-help-page%1").arg(page));
      }
      checkWindow(helpTop, QStringLiteral("help"));
      help.hide();
      g.pump();

      // The record window with a few lines of log.
      g.st.CAST_NUM = 3;
      g.form4->SET_CAST_MSG(CastResult::Bite);
      g.form4->SET_GET_MSG(47);
      whenModal("Form4", [&](QWidget* top) {
        checkWindow(top, QStringLiteral("record"));
        keep(top, QStringLiteral("03-record"));
        click(top, "cmdCLOSE");
      });
      g.form4->showModal();

      whenModal("Form2", [&](QWidget* top) {
        checkWindow(top, QStringLiteral("lure"));
        keep(top, QStringLiteral("04-lure"));
        click(top, "cmdCLOSE");
      });
      cast::showLureWindow(g);

      // The catch window once its photo wriggles.
      g.st.BASS_CM = 60;
      whenModal("Form3", [&](QWidget* top) {
        QTimer::singleShot(700, top, [&, top] {
          checkWindow(top, QStringLiteral("catch"));
          keep(top, QStringLiteral("05-catch"));
          click(top, "cmdOK");
        });
      });
      bass::showCatchWindow(g);

      // The longest of the start-up refusals.
      whenModal("", [&](QWidget* top) {
        auto* box = qobject_cast<QMessageBox*>(top);
        ASSERT_NE(box, nullptr);
        checkWindow(top, QStringLiteral("message box"));
        auto* label = top->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        ASSERT_NE(label, nullptr);
        EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->contentsRect().width())
            << "the box's text is cut";
        keep(top, QStringLiteral("06-message-box"));
        box->button(QMessageBox::Ok)->click();
      });
      g.p.messageBox("既に「BASS fishing in 富見湖」は起動しています！　　　　", "警告！",
                     platform::Icon::Critical);

      whenModal("Form5", [&](QWidget* top) {
        checkWindow(top, QStringLiteral("farewell"));
        keep(top, QStringLiteral("07-farewell"));
        reachedEnd = true;
        click(top, "Command1");
      });
      g.f1.form->close();
    });
    EXPECT_EQ(status, 0);
  }
  EXPECT_TRUE(reachedEnd) << "the farewell box never showed";
  qt.reset();
}

INSTANTIATE_TEST_SUITE_P(
    Desktops, Layout,
    ::testing::Values(Desktop{"1024x768_96dpi", 1024, 768, 96, 1},
                      Desktop{"1920x1080_120dpi", 1920, 1080, 120, 1},
                      // 1.5 rounds to 2, but 960×540 would not hold the play area.
                      Desktop{"1920x1080_144dpi", 1920, 1080, 144, 1},
                      Desktop{"1920x1080_192dpi", 1920, 1080, 192, 1},
                      Desktop{"2560x1440_144dpi", 2560, 1440, 144, 2},
                      Desktop{"3840x2160_192dpi", 3840, 2160, 192, 2},
                      // 3 lowered to 2.
                      Desktop{"2560x1440_288dpi", 2560, 1440, 288, 2}),
    [](const auto& info) {
      std::string n = info.param.name;
      for (char& c : n)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      return n;
    });

}  // namespace
}  // namespace tomiro::qtp
