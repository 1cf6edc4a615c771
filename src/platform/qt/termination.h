// SIGTERM, SIGINT and SIGHUP as a request to end, for the main thread to
// answer as an ordinary exit. The handler only writes the signal's number
// into a socket pair; the main thread reads it when its event loop runs.
// No toolkit here: the Qt platform watches the socket.
#pragma once

namespace tomiro::qtp {

class TerminationSignals {
 public:
  // Installs the handlers, except over a signal ignored at the start (a game
  // started by nohup keeps SIGHUP ignored). One at a time in a program.
  TerminationSignals();
  // Puts back what was there before.
  ~TerminationSignals();
  TerminationSignals(const TerminationSignals&) = delete;
  TerminationSignals& operator=(const TerminationSignals&) = delete;

  // Readable once a request has come.
  int socket() const { return read_; }
  // The last signal that came, 0 when none did; reading it makes room for
  // the next. A second request while the first still waits here means the
  // program does not answer: that one ends it the default way.
  int take();

 private:
  int read_ = -1;
  int write_ = -1;
};

}  // namespace tomiro::qtp
