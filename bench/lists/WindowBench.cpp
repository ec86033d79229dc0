// The list checker window on a large list: how long until the first rows show, how long until
// every value is checked, and the longest pause of the window's event loop meanwhile (a timer
// that should fire every millisecond notes the largest gap between its firings).
// Usage: lists_window_bench [ROWS [PICTURE.png]]   (default 1,000,000 rows; offscreen platform)
// With PICTURE.png, the window with the rows with a problem is saved there at the end.
#include "ui/lists/ListCheckModel.h"
#include "ui/lists/ListCheckWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const long rows = argc > 1 ? std::atol(argv[1]) : 1000000;

    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("lista.csv")));
    if (!file.open(QIODevice::WriteOnly))
        return 2;
    QByteArray text = "Nome;NIF;IBAN\r\n";
    for (long i = 0; i < rows; ++i)
        text += "Pessoa " + QByteArray::number(static_cast<qlonglong>(i)) +
                (i % 10 == 3 ? ";123456780;" : ";123456789;") +
                "PT50 0002 0123 1234 5678 9015 4\r\n";
    file.write(text);
    file.close();
    text.clear();

    ui::lists::ListCheckWindow window;
    window.show();
    QElapsedTimer clock;
    qint64 firstRows = -1;
    qint64 longestPause = 0;
    qint64 lastTick = 0;
    QObject::connect(window.Model(), &QAbstractItemModel::modelReset, [&] {
        if (firstRows < 0 && window.Model()->rowCount() > 0)
            firstRows = clock.elapsed();
    });
    QTimer tick;
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        longestPause = std::max(longestPause, now - lastTick);
        lastTick = now;
    });
    QObject::connect(&window, &ui::lists::ListCheckWindow::WorkFinished, [&] {
        std::printf("rows:                 %ld\n", rows);
        std::printf("first rows shown:     %lld ms\n", static_cast<long long>(firstRows));
        std::printf("every value checked:  %lld ms\n", static_cast<long long>(clock.elapsed()));
        std::printf("longest event-loop pause: %lld ms\n", static_cast<long long>(longestPause));
        if (argc > 2) {
            window.SetProblemsOnly(true);
            QApplication::processEvents(); // the layout takes the counts' lines
            window.grab().save(QString::fromLocal8Bit(argv[2]));
        }
        app.quit();
    });
    clock.start();
    tick.start();
    window.OpenFile(file.fileName());
    return app.exec();
}
