// Reading a journal someone handed over: only a plain file, no larger than
// a journal can be, and one that stays as it was while it is read. Nothing
// here may block: a pipe with no writer must be refused at once.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <thread>

#include "platform/journal/journal_file.h"
#include "support/harness.h"

namespace tomiro::journal {
namespace {

struct Read {
  bool ok = false;
  Bytes bytes;
  std::string error;
};

// On a thread of its own, so that a read that blocks fails the test
// instead of hanging it (the thread is left behind then).
Read readWithin(const std::string& path, const std::function<void()>& whileReading = {}) {
  auto done = std::make_shared<std::promise<Read>>();
  std::future<Read> result = done->get_future();
  std::thread([path, whileReading, done] {
    Read r;
    r.ok = readJournalFile(path, r.bytes, r.error, whileReading);
    done->set_value(std::move(r));
  }).detach();
  if (result.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
    ADD_FAILURE() << path << ": the read did not return";
    return {true, {}, "blocked"};
  }
  return result.get();
}

std::string sparseFile(const std::string& folder, std::uint64_t size) {
  const std::string path = folder + "/sparse.journal";
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  EXPECT_GE(fd, 0);
  EXPECT_EQ(::ftruncate(fd, static_cast<off_t>(size)), 0);
  ::close(fd);
  return path;
}

TEST(JournalRead, WhatIsNoPlainFileOrTooLargeIsRefusedAtOnceWithOneLine) {
  testing::TempDir dir;
  const std::string pipe = dir.path() + "/pipe.journal";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const std::string socketPath = dir.path() + "/socket.journal";
  const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
  ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  const struct {
    std::string path;
    const char* why;
  } cases[] = {
      {pipe, "a pipe"},
      {"/dev/zero", "a device"},
      {"/dev/null", "a device"},
      {dir.path(), "a folder"},
      {socketPath, ""},  // cannot even be opened
      {dir.path() + "/missing.journal", "No such file"},
      {sparseFile(dir.path(), std::uint64_t{1} << 40), "far too large"},
  };
  for (const auto& c : cases) {
    const Read r = readWithin(c.path);
    EXPECT_FALSE(r.ok) << c.path;
    EXPECT_TRUE(r.bytes.empty()) << c.path;
    EXPECT_FALSE(r.error.empty()) << c.path;
    EXPECT_EQ(r.error.find('\n'), std::string::npos) << r.error;
    EXPECT_NE(r.error.find(c.why), std::string::npos) << c.path << ": " << r.error;
  }
  ::close(sock);
}

TEST(JournalRead, APlainFileIsReadWholeUpToTheLimit) {
  testing::TempDir dir;
  const std::string path = dir.path() + "/run.journal";
  std::ofstream(path, std::ios::binary) << "tomiro journal 1\ngame 1.0\n\x19";
  Read r = readWithin(path);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(std::string(r.bytes.begin(), r.bytes.end()), "tomiro journal 1\ngame 1.0\n\x19");
  // Empty: read (and then refused as no journal by its reader).
  std::ofstream(path, std::ios::trunc);
  r = readWithin(path);
  EXPECT_TRUE(r.ok) << r.error;
  EXPECT_TRUE(r.bytes.empty());
  // The limit itself is still a journal's size; a byte more is not.
  r = readWithin(sparseFile(dir.path(), kMaxJournalBytes));
  EXPECT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.bytes.size(), kMaxJournalBytes);
  r = readWithin(sparseFile(dir.path(), kMaxJournalBytes + 1));
  EXPECT_FALSE(r.ok);
}

// The file is changed halfway through the read, by the hook the reader
// offers for it, with ordinary writes: what a recorder still writing, or a
// hostile writer, would do at that moment.
TEST(JournalRead, AFileThatChangesItsSizeWhileReadIsRefused) {
  testing::TempDir dir;
  const std::string path = dir.path() + "/run.journal";
  const std::string content(1000, 'j');
  const struct {
    const char* what;
    std::function<void()> change;
  } cases[] = {
      {"grows", [&] { std::ofstream(path, std::ios::app) << "more"; }},
      {"shrinks", [&] { std::filesystem::resize_file(path, 600); }},
      {"is cut to nothing", [&] { std::filesystem::resize_file(path, 0); }},
  };
  for (const auto& c : cases) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
    const Read r = readWithin(path, c.change);
    EXPECT_FALSE(r.ok) << c.what;
    EXPECT_TRUE(r.bytes.empty()) << c.what;
    EXPECT_NE(r.error.find("changed while it was read"), std::string::npos) << c.what << ": " << r.error;
  }
  // A file of the kernel's whose size says 0 but which has bytes.
  const Read r = readWithin("/proc/self/status");
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.find("changed while it was read"), std::string::npos) << r.error;
}

}  // namespace
}  // namespace tomiro::journal
