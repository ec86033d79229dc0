// The yardstick of the start-up benchmark: a bare Qt 6 main window of the program's size,
// with nothing in it.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("bare"));
    window.setFixedSize(668, 640);
    window.show();
    return QApplication::exec();
}
