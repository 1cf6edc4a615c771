// Stand-in generator: writes an empty resource list until the artwork lands.
#include <QDir>
#include <QFile>
#include <QGuiApplication>

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  if (argc < 3) return 2;
  QDir().mkpath(QString::fromLocal8Bit(argv[2]));
  QFile qrc(QString::fromLocal8Bit(argv[2]) + "/assets.qrc");
  if (!qrc.open(QIODevice::WriteOnly)) return 1;
  qrc.write("<RCC><qresource prefix=\"/\"></qresource></RCC>\n");
  return 0;
}
