// The requests to end (SIGTERM, SIGINT, SIGHUP) as the Qt platform hears
// them: a byte on a socket and the signal's number, taken once; an ignored
// signal left ignored; a second request the program did not read ends it.
// Each case runs in a child of its own: signal dispositions are the process's.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>

#include <cstdlib>
#include <string>

#include "platform/qt/termination.h"

namespace tomiro::qtp {
namespace {

constexpr int kRequests[] = {SIGTERM, SIGINT, SIGHUP};

bool readable(int socket) {
  pollfd p{socket, POLLIN, 0};
  return ::poll(&p, 1, 0) == 1 && (p.revents & POLLIN);
}

void heardOnce(int signal) {
  ::signal(signal, SIG_DFL);
  TerminationSignals requests;
  if (readable(requests.socket())) std::_Exit(2);
  ::raise(signal);
  if (!readable(requests.socket())) std::_Exit(3);
  if (requests.take() != signal) std::_Exit(4);
  if (requests.take() != 0 || readable(requests.socket())) std::_Exit(5);
  // Read, it makes room for the next one.
  ::raise(signal);
  if (requests.take() != signal) std::_Exit(6);
  std::_Exit(0);
}

TEST(TerminationSignals, ARequestIsASignalOnTheSocketTakenOnce) {
  for (int signal : kRequests) {
    SCOPED_TRACE("signal " + std::to_string(signal));
    EXPECT_EXIT(heardOnce(signal), ::testing::ExitedWithCode(0), "");
  }
}

void ignoredAtTheStart(int signal) {
  ::signal(signal, SIG_IGN);
  {
    TerminationSignals requests;
    struct sigaction now {};
    ::sigaction(signal, nullptr, &now);
    if (now.sa_handler != SIG_IGN) std::_Exit(2);
    ::raise(signal);
    if (readable(requests.socket()) || requests.take() != 0) std::_Exit(3);
  }
  struct sigaction after {};
  ::sigaction(signal, nullptr, &after);
  if (after.sa_handler != SIG_IGN) std::_Exit(4);
  std::_Exit(0);
}

TEST(TerminationSignals, ASignalIgnoredAtTheStartStaysIgnored) {
  for (int signal : kRequests) {
    SCOPED_TRACE("signal " + std::to_string(signal));
    EXPECT_EXIT(ignoredAtTheStart(signal), ::testing::ExitedWithCode(0), "");
  }
}

void putBackWhenGone(int signal) {
  ::signal(signal, SIG_DFL);
  { TerminationSignals requests; }
  struct sigaction now {};
  ::sigaction(signal, nullptr, &now);
  std::_Exit(now.sa_handler == SIG_DFL ? 0 : 2);
}

TEST(TerminationSignals, TheDefaultComesBackWithTheirEnd) {
  for (int signal : kRequests) {
    SCOPED_TRACE("signal " + std::to_string(signal));
    EXPECT_EXIT(putBackWhenGone(signal), ::testing::ExitedWithCode(0), "");
  }
}

// The main thread never read the first request: the second ends the program.
void askedTwice(int signal) {
  ::signal(signal, SIG_DFL);
  TerminationSignals requests;
  ::raise(signal);
  ::raise(signal);
  std::_Exit(0);
}

TEST(TerminationSignals, ASecondRequestBeforeTheFirstIsReadEndsTheProgram) {
  for (int signal : kRequests) {
    SCOPED_TRACE("signal " + std::to_string(signal));
    EXPECT_EXIT(askedTwice(signal), ::testing::KilledBySignal(signal), "");
  }
}

}  // namespace
}  // namespace tomiro::qtp
