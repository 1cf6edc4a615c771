// What the replay tests share: a game journaled on the simulation, and its
// end as a player ends it (the record's cast lines and total read, then Esc
// and the farewell box).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/game.h"
#include "platform/journal/journal_file.h"
#include "platform/journal/recorder.h"
#include "record/ranking_file.h"
#include "support/harness.h"

namespace tomiro::testing {

// The game journaled, its journal read into `out` when the program ends,
// with the signal that ended it. `ownRandom` as the recorder's option.
inline GameHarness::Wrap journaled(platform::Bytes& out, bool ownRandom = true) {
  return [&out, ownRandom](sim::SimPlatform& s) {
    journal::Recorder::Options o;
    o.gameVersion = "test";
    o.clock = [&s] { return s.now(); };
    o.ownRandom = ownRandom;
    o.anchorName = record::kRankingFileName;
    auto recorder = std::make_unique<journal::Recorder>(s, o);
    journal::Recorder* r = recorder.get();
    return GameHarness::Wrapped{std::move(recorder), [r, &s, &out](int status) {
                                  r->finish(status, s.endingSignal());
                                  std::string error;
                                  EXPECT_TRUE(journal::readJournalFile(r->path(), out, error)) << error;
                                }};
  };
}

// Opens the record, reads its cast lines and the total, then leaves the
// program by Esc and the farewell box.
inline void readTheRecordAndLeave(GameHarness& h, std::vector<std::string>& log, int& total) {
  h.sim.click(h.now() + 1000, "Form4.cmdCLOSE");
  h.click("cmdING");
  const std::string text = h.sim.control("Form4.lblMSG")->text();
  for (std::size_t from = 0, end; (end = text.find("\r\n", from)) != std::string::npos; from = end + 2)
    log.push_back(text.substr(from, end - from));
  total = h.game.st.TOTAL_KG;
  h.sim.key(h.now() + 300, platform::kKeyEscape);
  h.sim.click(h.now() + 1500, "Form5.Command1");
  h.run(3000);
  EXPECT_EQ(h.sim.exitStatus(), 0);
}

}  // namespace tomiro::testing
