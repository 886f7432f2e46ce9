// Reads pictures as every window of the program reads them (ui::LoadPicture)
// and prints, per file, the time, whether it was refused and why, and the
// process's peak resident memory so far: a small file claiming a huge
// picture in its header must be refused at once and cost no memory.
//
//   bench_bild FILE...

#include <QElapsedTimer>
#include <QGuiApplication>

#include <cstdio>

#include <sys/resource.h>

#include "platform/ui/Picture.h"

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList dateien = app.arguments().mid(1);
    if (dateien.isEmpty()) {
        std::fprintf(stderr, "bench_bild FILE...\n");
        return 2;
    }
    for (const QString& datei : dateien) {
        QElapsedTimer uhr;
        uhr.start();
        QString fehler;
        const QImage bild = ui::LoadPicture(datei, &fehler);
        const qint64 ms = uhr.elapsed();
        rusage nutzung{};
        ::getrusage(RUSAGE_SELF, &nutzung);
        std::printf("%s: %lld ms, %s, peak resident %ld MB\n", qPrintable(datei), ms,
                    bild.isNull() ? qPrintable(QStringLiteral("refused (") + fehler + u')')
                                  : qPrintable(QStringLiteral("%1 x %2").arg(bild.width()).arg(bild.height())),
                    nutzung.ru_maxrss / 1024);
    }
    return 0;
}
