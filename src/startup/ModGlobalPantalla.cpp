// Status bar, window dressing and the percentage drawing.
#include "BarraEstado.h"
#include "CuadroDibujo.h"
#include "ModGlobal.h"

#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QWidget>

namespace corvan {

namespace {

// The program's icon resource: one picture per size, drawn for that size.
const QString kRecursoIcono = QStringLiteral(":/ICONTARQUEL");
// Looked for in the current folder when the screen ends up with no icon.
const QString kArchivoIcono = QStringLiteral("tarquel.ico");

// The icon of the resource; a null icon when the program carries none.
QIcon IconoDelPrograma() {
    QIcon icono;
    const QDir carpeta(kRecursoIcono);
    for (const QString& archivo : carpeta.entryList(QDir::Files)) icono.addFile(carpeta.filePath(archivo));
    return icono;
}

// The icon of a picture file; null when the file is missing or holds no
// picture Qt can read (QIcon alone would accept any name and draw nothing).
QIcon IconoDeArchivo(const QString& ruta) {
    if (!QFileInfo(ruta).isFile()) return {};
    QIcon icono(ruta);
    return icono.availableSizes().isEmpty() && icono.pixmap(32).isNull() ? QIcon() : icono;
}

}  // namespace

void ModGlobal::MostrarEstado(BarraEstado& barra, const QString& mensaje) {
    // Every step stands alone: a missing panel or a failed read or insert
    // leaves that panel as it was and the next step runs. The texts pass
    // through OcultarClaves so that the password never reaches the bar, even
    // when a server or database name carries a connection string.
    const QString clave = datos_.Password();
    const auto escribir = [&](const QString& panel, const QString& texto) {
        if (PanelEstado* p = barra.Panel(panel)) p->setText(OcultarClaves(texto, clave));
    };
    const auto copiarAyuda = [&](const QString& panel) {
        if (PanelEstado* p = barra.Panel(panel)) p->setToolTip(p->text());
    };

    escribir(QStringLiteral("MENSAJE"), mensaje);
    // A message longer than its panel is cut with an ellipsis: the tooltip
    // holds it whole.
    copiarAyuda(QStringLiteral("MENSAJE"));

    // The fixed panels are written once: later calls only bring a message.
    if (const PanelEstado* servidor = barra.Panel(QStringLiteral("SERVER")); servidor && !servidor->text().isEmpty())
        return;

    escribir(QStringLiteral("SERVER"), QStringLiteral("Srv: ") + datos_.Servidor());
    escribir(QStringLiteral("USUARIO"), QStringLiteral("Uid: ") + datos_.Usuario());
    escribir(QStringLiteral("BASEDEDATOS"), QStringLiteral("Db: ") + datos_.BaseDeDatos());
    copiarAyuda(QStringLiteral("BASEDEDATOS"));

    // A blank cash desk is as good as none (the data would get a key of
    // blanks).
    if (Caja.trimmed().isEmpty()) Caja = QStringLiteral("1");

    // The cash desk is looked up by the code as given ("7") and registered
    // under the zero-padded code ("0007"), so a code given without its zeros
    // is registered again on every run: the key refuses the second row and
    // that refusal is ignored here like any other failure.
    const QString descripcion = datos_.TraerDescripcion(QStringLiteral("@Admin_V_TA_Cajas"), Caja,
                                                        QStringLiteral("Descripcion"), QStringLiteral("IdCajas"), 8,
                                                        QString(), true, true);
    if (descripcion.trimmed().isEmpty()) {
        // The code comes from the command line: both values go in as quoted
        // literals with their quotes doubled.
        const QString comilla = QStringLiteral("'");
        datos_.Ejecutar(QStringLiteral("INSERT INTO @Admin_V_TA_Cajas (IDCAJAS,DESCRIPCION) VALUES(") +
                        DataAccess::ValorSQL(Valor(FormKit::RellenarCeros(Caja.trimmed(), 4)), comilla) +
                        QLatin1Char(',') + DataAccess::ValorSQL(Valor(QStringLiteral("CAJA ") + Caja), comilla) +
                        QLatin1Char(')'));
    }

    escribir(QStringLiteral("CAJA"), Caja + QLatin1Char(' ') +
                                         datos_.TraerDescripcion(QStringLiteral("V_TA_Cajas"), Caja,
                                                                 QStringLiteral("Descripcion"),
                                                                 QStringLiteral("IdCajas"), 8, QString(), true, true));

    const EntornoPrograma& e = entorno_;
    escribir(QStringLiteral("VERSION"), QStringLiteral("V.%1.%2.%3")
                                            .arg(e.versionMayor)
                                            .arg(e.versionMenor)
                                            .arg(e.versionRevision));

    for (const QString& panel :
         {QStringLiteral("SERVER"), QStringLiteral("USUARIO"), QStringLiteral("BASEDEDATOS"), QStringLiteral("CAJA")})
        copiarAyuda(panel);
}

void ModGlobal::VestirFormulario(QWidget* pantalla) {
    if (!pantalla) return;
    // The program's own icon first; a program built without it leaves the
    // screen's designed icon, and only a screen with no icon at all takes
    // the file of the current folder.
    if (const QIcon icono = IconoDelPrograma(); !icono.isNull()) pantalla->setWindowIcon(icono);
    if (pantalla->windowIcon().isNull()) {
        if (const QIcon icono = IconoDeArchivo(QDir::current().filePath(kArchivoIcono)); !icono.isNull())
            pantalla->setWindowIcon(icono);
    }
}

void ModGlobal::DibujarAvance(CuadroDibujo& superficie, int porcentaje, const QString& leyenda) {
    // The surface belongs to the caller: nothing is checked or trapped here.
    if (!superficie.AutoRedibujo()) superficie.FijarAutoRedibujo(true);
    superficie.Limpiar();
    superficie.FijarEscalaAncho(100);
    superficie.FijarModo(CuadroDibujo::ModoDibujo::NoXor);
    // The number is written with the pattern "###": no digit at all for 0.
    const QString numero = porcentaje == 0 ? QString() : QString::number(porcentaje);
    const QString texto = leyenda + QLatin1Char(' ') + numero + QLatin1Char('%');
    superficie.Imprimir(50 - superficie.AnchoTexto(texto) / 2,
                        (superficie.EscalaAlto() - superficie.AltoTexto(texto)) / 2, texto);
    superficie.Cuadro(0, 0, porcentaje, superficie.EscalaAlto());
    superficie.Refrescar();
}

}  // namespace corvan
