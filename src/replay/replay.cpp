// The game on a journal, and the log lines it wrote on the way.
#include "replay/replay.h"

#include <string_view>

#include "core/game.h"
#include "platform/journal/replayer.h"
#include "shell/startup.h"

namespace tomiro::replay {

namespace {

constexpr const char* kLog = "Form4.lblMSG";

// The log grows by whole lines ended by CR LF; a new game empties it. The
// summary at the game's end has no line end and stays out, as does the
// empty line before it.
class LogLines {
 public:
  explicit LogLines(std::vector<std::string>& out) : out_(out) {}
  void set(const std::string& text) {
    std::string_view added = text;
    if (text.compare(0, seen_.size(), seen_) == 0) added.remove_prefix(seen_.size());
    else tail_.clear();
    seen_ = text;
    tail_ += added;
    std::size_t end;
    while ((end = tail_.find("\r\n")) != std::string::npos) {
      if (end > 0) out_.push_back(tail_.substr(0, end));
      tail_.erase(0, end + 2);
    }
  }

 private:
  std::vector<std::string>& out_;
  std::string seen_;
  std::string tail_;
};

}  // namespace

Result replayJournal(const platform::Bytes& journal, platform::Platform& inner,
                     const Options& options) {
  Result result;
  const std::string_view bytes(reinterpret_cast<const char*>(journal.data()), journal.size());
  journal::Replayer replayer(inner, bytes, {options.watch, options.gameVersion});
  if (!replayer.readable()) {
    result.status = replayer.outcome().status;
    result.message = replayer.outcome().message;
    return result;
  }
  LogLines log(result.lines);
  replayer.onStep = [&log, &replayer] {
    if (const platform::Control* control = replayer.control(kLog)) log.set(control->text());
  };
  {
    Game game(replayer);
    replayer.run([&game] { shell::Main(game); });
    result.total = game.st.TOTAL_KG;
    if (options.atEnd) options.atEnd(game);
  }
  result.status = replayer.outcome().status;
  result.message = replayer.outcome().message;
  return result;
}

}  // namespace tomiro::replay
