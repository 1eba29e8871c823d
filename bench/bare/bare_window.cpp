// The start-up benchmark's reference: a Qt window and nothing else, so the time to its mapping is what
// Qt and the window system cost before any of the program's own work.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.setWindowTitle("Bare");
  window.resize(800, 600);
  window.show();
  return app.exec();
}
