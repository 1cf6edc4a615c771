// The catch window: measures the landed bass, shows the wriggling photo with
// the size, and hands the catch to the record on OK.
#include "bass/catch_window.h"

#include <array>
#include <memory>

#include "bass/catch_window_layout.h"
#include "core/bass_classes.h"
#include "core/game.h"
#include "core/keys.h"
#include "core/layout.h"
#include "core/palette.h"
#include "core/rules.h"
#include "record/record_window.h"
#include "scene/pictures.h"

namespace tomiro::bass {
namespace {

using palette::kRed;
using palette::kYellow;
constexpr platform::Size kHangingBass{130, 350};

// One catch window; everything lives only while it is open.
class CatchWindow {
 public:
  explicit CatchWindow(Game& g) : g_(g) {
    loadPictures();
    createControls();

    g_.pump();
    g_.p.reseedFromClock();
    g_.pump();
    LANDED_CM_ = landedCmFor(g_.st.BASS_CM, g_.p.random());
    photo_ = photoGeometry(LANDED_CM_);

    paintBanner();
    paintSizeText();

    g_.pump();
    Timer1_->start();
  }

  void run() {
    // Only OK ends the window; should anything else hide it, it comes back.
    while (!confirmed_) form_->showModal();
  }

 private:
  void loadPictures() {
    platform::Platform& p = g_.p;
    backdrop_ = scene::loadPicture(p, "form3/backdrop", {kPhotoRect.w, kPhotoRect.h});
    imgGETO_ = scene::loadPicture(p, "form3/imgGETO", {200, 130});
    for (int i = 1; i <= 2; ++i) {
      imgGET_[i] = scene::loadPicture(p, "form3/imgGET_" + std::to_string(i), kHangingBass);
      imgM_GET_[i] =
          scene::loadPicture(p, "form3/imgM_GET_" + std::to_string(i), kHangingBass, true);
    }
  }

  void createControls() {
    form_ = core::buildWindow(g_, kForm3Layout, g_.f1.form.get());
    picPHOTO_ = &core::control(*form_, "picPHOTO");
    // The composition surface beneath the photo is never seen: off screen.
    picPBACK_ = g_.p.createSurface({kPhotoRect.w, kPhotoRect.h});
    cmdOK_ = &core::control(*form_, "cmdOK");
    cmdOK_->onClick = [this] { onOk(); };
    // No close box: the window ends only by OK, which holds the focus.
    form_->onCloseRequest = [] {};
    form_->onActivate = [this] { cmdOK_->setFocus(); };
    // Enter and Space are OK; Esc does nothing.
    form_->onKeyDown = [this](int key) {
      platform::Control* const only[] = {cmdOK_};
      core::dialogKey(key, only, cmdOK_);
    };
    form_->centerOn(g_.f1.form.get());

    Timer1_ = g_.p.createTimer("Form3.Timer1", kWriggleInterval);
    Timer1_->onTick = [this] { onWriggle(); };
  }

  // The banner on red becomes what the photo shows until the first frame,
  // and what any repaint restores.
  void paintBanner() {
    platform::Surface& photo = *picPHOTO_->surface();
    photo.setBackgroundPicture(nullptr);
    photo.setBackgroundColor(kRed);
    photo.clear();
    photo.drawPicture(*imgGETO_, 40, 80);
    g_.pump();
    photo.captureBackground();
  }

  // The size in yellow with a dark shadow, baked into the backdrop so that
  // every frame starts from it.
  void paintSizeText() {
    platform::Surface& back = *picPBACK_;
    back.setBackgroundPicture(backdrop_);
    back.clear();
    const platform::Font font{platform::kFaceMonospace, g_.st.FONT_36, true};
    const std::string text = sizeText(LANDED_CM_);
    back.drawText(148, 350, text, font, palette::kBlack);
    back.drawText(140, 342, text, font, kYellow);
    back.captureBackground();
  }

  void onWriggle() {
    if (++PHOTO_TICK_ > 2) PHOTO_TICK_ = 1;
    platform::Surface& back = *picPBACK_;
    back.clear();
    back.drawPictureScaled(*imgM_GET_[PHOTO_TICK_], photo_.x, photo_.y, photo_.w, photo_.h,
                           platform::RasterOp::And);
    back.drawPictureScaled(*imgGET_[PHOTO_TICK_], photo_.x, photo_.y, photo_.w, photo_.h,
                           platform::RasterOp::Xor);
    picPHOTO_->surface()->drawSurface(back, 0, 0);
  }

  void onOk() {
    if (confirmed_) return;
    Timer1_->stop();
    if (g_.form4) g_.form4->SET_GET_MSG(LANDED_CM_);
    g_.st.BIG_GET = bigGetAfterCatch(g_.st.BIG_GET, g_.st.BASS_CM, g_.st.CAST_NUM);
    confirmed_ = true;
    form_->hide();
  }

  Game& g_;
  std::int16_t LANDED_CM_ = 0;
  platform::Rect photo_;  // PHOTO_X, PHOTO_Y, PHOTO_W, PHOTO_H
  std::int16_t PHOTO_TICK_ = 0;
  bool confirmed_ = false;

  platform::PictureRef backdrop_, imgGETO_;
  std::array<platform::PictureRef, 3> imgGET_, imgM_GET_;  // 1 and 2
  std::unique_ptr<platform::Surface> picPBACK_;
  // Declared last so that they go first: no handler outlives the fields.
  std::unique_ptr<platform::Window> form_;
  platform::Control* picPHOTO_ = nullptr;
  platform::Control* cmdOK_ = nullptr;
  std::unique_ptr<platform::Timer> Timer1_;
};

}  // namespace

std::int16_t landedCmFor(int bassCm, double r) {
  return static_cast<std::int16_t>(bassCm + static_cast<int>(10 * r));
}

platform::Rect photoGeometry(int landedCm) {
  return {108 - landedCm, 34, 2 * landedCm + 5, 5 * landedCm + 25};
}

std::string sizeText(int landedCm) { return std::to_string(landedCm) + "cm!"; }

std::int16_t bigGetAfterCatch(std::int16_t bigGet, int bassCm, int castNum) {
  if (!core::bassClass(bassCm).big) return bigGet;
  const int raised = bigGet + 1;
  if (raised > kBigGetCap)
    return static_cast<std::int16_t>(castNum > kBigGetLateCast ? kBigGetTop : kBigGetCap);
  return static_cast<std::int16_t>(raised);
}

void showCatchWindow(Game& g) {
  CatchWindow window(g);
  window.run();
}

}  // namespace tomiro::bass
