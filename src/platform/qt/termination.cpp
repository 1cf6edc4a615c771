// The handler of a request to end: one byte into a socket, nothing else.
#include "platform/qt/termination.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace tomiro::qtp {

namespace {

constexpr int kRequests[] = {SIGTERM, SIGINT, SIGHUP};

std::atomic<int> g_socket{-1};
// A request written and not read yet.
std::atomic<int> g_waiting{0};
struct sigaction g_previous[NSIG];
bool g_installed[NSIG] = {};

void onRequest(int signal) {
  const int saved = errno;
  if (g_waiting.exchange(signal) != 0) {
    // The first is still unread: the main thread is stuck, and the player
    // asked twice.
    ::signal(signal, SIG_DFL);
    sigset_t self;
    sigemptyset(&self);
    sigaddset(&self, signal);
    ::pthread_sigmask(SIG_UNBLOCK, &self, nullptr);
    ::raise(signal);
  }
  const unsigned char byte = static_cast<unsigned char>(signal);
  const int fd = g_socket.load();
  if (fd >= 0 && ::write(fd, &byte, 1) < 0) {
    // Full: a byte is waiting already, and the number is in g_waiting.
  }
  errno = saved;
}

}  // namespace

TerminationSignals::TerminationSignals() {
  int ends[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, ends) != 0) return;
  read_ = ends[0];
  write_ = ends[1];
  g_socket.store(write_);
  g_waiting.store(0);
  for (int signal : kRequests) {
    struct sigaction now {};
    if (::sigaction(signal, nullptr, &now) != 0) continue;
    if (!(now.sa_flags & SA_SIGINFO) && now.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = &onRequest;
    sigemptyset(&action.sa_mask);
    // A write or a wait of the main thread goes on after the handler.
    action.sa_flags = SA_RESTART;
    g_installed[signal] = ::sigaction(signal, &action, &g_previous[signal]) == 0;
  }
}

TerminationSignals::~TerminationSignals() {
  for (int signal : kRequests)
    if (g_installed[signal]) {
      ::sigaction(signal, &g_previous[signal], nullptr);
      g_installed[signal] = false;
    }
  g_socket.store(-1);
  if (read_ >= 0) ::close(read_);
  if (write_ >= 0) ::close(write_);
}

int TerminationSignals::take() {
  const int signal = g_waiting.exchange(0);
  unsigned char bytes[16];
  while (read_ >= 0 && ::read(read_, bytes, sizeof bytes) > 0) {
  }
  // One that came meanwhile had its byte drained above: the socket says so again.
  const unsigned char byte = 0;
  if (g_waiting.load() != 0 && ::write(write_, &byte, 1) < 0) {
    // Full: it is readable anyway.
  }
  return signal;
}

}  // namespace tomiro::qtp
