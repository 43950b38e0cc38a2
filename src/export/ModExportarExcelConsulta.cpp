// ExportarConsulta: the records of a query into a workbook.
#include "ArchivoExportacion.h"
#include "CuadroDibujo.h"
#include "Dll_Display.h"
#include "ModExportarExcel.h"
#include "ModGlobal.h"
#include "TiposAdo.h"

#include <QDir>
#include <QFileInfo>

namespace corvan {

namespace {

const QString kExportando = QStringLiteral("Exportando a Excel");
const QString kEspere = QStringLiteral("Espere Por Favor");
// kMoneda and kTexto serve as per-cell formats. kFecha and kHora become column formats, and their
// lengths are also passed with each date or time cell.
const QString kMoneda = QStringLiteral("#,##0.00");
const QString kTexto = QStringLiteral("@");
const QString kFecha = QStringLiteral("dd/mm/yyyy");
const QString kHora = QStringLiteral("hh:mm:ss");

// Letters of any sheet column (1 = A), for totals beyond the fixed list.
QString NombreColumna(int columna) {
    // Bijective base 26. For 53 the loop first takes (53-1)%26 = 0, giving "A", and n becomes
    // 52/26 = 2. Next it takes (2-1)%26 = 1 and prepends "B", and n becomes 0, so the result is
    // "BA". Zero or negative columns give an empty string.
    QString r;
    for (int n = columna; n > 0; n = (n - 1) / 26) r.prepend(QChar(u'A' + (n - 1) % 26));
    return r;
}

// A real-typed value keeps its own double, while any other type uses the amount the form kit read
// from it.
double NumeroDe(const Valor& v, Importe leido) {
    return v.tipo() == Valor::Tipo::Real ? v.ComoDouble() : leido.ComoDouble();
}

}  // namespace

QString ModExportarExcel::ExportarConsulta(QString& sql, bool vistaPrevia, QString titulo, QString subtitulo,
                                           QString archivo, CuadroDibujo* progreso, int reservado, QString totales) {
    Q_UNUSED(reservado);
    // Quotes are stripped from the path before it is checked or used.
    archivo.remove(QLatin1Char('"'));
    if (!archivo.isEmpty() && ModGlobal::ExisteArchivo(archivo)) QFile::remove(archivo);  // left in place when it fails
    TituloExportacion = titulo;
    SubtituloExportacion = subtitulo;

    DataAccess& datos = g_.Datos();
    Recordset rs;
    // Read once, forward: the rows come from the engine as they are written
    // instead of being held all at once.
    rs.SetCursorLocation(ado::adUseServer);
    // An empty result is handled like a failed open: the recordset is closed and nothing is
    // written, with no message to the operator.
    if (!datos.AbrirConsulta(sql, rs, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly, true, true) || rs.Eof()) {
        datos.CerrarRecordset(rs);
        return {};
    }

    FilaEncabezado = 1;
    // A field named exactly "ID" (the grids' key) is left out of the header,
    // the data and the totals alike, so all three stay in the same columns.
    const int campos = rs.CantidadCampos();
    std::vector<int> columnaDe(static_cast<size_t>(campos), 0);  // sheet column per field, 0 = left out
    // The type and always-date flags are filled for every field, including a left-out one, because
    // they are indexed by field rather than by sheet column.
    std::vector<int> tipoDe(static_cast<size_t>(campos), 0);
    std::vector<bool> siempreFecha(static_cast<size_t>(campos), false);
    QStringList encabezados;
    QList<int> anchos;
    for (int f = 0; f < campos; ++f) {
        const Campo* campo = rs.Fields(f);
        tipoDe[static_cast<size_t>(f)] = campo->Type();
        // A field with exactly this name is written as a date even when its text contains ':'.
        siempreFecha[static_cast<size_t>(f)] = campo->Name() == QLatin1String("FhUltimoCosto");
        if (campo->Name() == QLatin1String("ID")) continue;
        encabezados << campo->Name();
        // The width comes from the field's defined size and is never under 500 twips.
        anchos << std::max(campo->DefinedSize(), 500);
        // The sheet column is the header's position. With fields ID, Codigo and Nombre, Codigo
        // maps to column 1 and Nombre to column 2.
        columnaDe[static_cast<size_t>(f)] = static_cast<int>(encabezados.size());
    }

    QString destino;
    if (!archivo.isEmpty()) {
        destino = QFileInfo(archivo).absoluteFilePath();
        // The parent folder of an explicit file is created when missing; the result of mkpath is
        // not checked here.
        QDir().mkpath(QFileInfo(destino).path());
    } else {
        const QString descripcion = DescripcionExportacion(titulo, subtitulo);
        destino = DestinoEnCarpeta(descripcion.isEmpty() ? QStringLiteral("Consulta")
                                                         : QStringLiteral("Consulta ") + descripcion);
        if (destino.isEmpty()) {
            datos.CerrarRecordset(rs);
            return {};
        }
    }
    const QString temporal = RutaTemporal(destino);
    // A value of 0 asks AbrirLibro for its default of two sheets.
    int hojas = 0;
    if (!AbrirLibro(hojas, temporal)) {
        QFile::remove(temporal);
        datos.CerrarRecordset(rs);
        AvisarNoSeCreo(QFileInfo(destino).path());
        return {};
    }
    EscribirEncabezado(encabezados, anchos);
    // One running sum per sheet column, reset for this export.
    sumas_.assign(static_cast<size_t>(encabezados.size()), 0.0);

    // A drawing surface replaces the banner entirely, and only the banner path can cancel.
    Dll_Display* cartel = progreso ? nullptr : &Cartel();
    if (cartel) cartel->CartelInicio(kExportando, true);
    Avance avance(intervaloAvance_);
    const long total = rs.RecordCount();
    long leidos = 0;
    // Shows progress when it is time; true when the banner reports cancel.
    const auto mostrar = [&]() -> bool {
        if (!avance.Toca()) return false;
        if (progreso) {
            // When total is 0 or less the percentage stays at 0 instead of dividing; 250 read of
            // 1000 gives 25.
            const int porcentaje = total > 0 ? static_cast<int>(leidos * 100 / total) : 0;
            ModGlobal::DibujarAvance(*progreso, porcentaje,
                                     QStringLiteral("%1 Leidos: %2 DE %3 Avance: ").arg(titulo).arg(leidos).arg(total));
            // Events are processed so the surface can repaint while the loop runs.
            g_.ProcesarEventos();
            return false;
        }
        bool cancelado = false;
        cartel->CartelMostrar(cancelado, kExportando, kEspere, QStringLiteral("%1 de %2").arg(leidos).arg(total));
        return cancelado;
    };

    const FormKit& fk = g_.Formularios();
    const Regional& regional = g_.RegionalUsuario();
    LibroExcel& libro = *libro_;
    bool autoAjustar = false;
    bool cancelado = false;
    int r = FilaEncabezado;
    // r trails the sheet row: each record is written to row r + 1, so after the loop r is the last
    // data row written.
    for (; !rs.Eof() && !cancelado; rs.MoveNext(), ++r) {
        ++leidos;
        const int fila = r + 1;
        // With the header on row 1, the first record lands unshaded on row 2 and the second shaded
        // on row 3.
        const int relleno = fila % 2 == 1 ? 15 : 0;  // grey on odd sheet rows
        for (int f = 0; f < campos && !cancelado; ++f) {
            // Progress is checked before and after each field, so an interval of 0 updates twice
            // per cell. A cancel stops at the current field and leaves that row partly written.
            if ((cancelado = mostrar())) break;
            const int col = columnaDe[static_cast<size_t>(f)];
            if (col > 0) {
                const Valor v = rs[f];
                const Importe numero = fk.ValorNumerico(v);
                const int tipo = tipoDe[static_cast<size_t>(f)];
                // A value whose numeric reading differs from an empty Importe takes this branch;
                // every other value goes to the date and text path below.
                if (numero != Importe()) {
                    if (tipo == ado::adInteger || tipo == ado::adCurrency || tipo == ado::adNumeric) {
                        const double d = NumeroDe(v, numero);
                        const QString formato = tipo == ado::adInteger ? QString() : kMoneda;
                        // The sum grows only when the sheet accepts the number, so the totals'
                        // stored value matches the cells actually written.
                        if (libro.Numero(fila, col, d, EstiloDato(col, formato, relleno)))
                            sumas_[static_cast<size_t>(col - 1)] += d;
                    } else {
                        // Any other type is text to the sheet: "00123" keeps its zeros.
                        libro.Texto(fila, col, v.ComoTexto(), EstiloDato(col, kTexto, relleno));
                    }
                } else {
                    const QString texto = v.ComoTexto().trimmed();
                    QDateTime fecha;
                    // Date-typed values are used directly, and text is parsed with the user's
                    // regional date format. Values of other types never become dates.
                    if (v.tipo() == Valor::Tipo::FechaHora) fecha = v.ComoFechaHora();
                    else if (v.tipo() == Valor::Tipo::Texto)
                        if (const auto leida = regional.LeerFecha(texto)) fecha = *leida;
                    if (fecha.isValid()) {
                        // A date whose text has no ':' becomes a date cell, and one with ':' a
                        // time cell, unless the field always holds dates.
                        if (siempreFecha[static_cast<size_t>(f)] || !texto.contains(QLatin1Char(':'))) {
                            FormatoDeColumna(col, kFecha);
                            libro.FechaHora(fila, col, FechaHoraNaive(fecha.date()), EstiloDato(col, QString(), relleno),
                                            static_cast<int>(kFecha.size()));
                        } else {
                            FormatoDeColumna(col, kHora);
                            libro.Hora(fila, col, fecha.time(), EstiloDato(col, QString(), relleno),
                                       static_cast<int>(kHora.size()));
                        }
                        // Any date or time cell switches on auto-fit of the columns when the
                        // workbook is finished.
                        autoAjustar = true;
                    } else if (!texto.isEmpty()) {
                        libro.Texto(fila, col, texto, EstiloDato(col, QString(), relleno));
                    } else if (relleno != 0) {
                        libro.Vacia(fila, col, EstiloDato(col, QString(), relleno));  // a null keeps the shade
                    }
                }
            }
            cancelado = mostrar();
        }
    }

    if (rs.LecturaFallida()) {
        // The engine stopped giving rows: a workbook holding part of them
        // would pass for the whole result.
        if (cartel) cartel->CartelCerrar();
        // The connection's first error supplies the reason shown to the operator.
        const QString motivo = datos.Conexion()->Errors().Item(0).Description;
        datos.CerrarRecordset(rs);
        // The partial workbook is closed and its temporary file deleted before the message is
        // shown.
        libro.Cerrar();
        QFile::remove(temporal);
        g_.operador().Mensaje(QStringLiteral("Aviso al operador"),
                              QStringLiteral("No se pudo leer la consulta completa: la lectura se interrumpió después "
                                             "de %1 filas y no se guardó el libro de Excel.\n\n%2")
                                  .arg(leidos)
                                  .arg(motivo),
                              IconoMensaje::Critico, BotonesMensaje::Aceptar);
        return {};
    }

    // A cancelled export writes no totals row.
    if (!cancelado && !totales.isEmpty()) {
        // r is the last data row; the totals go on the row under it.
        const int primera = FilaEncabezado + 1;
        const int ultima = r;
        // Each listed name is matched against every field. A name listed twice writes the same
        // total twice, and a name that matches no written field writes nothing.
        for (const QString& nombre : totales.split(QLatin1Char(','))) {
            for (int f = 0; f < campos; ++f) {
                const int col = columnaDe[static_cast<size_t>(f)];
                if (col == 0 || rs.Fields(f)->Name() != nombre) continue;
                // Past the fixed list of letters the column's own name serves.
                QString letra = LetraColumna(col - 1);
                if (letra.isEmpty()) letra = NombreColumna(col);
                EstiloCelda negrita;
                negrita.negrita = true;
                // The total takes the column's format, so a column formatted as a date or time
                // shows its sum in that format. Columns without a format stay unformatted.
                if (col <= static_cast<int>(formatosColumna_.size()))
                    negrita.formatoNumero = formatosColumna_[static_cast<size_t>(col - 1)];
                // For a sum in column C with data on rows 2 to 10, the formula =SUM(C2:C10) goes
                // on row 11, and the running sum is passed as the cell's stored value.
                libro.Formula(r + 1, col, QStringLiteral("=SUM(%1%2:%1%3)").arg(letra).arg(primera).arg(ultima),
                              sumas_[static_cast<size_t>(col - 1)], libro.Estilo(negrita));
            }
        }
    }

    if (cartel) cartel->CartelCerrar();
    datos.CerrarRecordset(rs);
    // A workbook written without an explicit file is always opened, while one written to an
    // explicit file opens only for a preview.
    const bool abrir = vistaPrevia || archivo.isEmpty();
    return Terminar(temporal, destino, abrir, autoAjustar);
}

}  // namespace corvan
