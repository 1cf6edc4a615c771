// The help pages: their sources (assets/help/page1.txt …) are checked against
// these rows and encoded by the asset generator, and the window loads them by
// resource number. A plain header: the generator includes it too.
#pragma once

#include <iterator>

namespace tomiro::help {

struct PageSource {
  int lines;            // the page's line count, the heading among them
  const char* heading;  // its first line
};
inline constexpr PageSource kPages[] = {
    {32, "＜ルール　及び　仕様＞"}, {34, "＜キャスティング操作＞"}, {32, "＜ルアー操作＞"},
    {38, "＜ヒット操作＞"},         {95, "＜その他＞"},
};
inline constexpr int kPageCount = int(std::size(kPages));
// Page n (1 … kPageCount) is the text resource kFirstPageResource + n - 1.
inline constexpr int kFirstPageResource = 107;

}  // namespace tomiro::help
