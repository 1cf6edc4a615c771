// Parameterised tests named after their cases. caseName(c), written beside
// the case's type, names the test (byCaseName, the suite's name generator)
// and is what gtest prints for its value (TOMIRO_PRINTED_BY_CASE_NAME), so
// that ctest lists "Casts/BigGetInGame.…/Cast16_FifthBigCatch  # GetParam()
// = Cast16_FifthBigCatch", never the case's bytes.
#pragma once

#include <ostream>
#include <string>

namespace tomiro::testing {

inline constexpr auto byCaseName = [](const auto& info) { return std::string(caseName(info.param)); };

}  // namespace tomiro::testing

#define TOMIRO_PRINTED_BY_CASE_NAME(Type) \
  [[maybe_unused]] void PrintTo(const Type& c, std::ostream* os) { *os << caseName(c); }
