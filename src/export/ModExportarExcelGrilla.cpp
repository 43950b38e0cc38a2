// ExportarGrilla: a table of cells into a workbook.
#include "ArchivoExportacion.h"
#include "Dll_Display.h"
#include "ModExportarExcel.h"
#include "ModGlobal.h"
#include "TablaCeldas.h"

#include <QFileInfo>

#include <cmath>

namespace corvan {

namespace {

const QString kExportando = QStringLiteral("Exportando a Excel");
const QString kEspere = QStringLiteral("Espere Por Favor");

// The number a grid text stands for: its text with "," read as the decimal
// point, as the spreadsheet reads "1234.56"; a text in the operator's grouped
// form ("1.234,56"), which the spreadsheet would keep as text, gets the value
// the program reads in it.
double NumeroDeTexto(QString texto, Importe leido) {
    texto.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double d = texto.toDouble(&ok);
    return ok && std::isfinite(d) ? d : leido.ComoDouble();
}

}  // namespace

QString ModExportarExcel::ExportarGrilla(const TablaCeldas& grilla, bool vistaPrevia, const QString& titulo,
                                         const QString& subtitulo, int columnaFecha1, int columnaFecha2,
                                         int columnaFecha3) {
    // The workbook is opened for the operator either way; a print preview
    // is the spreadsheet application's own command once it is open.
    Q_UNUSED(vistaPrevia);
    TituloExportacion = titulo;
    SubtituloExportacion = subtitulo;
    FilaEncabezado = 1;

    std::vector<int> columnas;  // grid columns exported, in order
    QStringList encabezados;
    QList<int> anchos;
    for (int c = 0; c < grilla.Cols(); ++c) {
        const int ancho = grilla.ColWidth(c);
        if (ancho > 50 || ancho == -1) {
            columnas.push_back(c);
            encabezados << grilla.TextMatrix(0, c);
            anchos << ancho;
        }
    }

    const QString descripcion = DescripcionExportacion(titulo, subtitulo);
    const QString destino = DestinoEnCarpeta(descripcion.isEmpty() ? QStringLiteral("Grilla") : descripcion);
    if (destino.isEmpty()) return {};
    const QString temporal = RutaTemporal(destino);
    int hojas = 0;
    if (!AbrirLibro(hojas, temporal)) {
        QFile::remove(temporal);
        AvisarNoSeCreo(QFileInfo(destino).path());
        return {};
    }
    EscribirEncabezado(encabezados, anchos);
    // Sheet columns count from 1: a 0 names none.
    for (const int c : {columnaFecha1, columnaFecha2, columnaFecha3})
        if (c >= 1) FormatoDeColumna(c, QStringLiteral("d/m/yyyy;@"));

    Dll_Display& cartel = Cartel();
    cartel.CartelInicio(kExportando, false);
    Avance avance(intervaloAvance_);
    const FormKit& fk = g_.Formularios();
    const Regional& regional = g_.RegionalUsuario();
    const int filasDatos = grilla.Rows() - 1;
    bool autoAjustar = false;
    LibroExcel& libro = *libro_;
    for (int g = 1; g <= filasDatos; ++g) {
        const int fila = FilaEncabezado + g;
        for (size_t i = 0; i < columnas.size(); ++i) {
            if (avance.Toca()) {
                bool cancelado = false;  // this export offers no cancelling
                cartel.CartelMostrar(cancelado, kExportando, kEspere,
                                     QStringLiteral("%1 de %2").arg(g).arg(filasDatos));
            }
            const int k = static_cast<int>(i) + 1;
            const QString texto = grilla.TextMatrix(g, columnas[i]).trimmed();
            const Importe valor = fk.ValorNumerico(texto);
            if (valor > Importe()) {
                libro.Numero(fila, k, NumeroDeTexto(texto, valor), EstiloDato(k, QString(), 0));
            } else if (const auto fecha = regional.LeerFecha(texto)) {
                FormatoDeColumna(k, QStringLiteral("dd/mm/yyyy"));
                libro.FechaHora(fila, k, FechaHoraNaive(fecha->date()), EstiloDato(k, QString(), 0), 10);
                autoAjustar = true;
            } else if (!texto.isEmpty()) {
                libro.Texto(fila, k, texto, EstiloDato(k, QString(), 0));
            }
        }
    }
    cartel.CartelCerrar();
    return Terminar(temporal, destino, true, autoAjustar);
}

}  // namespace corvan
