#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QString>
#include <QStringList>

#include <stdexcept>

#include "core/RegistrySettings.h"
#include "mainwindow/Main.h"
#include "platform/win/Registry.h"

// What the benchmarks of the whole program share: their own folders and a
// data folder the program starts on.

// Every folder the program writes to lies under root. Call it before the
// application object is made.
inline void EigeneOrdner(const QString& root)
{
    const QStringList paare = {QStringLiteral("MIRVELO_DOCUMENTS_DIR=docs"), QStringLiteral("MIRVELO_APPDATA_DIR=appdata"),
                               QStringLiteral("MIRVELO_COMMON_APPDATA_DIR=common"),
                               QStringLiteral("MIRVELO_WINDOWS_DIR=windows"), QStringLiteral("MIRVELO_TEMP_DIR=temp"),
                               QStringLiteral("MIRVELO_RUNTIME_DIR=run"), QStringLiteral("XDG_CONFIG_HOME=appdata"),
                               QStringLiteral("HOME=.")};
    for (const QString& paar : paare) {
        const QString ordner = QDir::cleanPath(root + QLatin1Char('/') + paar.section(QLatin1Char('='), 1));
        QDir().mkpath(ordner);
        qputenv(paar.section(QLatin1Char('='), 0, 0).toLatin1().constData(), QFile::encodeName(ordner));
    }
}

// The program's next start opens this data folder, with its settings
// files beside the tables.
inline bool DatenordnerEintragen(const QString& daten)
{
    win::Registry reg;
    if (!reg.openKey(kRegistryMirvelo, true))
        return false;
    reg.writeString(QStringLiteral("DBPath"), daten);
    reg.writeString(QStringLiteral("LocalIni"), QStringLiteral("2"));
    return reg.closeKey();
}

// The program made as its entry makes it, to the main window shown and
// painted; throws when the start was aborted.
inline TProgramm StarteProgramm()
{
    TProgramm programm = CreateMainWindowAndModules({});
    if (!programm.MainForm || programm.MainForm->StartAborted())
        throw std::runtime_error("start aborted");
    programm.MainForm->show();
    QCoreApplication::processEvents();
    programm.MainForm->repaint();
    return programm;
}
