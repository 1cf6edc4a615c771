// The help pages: UTF-8 sources checked for shape and line count, the rules'
// numbers filled in, then stored with CR LF line ends in code page 932,
// padded to a multiple of four.
#include <QFile>

#include <iconv.h>

#include <cerrno>
#include <cstdio>

#include "art.h"
#include "core/rules.h"
#include "help/help_pages.h"

namespace assetgen {
namespace {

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

// 16 → "１６": the pages write numbers in full-width digits.
QByteArray wide(int n) {
  QByteArray out;
  for (char c : QByteArray::number(n)) out += QString(QChar(0xFF10 + (c - '0'))).toUtf8();
  return out;
}

// "６投目・１１投目・１６投目"
QByteArray grantCasts() {
  QByteArray out;
  for (int cast : tomiro::kSearchGrantCasts) out += (out.isEmpty() ? "" : "・") + wide(cast) + "投目";
  return out;
}

// A page states a rule as {NAME} in its source, never as a typed number, so
// that the help follows core/rules.h.
bool fillRules(QByteArray& text, QString& error) {
  using namespace tomiro;
  const std::pair<const char*, QByteArray> fills[] = {
      {"{CASTS}", wide(kCastsPerGame)},
      {"{PLACES}", wide(kPlaces)},
      {"{SEARCHES_AT_START}", wide(kSearchesAtStart)},
      {"{SEARCHES_AT_LEAST}", wide(kSearchesAtLeast)},
      {"{GRANT_CASTS}", grantCasts()},
      {"{LAST_GRANT_CAST}", wide(kSearchGrantCasts.back())},
      {"{BIG_GET_CAP}", wide(kBigGetCap)},
      {"{FIRST_LATE_CAST}", wide(kBigGetLateCast + 1)},
      {"{LURES}", wide(int(kSinkSpeeds.size()))},
  };
  for (const auto& [name, value] : fills) text.replace(name, value);
  const qsizetype left = text.indexOf('{');
  if (left < 0) return true;
  error = QStringLiteral("no rule is called %1").arg(QString::fromUtf8(text.mid(left, 24)));
  return false;
}

}  // namespace

bool makeHelpPages(Catalogue& out, const QString& sourceDir) {
  for (int n = 0; n < tomiro::help::kPageCount; ++n) {
    const tomiro::help::PageSource& page = tomiro::help::kPages[n];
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
    QString error;
    if (!fillRules(text, error)) return fail(path, error);
    text.replace("\n", "\r\n");
    QByteArray encoded;
    if (!toCp932(text, encoded, error)) return fail(path, error);
    while (encoded.size() % 4) encoded.append('\0');
    out.file(QStringLiteral("text/%1.txt").arg(tomiro::help::kFirstPageResource + n), encoded);
  }
  return true;
}

}  // namespace assetgen
