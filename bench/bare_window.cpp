// The yardstick of the idle-CPU and memory figures: a bare full-screen Qt
// window with one button, doing nothing until it is closed.
#include <QApplication>
#include <QPalette>
#include <QPushButton>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.setWindowTitle(QStringLiteral("bare window"));
  QPalette palette = window.palette();
  palette.setColor(QPalette::Window, Qt::black);
  window.setPalette(palette);
  window.setAutoFillBackground(true);
  QPushButton button(QStringLiteral("OK"), &window);
  button.setGeometry(400, 300, 89, 25);
  QObject::connect(&button, &QPushButton::clicked, &app, &QApplication::quit);
  window.showFullScreen();
  return app.exec();
}
