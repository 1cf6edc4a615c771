// The command line: a player who asks gets help or the version without a
// window, even where there is no display at all.
#include "platform/qt/command_line.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

namespace tomiro::qtp {

namespace {

void print(std::FILE* out, const QString& text) {
  const QByteArray bytes = text.toUtf8();
  std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), out);
  std::fflush(out);
}

}  // namespace

std::optional<int> handleCommandLine(int argc, char** argv) {
  if (argc <= 1) return std::nullopt;
  QStringList arguments;
  arguments.reserve(argc);
  arguments << QStringLiteral("tomiro");
  for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);

  // The help's usage line names the program after the application object's
  // arguments; this one needs no display and is gone before the game's.
  int coreArgc = 1;
  char coreName[] = "tomiro";
  char* coreArgv[] = {coreName, nullptr};
  QCoreApplication core(coreArgc, coreArgv);

  QCommandLineParser parser;
  parser.setApplicationDescription(QString::fromUtf8(
      "BASS fishing in 富見湖: a bass-fishing game for the desktop, played with the mouse.\n"
      "The five best totals are kept in tomiro.dat beside the program, or, where\n"
      "that folder cannot be written, in $XDG_DATA_HOME/tomiro/ (~/.local/share/tomiro/)."));
  const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                QStringLiteral("Show this help and exit."));
  const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                   QStringLiteral("Show the version and exit."));
  parser.addOption(help);
  parser.addOption(version);

  QString error;
  if (!parser.parse(arguments))
    error = parser.errorText();
  else if (!parser.positionalArguments().isEmpty())
    error = QStringLiteral("Unexpected argument '%1'.").arg(parser.positionalArguments().first());
  if (!error.isEmpty()) {
    print(stderr, QStringLiteral("tomiro: %1 Try 'tomiro --help'.\n").arg(error));
    return 2;
  }
  if (parser.isSet(help)) {
    print(stdout, parser.helpText());
    return 0;
  }
  if (parser.isSet(version)) {
    print(stdout, QStringLiteral("tomiro " TOMIRO_VERSION "\n"));
    return 0;
  }
  return std::nullopt;
}

}  // namespace tomiro::qtp
