// The command line: a player who asks gets help or the version without a
// window, even where there is no display at all.
#include "platform/qt/command_line.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

namespace tomiro::qtp {

namespace {

// Writes the text as UTF-8 bytes straight to the C stream and flushes it, so the output appears
// even though the program returns before any Qt window or event loop exists.
void print(std::FILE* out, const QString& text) {
  const QByteArray bytes = text.toUtf8();
  std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), out);
  std::fflush(out);
}

// The options and what the help says of them.
struct Options {
  // Either -h or --help sets this option; the second string is the line the help shows for it.
  QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")},
                          QStringLiteral("Show this help and exit.")};
  QCommandLineOption version{{QStringLiteral("v"), QStringLiteral("version")},
                             QStringLiteral("Show the version and exit.")};
  // Takes a value, shown as FILE in the help; readCommandLine passes that value on in the local
  // 8-bit encoding.
  QCommandLineOption replay{
      QStringLiteral("replay"),
      QStringLiteral("Play the game a journal holds, without a window, and print each cast's "
                     "line of the record and then 'total N' (tenths of a kilogram)."),
      QStringLiteral("FILE")};
  QCommandLineOption watch{
      QStringLiteral("watch"),
      QStringLiteral("With --replay: play it in the game's window at the pace it was played; "
                     "Esc stops.")};

  // Must run before mistake: the parser reports any option it has not been given as unknown.
  void describe(QCommandLineParser& parser) const {
    parser.setApplicationDescription(QString::fromUtf8(
        "BASS fishing in 富見湖: a bass-fishing game for the desktop, played with the mouse.\n"
        "The five best totals are kept in tomiro.dat beside the program, or, where\n"
        "that folder cannot be written, in $XDG_DATA_HOME/tomiro/ (~/.local/share/tomiro/).\n"
        "Every game is journaled in journal/ beside that file; a journal replays the game.\n"
        "Keys: Z and X are the mouse buttons, Enter or Space the red button, 1 to 6 the\n"
        "bar, F1 help, Esc ends the game; P pauses a cast (P, a click or Enter go on),\n"
        "M turns the sound off and on, F11 switches between the whole screen and a\n"
        "window. The sound and window choices are kept in $XDG_CONFIG_HOME/tomiro/."));
    for (const QCommandLineOption* o : {&help, &version, &replay, &watch}) parser.addOption(*o);
  }

  // Empty when the arguments make sense.
  QString mistake(QCommandLineParser& parser, const QStringList& arguments) const {
    // Checks in order: parse errors such as an unknown option or a missing value, then stray
    // words, then --watch without --replay, then an empty value such as --replay "". Only the
    // first that applies is reported.
    if (!parser.parse(arguments)) return parser.errorText();
    if (!parser.positionalArguments().isEmpty())
      return QStringLiteral("Unexpected argument '%1'.").arg(parser.positionalArguments().first());
    if (parser.isSet(watch) && !parser.isSet(replay))
      return QStringLiteral("'watch' goes with --replay FILE.");
    if (parser.isSet(replay) && parser.value(replay).isEmpty())
      return QStringLiteral("'replay' needs a journal file.");
    return {};
  }
};

}  // namespace

CommandLine readCommandLine(int argc, char** argv) {
  CommandLine line;
  // With no arguments no application object is made, and the default line (no exit, no replay, no
  // watch) goes back at once.
  if (argc <= 1) return line;
  QStringList arguments;
  arguments.reserve(argc);
  // QCommandLineParser skips the first entry as the program's name; a fixed name keeps the
  // messages the same however the program was started.
  arguments << QStringLiteral("tomiro");
  for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);

  // The help's usage line names the program after the application object's
  // arguments; this one needs no display and is gone before the game's.
  int coreArgc = 1;
  char coreName[] = "tomiro";
  char* coreArgv[] = {coreName, nullptr};
  // A QCoreApplication, not a QApplication, so nothing here opens a display; it is destroyed when
  // this function returns.
  QCoreApplication core(coreArgc, coreArgv);

  QCommandLineParser parser;
  const Options options;
  options.describe(parser);
  // A mistake wins over --help and --version: "tomiro --help extra" prints the unexpected-argument
  // line and ends with 2.
  if (const QString error = options.mistake(parser, arguments); !error.isEmpty()) {
    print(stderr, QStringLiteral("tomiro: %1 Try 'tomiro --help'.\n").arg(error));
    line.exit = 2;
  } else if (parser.isSet(options.help)) {
    print(stdout, parser.helpText());
    line.exit = 0;
  } else if (parser.isSet(options.version)) {
    print(stdout, QStringLiteral("tomiro " TOMIRO_VERSION "\n"));
    line.exit = 0;
  } else {
    // Empty when --replay was not given, which the caller takes as no replay.
    line.replay = parser.value(options.replay).toLocal8Bit().toStdString();
    line.watch = parser.isSet(options.watch);
  }
  return line;
}

}  // namespace tomiro::qtp
