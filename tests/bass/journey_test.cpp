// A whole cast on the simulation, from the swing to the catch in the record.
#include <gtest/gtest.h>

#include "bass_fixture.h"

namespace tomiro::bass::testing {
namespace {

using Journey = BassGame;

TEST_F(Journey, CastIntoAZoneFightToTheBankAndTheCatchIsLogged) {
  h.startCasting();
  paintZoneMap(kZone60);
  const std::int64_t t0 = h.now() + 100;
  h.sim.click(t0, "Form1.picP", MouseButton::Left);
  // Right press while swing frame 11 shows: the longest throw, held to the water.
  h.sim.mouseDown(t0 + 1050, "Form1.picP", MouseButton::Right);
  ASSERT_TRUE(runUntil([&] { return st.LURE_IN_WATER; }, 10000));
  h.sim.mouseUp(h.now(), "Form1.picP", MouseButton::Right);
  EXPECT_GT(st.LURE_X, 700);
  h.run(2000);  // let it sink a while
  ASSERT_LT(st.LURE_Y, -12);

  h.sim.queueRandom({kYellow});
  h.sim.mouseDown(h.now(), "Form1.picP", MouseButton::Right);
  h.sim.mouseUp(h.now(), "Form1.picP", MouseButton::Right);
  h.sim.runUntil(h.now());
  h.sim.runUntil(h.now());  // the tick that fell due in the strike's pause
  ASSERT_TRUE(st.BASS_HOOKED);
  ASSERT_EQ(st.BASS_CM, 60);

  // Every yellow line lets a left press bring the bass toward the bank and up.
  for (int i = 0; i < 20 && !st.BASS_RISING; ++i) {
    pull();
    fightTick(kYellow);
  }
  ASSERT_TRUE(st.BASS_RISING);
  h.sim.queueRandom({0.25});  // measured 62 cm
  whenCatchWindowOpens([this] { h.sim.click(h.now() + 1000, "Form3.cmdOK"); });
  ASSERT_TRUE(runUntil([&] { return ready(); }, 20000));

  EXPECT_EQ(st.CAST_NUM, 1);
  EXPECT_EQ(st.GET_NUM, 1);
  EXPECT_EQ(st.TOTAL_KG, 62);
  EXPECT_EQ(st.BIG_GET, 1);
  EXPECT_EQ(g.f1.lblNUM->text(), std::to_string(kCastsPerGame - 1) + " 投");
  EXPECT_EQ(g.f1.lblGET->text(), "1 匹");
  EXPECT_EQ(h.sim.control("Form4.lblMSG")->text(), "_1． GET !   62 Cm\r\n");
  EXPECT_EQ(st.BASS_W, 0) << "the next strike takes its class afresh";
  // New zones, placed for stage B: the single-colour map is gone.
  EXPECT_EQ(g.f1.water.read(100, -10), kZoneBackground);
}

}  // namespace
}  // namespace tomiro::bass::testing
