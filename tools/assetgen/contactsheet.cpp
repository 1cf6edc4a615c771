// A labelled overview of every generated picture, for looking at the art.
#include <algorithm>

#include "art.h"

namespace assetgen {

// Lays out the stored pictures, in the order pictures() gives them, in rows across a 1700-pixel
// sheet, each with a label below it. For example, "form1/imgGET" is labelled "imgGET (form1)".
QImage contactSheet(const Catalogue& out) {
  constexpr int kWidth = 1700, kPad = 10, kLabel = 14;
  // Lay the pictures out in rows; large ones at half size.
  struct Cell {
    QString name;
    QImage image;
    QPoint at;
  };
  std::vector<Cell> cells;
  int x = kPad, y = kPad, rowH = 0;
  for (const auto& [name, image] : out.pictures()) {
    QImage shown = image;
    // Pictures narrower than 100 and shorter than 60 are shown at double size with
    // nearest-neighbour scaling, so their pixels stay sharp.
    if (image.width() < 100 && image.height() < 60)
      shown = image.scaled(image.size() * 2, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    // Each cell is at least 110 wide to leave room for its label.
    const int w = std::max(shown.width(), 110);
    // Wraps when the cell would pass the right margin. The next row starts below the tallest
    // picture of this row plus the label strip.
    if (x + w + kPad > kWidth) {
      x = kPad;
      y += rowH + kLabel + kPad;
      rowH = 0;
    }
    cells.push_back({name, shown, QPoint(x, y)});
    x += w + kPad;
    rowH = std::max(rowH, shown.height());
  }
  const int height = y + rowH + kLabel + kPad;
  QImage sheet = opaqueCanvas(kWidth, height, QColor(64, 64, 72));
  QPainter p(&sheet);
  QFont f(pgothicFamily());
  f.setPixelSize(11);
  p.setFont(f);
  for (const Cell& c : cells) {
    p.drawImage(c.at, c.image);
    p.setPen(QColor(230, 230, 230));
    p.drawText(QRect(c.at.x(), c.at.y() + c.image.height() + 1, 400, kLabel), Qt::AlignLeft,
               c.name.section('/', 1) + QStringLiteral(" (") + c.name.section('/', 0, 0) +
                   QStringLiteral(")"));
  }
  p.end();
  return sheet;
}

}  // namespace assetgen
