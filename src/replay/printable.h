// Text from a journal on a terminal: a journal is a file a stranger hands
// over, and its bytes must not drive the terminal.
#pragma once

#include <string>
#include <string_view>

namespace tomiro::replay {

// `text` with every byte that could steer a terminal or a line's reading
// shown as \xNN: control characters (C0, DEL, C1, so ESC too), invalid
// UTF-8, the marks that reorder or break a line, and the backslash itself
// (so that \xNN always means an escaped byte). Other UTF-8, Japanese
// included, stays as it is.
std::string printable(std::string_view text);

}  // namespace tomiro::replay
