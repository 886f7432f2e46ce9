#include "platform/win/SaveFile.h"

#include <QSaveFile>

namespace win {

bool SaveToFile(const QString& path, const QByteArray& data, QString* error)
{
    QSaveFile file(path);
    // Without this, a file on a share that forbids renames could not be written at all.
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    if (file.write(data) != data.size()) {
        if (error)
            *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace win
