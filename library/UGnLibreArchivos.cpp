// File-name helpers of the general library: numbered and random file names and the
// test whether a file is in use.

#include "library/UGnLibre.h"

#include "platform/rtl/Files.h"
#include "platform/rtl/Random.h"
#include "platform/rtl/SysUtils.h"

#include <limits>

namespace {

// Random draws before the search walks every number in order.
constexpr int SorteosAleatorios = 1000;
constexpr int NumerosAleatorios = 100;

[[noreturn]] void SinNombreLibre(const QString &pStFileName)
{
    throw EInOutError(QStringLiteral("No hay un nombre de archivo disponible para %1").arg(pStFileName));
}

// The random number as its pattern "00#" writes it: "00" for 0, "001" to "099".
QString TextoAleatorio(int numero)
{
    return FormatFloat(QStringLiteral("00#"), numero);
}

bool SePuedeEscribir(const QString &pStArchivo)
{
    return !FileExists(pStArchivo) || FileCanOpenForWrite(pStArchivo);
}

} // namespace

QString TDtmGnLibre::GenerarSecuenciaArchivo(const QString &pStFileName, bool pBoUseExist) const
{
    // 1.-2. Folder, base name (up to the last extension) and extension.
    const QString carpeta = ExtractFilePath(pStFileName);
    const QString extension = ExtractFileExt(pStFileName);
    const QString nombre = ExtractFileName(pStFileName);
    const QString base = nombre.left(nombre.size() - extension.size());
    const auto candidato = [&](qint16 contador) {
        return Format(QStringLiteral("%s%s_%s%s"),
                      {carpeta, base, Format(QStringLiteral("%.3d"), {contador}), extension});
    };

    // 3.-4. The first number that is free.
    qint16 contador = 1;
    QString resultado = candidato(contador);
    if (!FileExists(resultado))
        return resultado;

    // 5. Further numbers; an existing file that nobody uses may serve.
    for (;;) {
        if (pBoUseExist && !ArchivoenUso(resultado))
            return resultado;
        // The counter is 16 bits: past its last value there is no further name.
        if (contador == std::numeric_limits<qint16>::max())
            SinNombreLibre(pStFileName);
        resultado = candidato(++contador);
        if (!FileExists(resultado))
            return resultado;
    }
}

void TDtmGnLibre::GenerarSecuenciaArchivo(const QString &pStFileName, const QString &pStFileExt,
                                          QString &pStArchivoError) const
{
    const auto nombre = [&](int numero) {
        return pStFileName + TextoAleatorio(numero) + QLatin1Char('.') + pStFileExt;
    };
    Randomize();
    for (int sorteo = 0; sorteo < SorteosAleatorios; ++sorteo) {
        const QString candidato = nombre(Random(NumerosAleatorios));
        if (SePuedeEscribir(candidato)) {
            pStArchivoError = candidato;
            return;
        }
    }
    // The draws found nothing: one walk over every number tells for sure.
    for (int numero = 0; numero < NumerosAleatorios; ++numero) {
        const QString candidato = nombre(numero);
        if (SePuedeEscribir(candidato)) {
            pStArchivoError = candidato;
            return;
        }
    }
    SinNombreLibre(pStFileName + QLatin1Char('.') + pStFileExt);
}

bool TDtmGnLibre::ArchivoenUso(const QString &pStFileName) const
{
    if (!FileExists(pStFileName))
        return false;
    TExclusiveFile archivo(pStFileName);
    return !archivo.IsOpen();
}
