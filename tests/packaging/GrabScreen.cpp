// Saves what the X display shows, or one window of it, as a PNG picture: the screenshots of
// the end-to-end runs on a virtual display.
//
//   grab-screen FILE.png [WINDOW_ID]
//
// Exit 0 when the picture is written; 1 when it could not be; 2 on a usage error.
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

#include <cstdio>
#include <cstdlib>

int main(int argc, char* argv[]) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: grab-screen FILE.png [WINDOW_ID]\n");
        return 2;
    }
    const WId window = argc == 3 ? std::strtoul(argv[2], nullptr, 0) : 0;
    QGuiApplication application(argc, argv);
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        std::fprintf(stderr, "grab-screen: no screen\n");
        return 1;
    }
    const QPixmap picture = screen->grabWindow(window);
    if (picture.isNull() || !picture.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "grab-screen: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
