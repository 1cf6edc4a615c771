// The asset generator: `assetgen <source assets dir> <output dir>` draws every
// picture, synthesises the sounds, encodes the help pages and lists them all in
// <output dir>/assets.qrc; it also leaves a contact sheet of the pictures there.
#include <QDir>
#include <QFile>
#include <QGuiApplication>

#include <cstdio>

#include "art.h"

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  if (argc < 3) {
    std::fprintf(stderr, "usage: assetgen <source assets dir> <output dir>\n");
    return 2;
  }
  const QString source = QString::fromLocal8Bit(argv[1]);
  const QString output = QString::fromLocal8Bit(argv[2]);
  assetgen::Catalogue out;
  assetgen::makeBackgrounds(out);
  assetgen::makeAngler(out);
  assetgen::makeSprites(out);
  assetgen::makeWindowArt(out);
  assetgen::makeSounds(out);
  if (!assetgen::makeHelpPages(out, source)) return 1;
  out.file(QStringLiteral("contact-sheet.png"), assetgen::pngBytes(assetgen::contactSheet(out)), false);
  if (!QDir().mkpath(output) || !out.write(output)) return 1;
  return 0;
}
