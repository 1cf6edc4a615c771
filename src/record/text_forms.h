// The text forms of the record: weight text, cast label and signed form.
#pragma once

#include <string>

namespace tomiro::record {

// 125 → "12．5", 43 → "4．3", 0 → "0．0" (full-width stop before the last digit).
std::string weightText(int tenths);
// 7 → "_7． ", 12 → "12． ".
std::string castLabel(int cast);
// 43 → " 43" (the first place is kept for a sign).
std::string signedForm(int value);

}  // namespace tomiro::record
