#include "host/CReinpay.h"

#include "platform/hostlib/HostSession.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/SysUtils.h"

#include <QStringView>

namespace {

constexpr QChar Comillas = u'"';
constexpr QChar Blanco = u' ';

bool EsBlancoOControl(QChar c)
{
    return c.unicode() <= 32;
}

// The line is walked by position, so a long line is split without copying what is
// left of it at every item. `fin` is the end of the line with its trailing blanks and
// control characters cut off: cutting them from what is left gives the same end.
class TLector
{
public:
    explicit TLector(QStringView linea)
        : FLinea(linea)
        , FFin(linea.size())
    {
        while (FFin > 0 && EsBlancoOControl(FLinea[FFin - 1]))
            --FFin;
    }

    // What is left, trimmed, is not empty.
    bool QuedaTexto() const
    {
        qsizetype i = FPos;
        while (i < FFin && EsBlancoOControl(FLinea[i]))
            ++i;
        return i < FFin;
    }

    QString SiguienteItem()
    {
        if (FLinea[FPos] == Comillas)
            return GrupoEntreComillas();
        return Palabra();
    }

private:
    // A group in double quotes, trimmed. Without a closing quote the item is empty and
    // the words after the opening quote are split as ordinary words.
    QString GrupoEntreComillas()
    {
        const qsizetype inicio = FPos + 1;
        const qsizetype cierre = FLinea.indexOf(Comillas, inicio);
        if (cierre < 0 || cierre >= FFin) {
            SaltarA(inicio);
            return QString();
        }
        const QString item = Trim(FLinea.sliced(inicio, cierre - inicio).toString());
        SaltarA(cierre + 1);
        return item;
    }

    // Up to the first blank or the end; empty only when the line begins with a blank.
    QString Palabra()
    {
        qsizetype fin = FLinea.indexOf(Blanco, FPos);
        if (fin < 0 || fin > FFin)
            fin = FFin;
        const QString item = Trim(FLinea.sliced(FPos, fin - FPos).toString());
        SaltarA(fin);
        return item;
    }

    // What is left begins at `pos`, its leading blanks and control characters cut off.
    void SaltarA(qsizetype pos)
    {
        FPos = pos;
        while (FPos < FFin && EsBlancoOControl(FLinea[FPos]))
            ++FPos;
    }

    QStringView FLinea;
    qsizetype FFin;
    qsizetype FPos = 0;
};

// The test of the condition item: its first three characters, with a to z upper-cased,
// are "AND".
bool EmpiezaConAnd(const QString &item)
{
    return item.size() >= 3 && UpperCase(item.first(3)) == QLatin1String("AND");
}

} // namespace

void ProcesarParametros(QString &pStParHpv)
{
    TStringList &parametros = CrearListaParametros();

    // Splitting consumes the whole line.
    TLector lector(pStParHpv);
    while (lector.QuedaTexto())
        parametros.Add(lector.SiguienteItem());
    pStParHpv.clear();

    // Backwards, so that the text ends as the first condition item of the line.
    for (int i = parametros.Count() - 1; i >= 0; --i) {
        if (EmpiezaConAnd(parametros[i])) {
            pStParHpv = parametros[i];
            parametros.Delete(i);
        }
    }
}
