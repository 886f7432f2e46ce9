// The note program as the tests start it: the program's own body, and the
// note closes itself, as its close button would, half a second after it
// is shown. PINNOMAT_GRAB=<file.png> writes a picture of it first (the
// picture in docs/pinnomat.md).
#include <QImage>
#include <QTimer>

#include "notes/PinnomatMain.h"
#include "notes/PinnorForm.h"

int main(int argc, char** argv)
{
    return pnm::PinnomatMain(argc, argv, [](pnm::TPinnorF& note) {
        const QString grab = qEnvironmentVariable("PINNOMAT_GRAB");
        QTimer::singleShot(500, &note, [&note, grab] {
            if (!grab.isEmpty())
                note.grab().save(grab);
            note.close();
        });
    });
}
