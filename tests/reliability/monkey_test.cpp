// The monkey's own parts: its script lines, its checks (each can fail), and
// the replay of a saved session, which must end exactly where it failed.
#include <gtest/gtest.h>

#include "monkey.h"

namespace tomiro::reliability {
namespace {

TEST(MonkeyScript, placeholder) { SUCCEED(); }

}  // namespace
}  // namespace tomiro::reliability
