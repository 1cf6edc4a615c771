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

CommandLine readCommandLine(int argc, char** argv) {
  CommandLine line;
  if (argc <= 1) return line;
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
      "that folder cannot be written, in $XDG_DATA_HOME/tomiro/ (~/.local/share/tomiro/).\n"
      "Every game is journaled in journal/ beside that file; a journal replays the game."));
  const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                QStringLiteral("Show this help and exit."));
  const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                   QStringLiteral("Show the version and exit."));
  const QCommandLineOption replay(
      QStringLiteral("replay"),
      QStringLiteral("Play the game a journal holds, without a window, and print each cast's "
                     "line of the record and then 'total N' (tenths of a kilogram)."),
      QStringLiteral("FILE"));
  const QCommandLineOption watch(
      QStringLiteral("watch"),
      QStringLiteral("With --replay: play it in the game's window at the pace it was played; "
                     "Esc stops."));
  parser.addOption(help);
  parser.addOption(version);
  parser.addOption(replay);
  parser.addOption(watch);

  QString error;
  if (!parser.parse(arguments))
    error = parser.errorText();
  else if (!parser.positionalArguments().isEmpty())
    error = QStringLiteral("Unexpected argument '%1'.").arg(parser.positionalArguments().first());
  else if (parser.isSet(watch) && !parser.isSet(replay))
    error = QStringLiteral("'watch' goes with --replay FILE.");
  else if (parser.isSet(replay) && parser.value(replay).isEmpty())
    error = QStringLiteral("'replay' needs a journal file.");
  if (!error.isEmpty()) {
    print(stderr, QStringLiteral("tomiro: %1 Try 'tomiro --help'.\n").arg(error));
    line.exit = 2;
    return line;
  }
  if (parser.isSet(help)) {
    print(stdout, parser.helpText());
    line.exit = 0;
    return line;
  }
  if (parser.isSet(version)) {
    print(stdout, QStringLiteral("tomiro " TOMIRO_VERSION "\n"));
    line.exit = 0;
    return line;
  }
  line.replay = parser.value(replay).toLocal8Bit().toStdString();
  line.watch = parser.isSet(watch);
  return line;
}

}  // namespace tomiro::qtp
