/*
 * Reads the option captions from an ini file named by its system path, and can write a
 * demonstration copy of that file. Both directions translate the system path to a local one
 * through ServerSettings and share the section and key names, so what writeDemoFile writes is what
 * read looks up.
 */
#include "servers/settlementserver/OptionCaptions.h"

#include "servers/common/ServerSettings.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/SysUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <optional>

QStringList OptionCaptions::read(const QString &systemPath)
{
    // 1. Only files under the system folder are read.
    const std::optional<QString> local = ServerSettings::mapSystemPath(systemPath);
    // The messages quote the system path as the caller sent it, not the local path it maps to.
    if (!local)
        throw Exception(QStringLiteral("La ruta \"%1\" no está en la carpeta del sistema %2.")
                            .arg(systemPath, ServerSettings::systemFolder()));
    if (!QFileInfo(*local).isFile())
        throw Exception(QStringLiteral("No existe el archivo \"%1\".").arg(systemPath));

    // 2. One caption per option.
    const TIniFile ini(*local);
    QStringList captions;
    // Options count from 1 and the list from 0, so captions[0] is OPCION1. An absent key still
    // adds its "ERROR" entry, which keeps later captions in their places.
    for (int number = 1; number <= Count; ++number)
        captions.append(ini.ReadString(section(), key(number), missing()));
    return captions;
}

// The order is the option number. The list needs Count entries: with eight, OPCION9 would not be
// written and would read back as "ERROR".
QStringList OptionCaptions::demoCaptions()
{
    return {
        QStringLiteral("Liquidar Cesantías"),
        QStringLiteral("Liquidar Intereses de Cesantías"),
        QStringLiteral("Liquidar Prima de Servicios"),
        QStringLiteral("Liquidar Vacaciones"),
        QStringLiteral("Liquidar Salarios Dejados de Percibir"),
        QStringLiteral("Liquidar Aportes a Seguridad Social"),
        QStringLiteral("Liquidar Bonificación por Reintegro"),
        QStringLiteral("Liquidar Retención en la Fuente"),
        QStringLiteral("Liquidar Indemnización"),
    };
}

void OptionCaptions::writeDemoFile()
{
    const QString folder = ServerSettings::settingsFolder();
    const std::optional<QString> local = ServerSettings::mapSystemPath(ServerSettings::systemFolder()
                                                                       + QStringLiteral("VReinpay.Ini"));
    // An existing file is left alone, so captions edited by hand survive another call.
    if (!local || QFileInfo::exists(*local))
        return;
    QDir().mkpath(folder);
    QString text = QStringLiteral("[%1]\n").arg(section());
    const QStringList captions = demoCaptions();
    for (int i = 0; i < captions.size(); ++i)
        text += QStringLiteral("%1=%2\n").arg(key(i + 1), captions[i]);
    // A reader never sees a half-written file.
    QSaveFile file(*local);
    // The tests stop at the first failure; commit comes last because it gives the file its final
    // name.
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit())
        throw EInOutError(QStringLiteral("No se pudo escribir el archivo \"%1\": %2")
                              .arg(QDir::toNativeSeparators(*local), file.errorString()));
}
