/*
 * Runs the month-end settlement over a list of business units. Correr checks the period and the
 * folder, then for each unit Procesar lists its pending vouchers and either undoes the listing's
 * writes (dry run) or records it through Grabar and writes its report workbook and, when asked, a
 * PDF. Each unit's outcome goes into resultados_, which FilasResumen turns into both the console
 * table and the summary workbook. exportar_ points at an exporter that lives only inside Correr,
 * and carpeta_ is set there, so the writing methods are meant to be reached from Correr.
 */
#include "LiquidacionMensual.h"

#include "HuellaListado.h"
#include "ArchivoExportacion.h"
#include "ConstanciaLiquidacion.h"
#include "LibroLiquidacion.h"
#include "ModExportarExcel.h"
#include "OperacionesLiquidacion.h"
#include "TiposAdo.h"

#include <QDir>
#include <QStorageInfo>
#include <QTemporaryFile>

#include <algorithm>

#include <unistd.h>

namespace corvan {

namespace {

// How many times a number taken by another workstation meanwhile is
// replaced by the next free one before the unit is given up.
constexpr int kIntentosNumero = 3;
// Width in characters of the progress bar drawn on a terminal.
constexpr int kAnchoBarra = 30;

// Never cuts: leftJustified and rightJustified leave a text longer than ancho whole by default.
QString Ajustar(const QString& texto, int ancho, bool derecha) {
    return derecha ? texto.rightJustified(ancho) : texto.leftJustified(ancho);
}

// The summary as a table of cells for the spreadsheet export: row 0 the
// headers, column 0 empty and not exported.
class TablaResumen : public TablaCeldas {
public:
    // The prepended empty cell becomes column 0, so the exported columns start at 1, matching
    // ColWidth's range.
    void Agregar(QStringList fila) {
        fila.prepend(QString());
        filas_.push_back(std::move(fila));
    }
    int Rows() const override { return int(filas_.size()); }
    // The column count comes from the first row; every row FilasResumen builds has eight texts,
    // nine with the prepended cell.
    int Cols() const override { return filas_.empty() ? 0 : int(filas_.front().size()); }
    QString TextMatrix(int fila, int columna) const override {
        // A cell outside the table reads as empty rather than failing.
        if (fila < 0 || fila >= Rows() || columna < 0 || columna >= filas_[size_t(fila)].size()) return {};
        return filas_[size_t(fila)][columna];
    }
    int ColWidth(int columna) const override {
        if (columna < 1 || columna >= Cols()) return 0;
        qsizetype largo = 1;
        for (const QStringList& f : filas_) largo = std::max(largo, f.value(columna).size());
        // The widest text in the column sets the width, at least one character: a widest text of
        // 10 characters gives 10 * 110 + 240 = 1340.
        return int(largo) * 110 + 240;
    }

private:
    std::vector<QStringList> filas_;
};

}  // namespace

// terminal_ is true only when progreso is given and is a terminal; it decides between the redrawn
// bar and plain lines in Avance and Decir.
LiquidacionMensual::LiquidacionMensual(ModGlobal& g, OperadorConsola& operador, std::FILE* salida,
                                       std::FILE* progreso)
    : g_(g), operador_(operador), salida_(salida), progreso_(progreso),
      terminal_(progreso && ::isatty(::fileno(progreso)) == 1) {}

void LiquidacionMensual::Decir(const QString& linea) {
    if (!progreso_) return;
    // Avance leaves the bar's line open (it ends with a carriage return, no newline), so a newline
    // first keeps the message off the bar.
    if (terminal_) std::fputc('\n', progreso_);
    std::fputs(linea.toLocal8Bit().constData(), progreso_);
    std::fputc('\n', progreso_);
    std::fflush(progreso_);
}

int LiquidacionMensual::Correr(const OpcionesLiquidacion& o) {
    // Results of an earlier run on the same object are dropped, so the table shows only this run.
    resultados_.clear();
    const Regional& regional = g_.RegionalUsuario();
    const auto desde = regional.LeerFecha(o.desde);
    const auto hasta = regional.LeerFecha(o.hasta);
    // A period is whole days: a time of day would cut the first or last day
    // differently for the recalculation and for the listing.
    const auto conHora = [](const QString& t) { return t.simplified().contains(QLatin1Char(' ')); };
    if (!desde || !hasta || conHora(o.desde) || conHora(o.hasta)) {
        Decir(QStringLiteral("El período no es válido: %1 al %2 (use dd/mm/aaaa).").arg(o.desde, o.hasta));
        return 1;
    }
    if (desde->date() > hasta->date()) {
        Decir(QStringLiteral("La fecha desde (%1) es posterior a la fecha hasta (%2).").arg(o.desde, o.hasta));
        return 1;
    }
    ModExportarExcel exportar(g_);
    // exportar_ lets EscribirInforme and ResumenEnLibro reach this exporter for the length of this
    // call.
    exportar_ = &exportar;
    // Nothing is opened on the workstation: the workbooks stay in their folder.
    exportar.FijarAbridor([](const QString&) { return true; });
    // carpeta_ is where HayInforme looks and where PDFs go; the exporter is pointed at the same
    // folder only when one was given.
    carpeta_ = o.carpeta.isEmpty() ? CarpetaExportacion(g_.Entorno().carpetaPrograma) : o.carpeta;
    // A folder that was given but is not needed (no recording, no PDF) is neither created nor
    // handed to the exporter.
    if ((o.grabar || o.pdf) && !o.carpeta.isEmpty()) {
        if (!QDir().mkpath(o.carpeta)) {
            Decir(QStringLiteral("No se pudo crear la carpeta %1.").arg(QDir::toNativeSeparators(o.carpeta)));
            return 1;
        }
        exportar.FijarCarpeta(QDir(o.carpeta).absolutePath());
    }
    // Nothing is recorded when its report could not be written afterwards.
    if ((o.grabar || o.pdf) && !CarpetaUtilizable()) return 1;

    QStringList unidades;
    if (!Unidades(o, unidades)) return 1;
    const int n = int(unidades.size());
    for (int k = 0; k < n; ++k) {
        // Progress is drawn before the unit is worked on, so the bar shows k of n while unit k
        // runs.
        Avance(k + 1, n, unidades[k]);
        // Every operator message during this unit carries the unit's code as prefix; the prefix is
        // removed once the unit is done.
        operador_.FijarPrefijo(QStringLiteral("[%1] ").arg(unidades[k]));
        operador_.Vaciar();
        resultados_.push_back(Procesar(o, unidades[k]));
        operador_.FijarPrefijo(QString());
        if (!resultados_.back().correcta) Decir(QStringLiteral("Unidad %1: %2").arg(unidades[k], resultados_.back().estado));
    }
    // Ends the bar's line on a terminal before the table is printed.
    if (terminal_ && n > 0) std::fputc('\n', progreso_);

    Tabla();
    bool todas = true;
    for (const ResultadoUnidad& r : resultados_) todas = todas && r.correcta;
    bool alguna = false;
    // A unit that failed after recording still counts here, since its settlement exists and its
    // row shows figures.
    for (const ResultadoUnidad& r : resultados_) alguna = alguna || r.correcta || !r.liquidacion.isEmpty();
    if (o.grabar && !alguna) {
        Decir(QStringLiteral("No se escribió el libro resumen: ninguna unidad se listó ni se grabó."));
    } else if (o.grabar) {
        const QString resumen = ResumenEnLibro(o);
        if (resumen.isEmpty()) {
            Decir(QStringLiteral("No se pudo escribir el libro resumen."));
            todas = false;
        } else {
            Decir(QStringLiteral("Resumen: %1").arg(QDir::toNativeSeparators(resumen)));
        }
    }
    exportar_ = nullptr;
    // Exit 0 needs at least one unit, every unit correct and, when recording, the summary written.
    return todas && n > 0 ? 0 : 1;
}

bool LiquidacionMensual::Unidades(const OpcionesLiquidacion& o, QStringList& unidades) {
    unidades.clear();
    if (!o.todas) {
        for (const QString& u : o.unidades) {
            // Each typed unit is trimmed and padded to four characters, as " 12" to "0012"; one
            // left empty is skipped and a repeat after padding is kept once, in typed order.
            const QString unidad = FormKit::RellenarCeros(u.trimmed(), 4);
            if (!unidad.isEmpty() && !unidades.contains(unidad)) unidades << unidad;
        }
        if (unidades.isEmpty()) Decir(QStringLiteral("No se indicó ninguna unidad de negocio."));
        return !unidades.isEmpty();
    }
    DataAccess& da = g_.Datos();
    Recordset rs;
    if (!da.AbrirConsulta(QStringLiteral("SELECT CODIGO FROM V_TA_UNIDADNEGOCIO ORDER BY CODIGO"), rs, nullptr,
                          ado::adOpenForwardOnly, ado::adLockReadOnly)) {
        Decir(QStringLiteral("No se pudieron leer las unidades de negocio: %1").arg(da.UltimoError().Description));
        return false;
    }
    // With every unit asked for, the codes come from the view in code order, trimmed but not
    // padded.
    for (; !rs.Eof(); rs.MoveNext()) unidades << FormKit::NoNulo(rs[0]).trimmed();
    da.CerrarRecordset(rs);
    if (unidades.isEmpty()) Decir(QStringLiteral("No hay unidades de negocio."));
    return !unidades.isEmpty();
}

ResultadoUnidad LiquidacionMensual::Procesar(const OpcionesLiquidacion& o, const QString& unidad) {
    ResultadoUnidad r;
    r.unidad = unidad;
    // fallar marks the unit failed, appends the operator's last message in parentheses when there
    // is one, and returns a copy of r for the caller to return.
    const auto fallar = [&](const QString& motivo) {
        r.correcta = false;
        r.estado = motivo;
        if (!operador_.Mensajes().isEmpty()) r.estado += QStringLiteral(" (") + operador_.Mensajes().last() + QLatin1Char(')');
        return r;
    };
    // No value means the unit could not be read; false means it is not there.
    const std::optional<bool> existe = UnidadExiste(g_, unidad);
    if (!existe) return fallar(QStringLiteral("no se pudo leer la unidad"));
    if (!*existe) return fallar(QStringLiteral("la unidad no existe"));
    r.descripcion = DescripcionUnidad(g_, unidad);

    // A dry run leaves the database as it found it: the recalculation's
    // writes happen inside a transaction of the run's own, undone once the
    // unit is listed, so the figures shown are those a recording would take.
    Conexion* c = g_.Datos().Conexion();
    const auto deshacer = [&] {
        // Rolls back when either the connection's nesting count or the open engine shows a
        // transaction, so nothing the listing wrote survives the dry run.
        if (c->NivelTransaccion() > 0 || (c->Abierta() && c->motor().EnTransaccion())) c->RollbackTrans();
    };
    // On a dry run the transaction opens before the listing, so the recalculation's writes fall
    // inside it.
    if (!o.grabar && !c->BeginTrans(true)) return fallar(QStringLiteral("no se pudo iniciar la transacción"));

    Liquidacion listado;
    const EstadoListado listadoEstado = ListarPendiente(g_, o.desde, o.hasta, unidad, {}, listado);
    // The rollback comes before the listing's state is checked, so a failed listing on a dry run
    // also leaves nothing behind.
    if (!o.grabar) deshacer();
    if (listadoEstado == EstadoListado::SinRecalculo) return fallar(QStringLiteral("el recálculo de comisiones no terminó"));
    if (listadoEstado == EstadoListado::SinLectura) return fallar(QStringLiteral("no se pudieron leer los comprobantes"));

    r.comprobantes = listado.Comprobantes();
    r.totalARendir = listado.totales.total;
    r.comisiones = listado.totales.comision;
    r.aEntregar = listado.totales.ARendir();
    r.correcta = true;
    if (!o.grabar) {
        r.estado = QStringLiteral("listada");
        // A draft of the statement: what a recording would take.
        if (o.pdf && r.comprobantes > 0 && !EscribirPdf(listado, r)) {
            r.correcta = false;
            r.estado = QStringLiteral("listada, pero no se pudo escribir su PDF");
        }
        return r;
    }
    if (r.comprobantes == 0) {
        r.estado = QStringLiteral("sin comprobantes");
        // Recording with nothing pending still writes any reports missing for this period; the
        // unit stays correct unless one of them fails.
        InformesFaltantes(o, r);
        return r;
    }
    // Grabar fills estado on failure; on success r.liquidacion holds the number used.
    if (!Grabar(listado, r)) return r;

    // The report is the recorded settlement as the screen shows it when its
    // number is typed: read back whole, by its number.
    Liquidacion grabada;
    const bool leida = LeerGrabada(g_, r.liquidacion, grabada) == EstadoListado::Listado;
    // informe stays empty when the settlement could not be read back, so that case reports the
    // same state as a failed workbook.
    if (leida) r.informe = EscribirInforme(grabada, r.liquidacion);
    if (r.informe.isEmpty()) {
        r.correcta = false;
        r.estado = QStringLiteral("grabada, pero no se pudo escribir su libro");
    }
    // The PDF comes from the read-back settlement; a failure here overrides the workbook's
    // message, and liquidacion stays set so the row keeps its figures.
    if (o.pdf && (!leida || !EscribirPdf(grabada, r))) {
        r.correcta = false;
        r.estado = QStringLiteral("grabada, pero no se pudo escribir su PDF");
    }
    return r;
}

bool LiquidacionMensual::Grabar(const Liquidacion& listado, ResultadoUnidad& r) {
    const auto fallar = [&](const QString& motivo) {
        r.correcta = false;
        r.estado = motivo;
        if (!operador_.Mensajes().isEmpty()) r.estado += QStringLiteral(" (") + operador_.Mensajes().last() + QLatin1Char(')');
        return false;
    };
    // An empty proposal means no number could be proposed and nothing is recorded.
    QString numero = ProximaLiquidacion(g_);
    if (numero.isEmpty()) return fallar(QStringLiteral("no se pudo proponer un número de liquidación"));
    // The listing the unit is recorded from is `listado`: its rows and its
    // totals are what the recording must find again.
    EntradaGrabacion e;
    e.unidad = listado.cabecera.unidad;
    e.fechaDesde = listado.cabecera.desde;
    e.fechaHasta = listado.cabecera.hasta;
    // The fingerprint of the listed rows travels with the entry; an outcome of Cambiada is
    // reported as the vouchers having changed since they were listed.
    e.huella = HuellaDe(listado.filas, listado.cabecera.unidad, g_.RegionalUsuario(), g_.Formularios());
    // Each taken number is replaced by the one GrabarLiquidacion proposes: A taken gives B, B
    // taken gives C, and C taken on the third try leaves the loop for the final failure.
    for (int intento = 0; intento < kIntentosNumero; ++intento) {
        e.numero = numero;
        const ResultadoGrabacion g = GrabarLiquidacion(g_, e);
        switch (g.estado) {
            case ResultadoGrabacion::Estado::Grabada:
                r.liquidacion = numero;
                r.estado = QStringLiteral("grabada");
                return true;
            case ResultadoGrabacion::Estado::NumeroOcupado:
                if (g.numeroPropuesto.isEmpty()) return fallar(QStringLiteral("no quedó un número de liquidación libre"));
                numero = g.numeroPropuesto;
                continue;
            case ResultadoGrabacion::Estado::SinComprobantes:
                return fallar(QStringLiteral("los comprobantes listados ya no están pendientes"));
            case ResultadoGrabacion::Estado::Cambiada:
                return fallar(QStringLiteral("los comprobantes de la unidad cambiaron desde que se listaron"));
            case ResultadoGrabacion::Estado::SinUnidad:
            case ResultadoGrabacion::Estado::Error:
                return fallar(QStringLiteral("no se pudo grabar la liquidación"));
        }
    }
    return fallar(QStringLiteral("otras estaciones tomaron los números propuestos"));
}

bool LiquidacionMensual::CarpetaUtilizable() {
    const QString carpeta = QDir::toNativeSeparators(carpeta_);
    if (!QDir().mkpath(carpeta_)) {
        Decir(QStringLiteral("No se pudo crear la carpeta %1; no se grabó nada.").arg(carpeta));
        return false;
    }
    // QTemporaryFile replaces the Xs with a unique suffix and removes the file when prueba goes
    // out of scope.
    QTemporaryFile prueba(QDir(carpeta_).filePath(QStringLiteral(".corvan-prueba-XXXXXX")));
    // Writing and flushing 4096 zero bytes checks that data can be stored, not only that a file
    // can be created.
    if (!prueba.open() || prueba.write(QByteArray(4096, '\0')) != 4096 || !prueba.flush()) {
        Decir(QStringLiteral("No se puede escribir en la carpeta %1 (%2); no se grabó nada.")
                  .arg(carpeta, prueba.errorString()));
        return false;
    }
    prueba.close();
    // A report of a year of vouchers takes a few megabytes.
    constexpr qint64 kEspacioMinimo = 64LL * 1024 * 1024;
    const QStorageInfo disco(carpeta_);
    // An invalid volume or a negative free count skips the check; 50 MB free is below the 64 MB
    // minimum and stops the run.
    if (disco.isValid() && disco.bytesAvailable() >= 0 && disco.bytesAvailable() < kEspacioMinimo) {
        Decir(QStringLiteral("La carpeta %1 tiene %2 MB libres, menos de los %3 MB que pueden ocupar los libros; no se "
                             "grabó nada.")
                  .arg(carpeta)
                  .arg(disco.bytesAvailable() / (1024 * 1024))
                  .arg(kEspacioMinimo / (1024 * 1024)));
        return false;
    }
    return true;
}

namespace {

// Shared by EscribirInforme and HayInforme, so the name looked for is built from the same
// description as the name written.
QString DescripcionInforme(const QString& unidadConNombre, const QString& numero) {
    return unidadConNombre + QStringLiteral(" - Liquidación de Comisiones ") + numero;
}

}  // namespace

QString LiquidacionMensual::EscribirInforme(const Liquidacion& grabada, const QString& numero) {
    // The time is taken once, so the whole workbook shows a single issue time.
    const QDateTime emitida = g_.Ahora();
    return exportar_->ExportarLibro(DescripcionInforme(grabada.UnidadConNombre(), numero), false,
                                    [&](LibroExcel& libro) {
                                        return LlenarLibroLiquidacion(libro, grabada, g_.RegionalUsuario(), emitida);
                                    });
}

bool LiquidacionMensual::HayInforme(const QString& unidadConNombre, const QString& numero) const {
    // The file name is the description's safe form, a blank and the time.
    const QString prefijo = NombreArchivoSeguro(DescripcionInforme(unidadConNombre, numero)) + QLatin1Char(' ');
    // Any workbook whose name starts with the safe description and a blank counts, whatever time
    // follows, so a report from an earlier run is not written twice.
    for (const QString& nombre : QDir(carpeta_).entryList({QStringLiteral("*.xlsx")}, QDir::Files))
        if (nombre.startsWith(prefijo)) return true;
    return false;
}

void LiquidacionMensual::InformesFaltantes(const OpcionesLiquidacion& o, ResultadoUnidad& r) {
    const Regional& regional = g_.RegionalUsuario();
    const auto desde = regional.LeerFecha(o.desde);
    const auto hasta = regional.LeerFecha(o.hasta);
    // Correr already checked both dates; one that does not read just skips the search.
    if (!desde || !hasta) return;
    // literal turns a text into an SQL literal with ValorSQL, quoting with a single quote.
    const auto literal = [](const QString& t) { return DataAccess::ValorSQL(Valor(t), QStringLiteral("'")); };
    DataAccess& da = g_.Datos();
    Recordset rs;
    // Only settlements of exactly this unit and this same period that also appear in V_MV_CORVAN
    // are looked at.
    const QString sql =
        QStringLiteral("SELECT c.LIQUIDACION FROM V_MV_CORVAN_CIFRAS c INNER JOIN V_MV_CORVAN v ON v.LIQUIDACION = "
                       "c.LIQUIDACION WHERE c.UNEGOCIO = %1 AND c.FECHA_DESDE = %2 AND c.FECHA_HASTA = %3 ORDER BY "
                       "c.LIQUIDACION")
            .arg(literal(r.unidad), literal(regional.FechaCorta(desde->date())), literal(regional.FechaCorta(hasta->date())));
    // A failed query leaves the unit as "sin comprobantes", with no error.
    if (!da.AbrirConsulta(sql, rs, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly)) return;
    QStringList numeros;
    for (; !rs.Eof(); rs.MoveNext()) numeros << rs[0].ComoTexto();
    da.CerrarRecordset(rs);
    QStringList escritos;
    for (const QString& numero : numeros) {
        Liquidacion grabada;
        // A settlement that cannot be read back is skipped without marking the unit failed.
        if (LeerGrabada(g_, numero, grabada) != EstadoListado::Listado) continue;
        if (HayInforme(grabada.UnidadConNombre(), numero)) continue;
        const QString ruta = EscribirInforme(grabada, numero);
        // The first report that cannot be written stops the loop and marks the unit failed, naming
        // that settlement.
        if (ruta.isEmpty()) {
            r.correcta = false;
            r.estado = QStringLiteral("sin comprobantes; no se pudo escribir el libro de la liquidación %1").arg(numero);
            return;
        }
        // With several reports written, informe keeps the last path, while estado names every
        // number.
        r.informe = ruta;
        escritos << numero;
    }
    if (!escritos.isEmpty())
        r.estado = QStringLiteral("sin comprobantes; libro de la liquidación %1 escrito").arg(escritos.join(QStringLiteral(", ")));
}

bool LiquidacionMensual::EscribirPdf(const Liquidacion& l, ResultadoUnidad& r) {
    if (!QDir().mkpath(carpeta_)) {
        Decir(QStringLiteral("No se pudo crear la carpeta %1.").arg(QDir::toNativeSeparators(carpeta_)));
        return false;
    }
    // The file name comes from the settlement itself, so a dry-run draft and a recorded statement
    // are named by what each holds.
    const QString ruta = QDir(carpeta_).absoluteFilePath(NombreConstanciaPdf(l));
    QString error;
    // On failure the writer's error goes to progreso with the unit in brackets, and r.constancia
    // stays empty.
    if (!EscribirConstanciaPdf(ruta, l, g_.RegionalUsuario(), DatosConstancia{EmpresaConfigurada(g_), g_.Ahora()}, &error)) {
        Decir(QStringLiteral("[%1] %2").arg(r.unidad, error));
        return false;
    }
    r.constancia = ruta;
    return true;
}

void LiquidacionMensual::Avance(int k, int n, const QString& unidad) {
    if (!progreso_) return;
    if (terminal_) {
        // Integer division rounds down: k=3, n=10 gives 3 * 30 / 10 = 9 "#" and 21 "."; the last
        // unit fills all 30.
        const int llenos = n > 0 ? k * kAnchoBarra / n : kAnchoBarra;
        const QString barra = QString(llenos, QLatin1Char('#')) + QString(kAnchoBarra - llenos, QLatin1Char('.'));
        // The carriage return sends each call back to the line start to redraw it; the trailing
        // blanks cover a longer unit code left by the call before.
        std::fputs(QStringLiteral("\r[%1] unidad %2 de %3: %4   ").arg(barra).arg(k).arg(n).arg(unidad).toLocal8Bit().constData(),
                   progreso_);
    } else {
        std::fputs(QStringLiteral("Unidad %1 de %2: %3\n").arg(k).arg(n).arg(unidad).toLocal8Bit().constData(), progreso_);
    }
    std::fflush(progreso_);
}

std::vector<QStringList> LiquidacionMensual::FilasResumen() const {
    const Regional& regional = g_.RegionalUsuario();
    // Money is written with the locale's currency decimals.
    const auto moneda = [&](Importe v) { return regional.FormatearNumero(v, regional.DecimalesMoneda(), true); };
    std::vector<QStringList> filas;
    filas.push_back({QStringLiteral("UNIDAD"), QStringLiteral("DESCRIPCIÓN"), QStringLiteral("COMPROBANTES"),
                     QStringLiteral("TOTAL A RENDIR"), QStringLiteral("COMISIONES"), QStringLiteral("A ENTREGAR"),
                     QStringLiteral("LIQUIDACIÓN"), QStringLiteral("ESTADO")});
    qint64 comprobantes = 0;
    Importe total, comisiones, entregar;
    for (const ResultadoUnidad& r : resultados_) {
        // A unit that failed shows no figures and counts in no total; one
        // recorded is money settled: its figures and number always show.
        if (!r.correcta && r.liquidacion.isEmpty()) {
            filas.push_back({r.unidad, r.descripcion, QString(), QString(), QString(), QString(), QString(),
                             QStringLiteral("ERROR: ") + r.estado});
            continue;
        }
        comprobantes += r.comprobantes;
        total += r.totalARendir;
        comisiones += r.comisiones;
        entregar += r.aEntregar;
        // A recorded unit that failed later still adds to the totals and shows its figures, with
        // "ERROR: " before its state.
        filas.push_back({r.unidad, r.descripcion, QString::number(r.comprobantes), moneda(r.totalARendir),
                         moneda(r.comisiones), moneda(r.aEntregar), r.liquidacion,
                         r.correcta ? r.estado : QStringLiteral("ERROR: ") + r.estado});
    }
    // The total line sums only the rows that showed figures.
    filas.push_back({QStringLiteral("TOTAL"), QString(), QString::number(comprobantes), moneda(total),
                     moneda(comisiones), moneda(entregar), QString(), QString()});
    return filas;
}

void LiquidacionMensual::Tabla() {
    // Each column as wide as its widest text (never narrower than the
    // usual width), so that no figure is ever cut.
    const std::vector<QStringList> filas = FilasResumen();
    // Minimums cover the first seven columns; the eighth, the state, is appended unpadded, so a
    // long message needs no width.
    const int minimos[] = {6, 24, 12, 16, 14, 14, 11};
    const bool derecha[] = {false, false, true, true, true, true, true};
    int anchos[7];
    for (int c = 0; c < 7; ++c) {
        anchos[c] = minimos[c];
        // A description of 30 characters widens column 1 from 24 to 30 for every row.
        for (const QStringList& f : filas) anchos[c] = std::max(anchos[c], int(f[c].size()));
    }
    for (const QStringList& c : filas) {
        QString texto;
        // Two blanks separate the state from the figures, one blank every other pair of columns.
        for (int i = 0; i < 7; ++i) texto += Ajustar(c[i], anchos[i], derecha[i]) + (i == 6 ? QStringLiteral("  ") : QStringLiteral(" "));
        texto += c[7];
        // trimmed drops the padding left at the end when the state is empty, as on the total line.
        std::fputs(texto.trimmed().toLocal8Bit().constData(), salida_);
        std::fputc('\n', salida_);
    }
    std::fflush(salida_);
}

QString LiquidacionMensual::ResumenEnLibro(const OpcionesLiquidacion& o) {
    TablaResumen t;
    for (const QStringList& f : FilasResumen()) t.Agregar(f);
    // The workbook takes the same rows as the console table through TablaResumen, so screen and
    // file agree.
    return exportar_->ExportarGrilla(t, false, QStringLiteral("Liquidaciones del %1 al %2").arg(o.desde, o.hasta),
                                     QStringLiteral("Resumen por unidad de negocio"));
}

}  // namespace corvan
