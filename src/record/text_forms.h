// The text forms of the record: weight text, cast label, signed form, the
// log lines and the ranking row texts.
#pragma once

#include <cstdint>
#include <string>

namespace tomiro::record {

// 125 → "12．5", 43 → "4．3", 0 → "0．0" (full-width stop before the last digit).
std::string weightText(int tenths);
// 7 → "_7． ", 12 → "12． ".
std::string castLabel(int cast);
// 43 → " 43" (the first place is kept for a sign).
std::string signedForm(int value);

// The result text of a cast that landed no bass; empty for an unused code.
std::string castResultText(int code);
// One log line of a cast without a bass, CR LF included.
std::string castLine(int cast, int code);
// One log line of a landed bass, CR LF included.
std::string catchLine(int cast, int size);
// The tool tip of the total for the largest bass.
std::string largestBassTip(int size);
// The summary that closes the log (no line end of its own).
std::string summaryLine(int totalTenths, int bassCount);
// "バス探査  " followed by the count.
std::string searchCaption(int count);
// The weight cell of a ranking row: the weight text and " Kg   ".
std::string rankWeightText(int tenths);

// The name box keeps half-width capitals only, at most this many.
inline constexpr int kNameLength = 5;
// Upper-cases a to z, drops every other character but A to Z, cuts to five
// letters; caret (in characters) is moved to where the kept text puts it.
std::string filterName(const std::string& utf8, int& caret);

}  // namespace tomiro::record
