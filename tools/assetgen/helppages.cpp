// The five help pages: UTF-8 sources checked for shape and line count, then
// stored with CR LF line ends in code page 932, padded to a multiple of four.
#include <QFile>

#include <iconv.h>

#include <cerrno>
#include <cstdio>

#include "art.h"

namespace assetgen {
namespace {

struct Page {
  int id;
  int lines;
  const char* heading;
};
const Page kPages[] = {
    {107, 32, "＜ルール　及び　仕様＞"}, {108, 34, "＜キャスティング操作＞"}, {109, 32, "＜ルアー操作＞"},
    {110, 38, "＜ヒット操作＞"},         {111, 95, "＜その他＞"},
};

bool fail(const QString& file, const QString& why) {
  std::fprintf(stderr, "assetgen: %s: %s\n", qPrintable(file), qPrintable(why));
  return false;
}

// Converts UTF-8 to code page 932; every character must have a code there.
bool toCp932(const QByteArray& utf8, QByteArray& out, QString& error) {
  iconv_t cd = iconv_open("CP932", "UTF-8");
  if (cd == iconv_t(-1)) {
    error = QStringLiteral("iconv has no CP932 converter");
    return false;
  }
  QByteArray in = utf8;
  char* src = in.data();
  size_t left = size_t(in.size());
  out.resize(in.size() * 2 + 16);
  char* dst = out.data();
  size_t room = size_t(out.size());
  const size_t r = iconv(cd, &src, &left, &dst, &room);
  iconv_close(cd);
  if (r == size_t(-1)) {
    const qsizetype at = src - in.data();
    error = QStringLiteral("character not in code page 932 near \"%1\"")
                .arg(QString::fromUtf8(in.mid(at, 12)));
    return false;
  }
  out.resize(out.size() - qsizetype(room));
  return true;
}

}  // namespace

bool makeHelpPages(Catalogue& out, const QString& sourceDir) {
  for (int n = 0; n < 5; ++n) {
    const Page& page = kPages[n];
    const QString path = sourceDir + QStringLiteral("/help/page%1.txt").arg(n + 1);
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return fail(path, QStringLiteral("cannot read"));
    QByteArray text = f.readAll();
    if (text.contains('\r')) return fail(path, QStringLiteral("keep LF line ends in the source"));
    if (!text.endsWith('\n')) return fail(path, QStringLiteral("the last line needs its line end"));
    const QList<QByteArray> lines = text.left(text.size() - 1).split('\n');
    if (lines.size() != page.lines)
      return fail(path, QStringLiteral("has %1 lines, the page needs %2").arg(lines.size()).arg(page.lines));
    if (lines.front() != QByteArray(page.heading))
      return fail(path, QStringLiteral("first line must be %1").arg(QString::fromUtf8(page.heading)));
    text.replace("\n", "\r\n");
    QByteArray encoded;
    QString error;
    if (!toCp932(text, encoded, error)) return fail(path, error);
    while (encoded.size() % 4) encoded.append('\0');
    out.file(QStringLiteral("text/%1.txt").arg(page.id), encoded);
  }
  return true;
}

}  // namespace assetgen
