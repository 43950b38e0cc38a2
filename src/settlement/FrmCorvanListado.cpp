// FrmCorvan: the voucher listing (CargarCPTE) and the totals block it appends
// under the listed page.

#include "FrmCorvan.h"

#include "BloqueTotales.h"
#include "CeldasRetenidas.h"
#include "HuellaListado.h"
#include "OperacionesLiquidacion.h"
#include "RecalculoComisiones.h"
#include "ServicioLiquidacion.h"
#include "TotalesLiquidacion.h"
#include "TqDbGrid.h"
#include "TrabajoEnCurso.h"
#include "UtilTq.h"

#include <QColor>
#include <QLabel>
#include <exception>
#include <functional>
#include <map>
#include <optional>

namespace corvan {

namespace {

const QString kRutina = QStringLiteral("Cargar Clientes");

}  // namespace

int FrmCorvan::BuscaIndex(const QString& nombre) const { return corvan::BuscaIndex(tqDbGrid1_->MsFlexGrid(), nombre); }

// The append-row step: one more row at the bottom, every cell of it in the
// given colour. The block is a few rows: nothing here waits for events.
void FrmCorvan::AgregarFila(const QColor& color) {
    TablaFlex& t = tqDbGrid1_->MsFlexGrid();
    const int fila = t.Rows();
    t.SetRows(fila + 1);
    for (int c = 0; c < t.Cols(); ++c) t.SetBackColorDe(fila, c, color);
}

void FrmCorvan::CargarCPTE() {
    QString recalculo;  // the recalculation's closing message, shown once the listing is on screen
    // The busy pointer and what is being done, the progress bar past a
    // second; the recalculation and the grid write their own steps.
    const QString unidadTecleada = FormKit::RellenarCeros(Texto(QStringLiteral("UNegocio")).trimmed(), 4);
    TrabajoEnCurso trabajo(
        g_.Formularios(), avanceEstado_, [this](const QString& t) { MensajeEstado(t); },
        liquidacionExistente_
            ? QStringLiteral("Listando la liquidación %1...").arg(NumeroLiquidacion().value_or(QString()))
            : QStringLiteral("Listando los comprobantes de la unidad %1...")
                  .arg(UnidadYNombre(unidadTecleada,
                                     unidadTecleada == unidadDelNombre_ ? lblNombreUnidad_->toolTip() : QString())));
    // Until this listing completes nothing can be recorded.
    listado_.reset();
    ActualizarGrabar();
    lblCambioCifras_->hide();

    // Each step runs under the error dialog: retry runs it again, ignore goes
    // on with the next step, abort leaves the listing. A step returns false
    // to end the listing by itself.
    auto paso = [&](const std::function<bool()>& cuerpo) -> bool {
        for (;;) {
            ErrorPrograma error;
            try {
                return cuerpo();
            } catch (const std::exception& e) {
                error = ErrorPrograma{numeroError::ArgumentoInvalido, QString::fromLocal8Bit(e.what()), kRutina};
            }
            g_.Formularios().CursorEspera(0);
            const int respuesta = g_.Formularios().MostrarError(error);
            if (respuesta == Respuesta::Reintentar) continue;
            return respuesta == Respuesta::Ignorar;
        }
    };

    const bool completo =
        // 1.-4. The settlement as a document, read once: a recorded one by
        // its number (nothing recalculated), one being prepared after the
        // commissions of exactly its period were recalculated (empty dates
        // take the same defaults). When the recalculation did not run to its
        // end the commissions may be stale: nothing is listed and nothing
        // can be recorded until a listing succeeds.
        paso([&] {
            if (liquidacionExistente_) {
                // Read already when it was confirmed (MostrarLiquidacion).
                // (a read that failed then was told already: not again).
                const std::optional<bool> leida = liquidacionLeida_;
                liquidacionLeida_.reset();
                const std::optional<QString> numero = NumeroLiquidacion();
                const bool ok = leida ? *leida
                                      : numero && LeerGrabada(g_, *numero, liquidacion_) == EstadoListado::Listado;
                if (!ok) {
                    SinListado(QStringLiteral("No se listaron los comprobantes: no se pudo leer la liquidación."));
                    return false;
                }
                fechaDesde_ = liquidacion_.cabecera.desde;
                fechaHasta_ = liquidacion_.cabecera.hasta;
                unidadNegocio_ = liquidacion_.cabecera.unidad;
                return true;
            }
            const QString unidad = Texto(QStringLiteral("UNegocio")).trimmed();
            ResultadoRecalculo r;
            const EstadoListado estado = ListarPendiente(
                g_, Texto(QStringLiteral("FECHA_DESDE")), Texto(QStringLiteral("FECHA_HASTA")), unidad,
                [this](const QString& texto) { MensajeEstado(texto); }, liquidacion_, &r);
            if (r.estado != ResultadoRecalculo::Estado::Rechazado) {
                fechaDesde_ = r.fechaDesde;
                fechaHasta_ = r.fechaHasta;
                unidadNegocio_ = r.unidadNegocio;
            }
            switch (estado) {
                case EstadoListado::Listado:
                    recalculo = MensajeRecalculo(r);
                    return true;
                case EstadoListado::SinRecalculo:
                    SinListado(QStringLiteral("No se listaron los comprobantes: el recálculo de comisiones no terminó."));
                    return false;
                case EstadoListado::SinLectura:
                    SinListado(QStringLiteral("No se listaron los comprobantes: no se pudo leer la liquidación."));
                    return false;
            }
            return false;
        }) &&
        // 5. The grid shows the settlement's rows (it holds them, and pages,
        // searches, orders and chooses columns over them); after every load
        // of a page it calls back for the totals block under the data.
        paso([&] {
            filaTotales_ = -1;
            generacionTotales_ = -1;
            filasNuevas_ = true;
            tqDbGrid1_->pColorIntercalado = true;
            tqDbGrid1_->FijarColumnas(true);
            tqDbGrid1_->FijarPrimaryKey(QStringLiteral("IDCOMPROBANTE"));
            tqDbGrid1_->FijarPageSize(tamanioPagina_);
            tqDbGrid1_->FijarLectorRetenido([this](ResultadoRetenido& filas) { return FilasParaLaGrilla(filas); });
            tqDbGrid1_->FijarPie([this] { AgregarBloqueTotales(); });
            tqDbGrid1_->FijarNombreFilas(QStringLiteral("comprobantes"));
            tqDbGrid1_->FijarSQL(SentenciaProcedimiento(liquidacion_.cabecera.desde, liquidacion_.cabecera.hasta,
                                                        liquidacion_.cabecera.unidad,
                                                        liquidacion_.Grabada() ? liquidacion_.cabecera.numero
                                                                               : QStringLiteral("0")));
            tqDbGrid1_->LoadTqDBGrid();
            return true;
        });
    if (!completo) return;
    // The grid's load wrote over the progress: the status bar ends with what
    // was listed (for a settlement being prepared, what the recalculation did).
    if (liquidacionExistente_) {
        MensajeEstado(LineaVista());
    } else if (!recalculo.isEmpty()) {
        if (liquidacion_.Comprobantes() == 0) recalculo += QStringLiteral(" No hay comprobantes para liquidar.");
        MensajeEstado(recalculo);
    }
    // A listed settlement being prepared can be recorded, under the header
    // it was listed for, from the rows the grid holds (their fingerprint
    // goes with the recording).
    if (!liquidacionExistente_ && filaTotales_ >= 0 && tqDbGrid1_->FilasRetenidas() && tqDbGrid1_->Retenido().Cargado())
        listado_ = CabeceraActual();
    ActualizarGrabar();
}

QString FrmCorvan::LineaVista() const {
    const CabeceraLiquidacion& c = liquidacion_.cabecera;
    QString texto = QStringLiteral("Liquidación %1 de la unidad %2")
                        .arg(c.numero.isEmpty() ? NumeroLiquidacion().value_or(QString()) : c.numero,
                             UnidadYNombre(c.unidad, c.descripcionUnidad));
    if (c.conFila) texto += QStringLiteral(", grabada el %1 por %2").arg(c.grabadaEl, c.grabadaPor);
    return texto + QLatin1Char('.');
}

// What the grid holds: the settlement's rows as read; when the grid asks
// again (its "Actualizar"), the vouchers are read again for the same header
// and the totals worked out anew.
bool FrmCorvan::FilasParaLaGrilla(ResultadoRetenido& filas) {
    if (!filasNuevas_ && ReleerComprobantes(g_, liquidacion_) != EstadoListado::Listado) return false;
    filasNuevas_ = false;
    filas = liquidacion_.filas;
    return true;
}

// 6. and 7. The totals row and the summary under the page. The figures are
// the settlement's (every voucher, not just the page or the rows a search
// left), worked out once from their exact values; they are written again
// under every page, each under its own column's header. Amounts are shown as
// money: the currency's decimals (rounded half to even), the thousands
// separator.
void FrmCorvan::AgregarBloqueTotales() {
    TablaFlex& tabla = tqDbGrid1_->MsFlexGrid();
    const Regional& regional = g_.RegionalUsuario();
    if (generacionTotales_ != tqDbGrid1_->GeneracionRetenida()) {
        huella_ = HuellaDe(liquidacion_.filas, liquidacion_.cabecera.unidad, regional, g_.Formularios());
        generacionTotales_ = tqDbGrid1_->GeneracionRetenida();
    }

    // While a search filters the grid the totals row adds up the rows it
    // leaves (every page of them) and says so; the summary stays the whole
    // settlement's: it is what the agency hands over.
    std::optional<FilaTotalesBloque> filaFiltro;
    TotalesLiquidacion totalesFiltro;
    std::map<QString, Importe> sumasFiltro;
    const ResultadoRetenido& vista = tqDbGrid1_->Retenido();
    if (tqDbGrid1_->FilasRetenidas() && vista.HayFiltro()) {
        const CeldasRetenidas celdas(vista, regional, true);
        totalesFiltro = CalcularTotales(celdas, liquidacion_.cabecera.unidad, g_.Formularios());
        sumasFiltro = SumasPorEncabezado(celdas, totalesFiltro);
        filaFiltro = FilaTotalesBloque{&totalesFiltro, &sumasFiltro, QStringLiteral("TOTALES DEL FILTRO")};
    }
    const BloqueTotales bloque = ArmarBloqueTotales(tabla, liquidacion_.totales, liquidacion_.sumasT,
                                                    liquidacion_.cabecera.unidad, regional, filaFiltro);
    for (size_t i = 0; i < bloque.filas.size(); ++i) {
        const FilaBloque& f = bloque.filas[i];
        AgregarFila(f.color);
        const int fila = tabla.Rows() - 1;
        if (i == 0) {
            filaTotales_ = fila;
            const int antes = tabla.Cols();
            if (bloque.columnas > antes) {
                tabla.SetCols(bloque.columnas);
                for (int c = antes; c < bloque.columnas; ++c) tabla.SetBackColorDe(fila, c, f.color);
            }
        }
        for (const auto& [columna, texto] : f.celdas) tabla.SetTextMatrix(fila, columna, texto);
    }
    columnaEtiquetas_ = bloque.etiquetas;
    columnaImportes_ = bloque.importes;
}

// A recorded settlement whose commissions differ today from the ones it was
// recorded with: the red line under the grid says both.
void FrmCorvan::MostrarCambioCifras() {
    lblCambioCifras_->clear();
    lblCambioCifras_->hide();
    if (!liquidacionExistente_ || !liquidacion_.grabadas || filaTotales_ < 0) return;
    const Importe grabada = liquidacion_.grabadas->cifras.comision;
    const Importe actual = liquidacion_.totales.comision;
    if (grabada == actual) return;
    const Regional& regional = g_.RegionalUsuario();
    const auto moneda = [&](Importe v) { return regional.FormatearNumero(v, regional.DecimalesMoneda(), true); };
    lblCambioCifras_->setText(QStringLiteral("Las comisiones cambiaron desde la grabación: grabado %1, actual %2.")
                                  .arg(moneda(grabada), moneda(actual)));
    lblCambioCifras_->show();
    lblCambioCifras_->raise();
}

// A listing that must not show figures: the grid is emptied, recording is
// disabled and the status bar says why.
void FrmCorvan::SinListado(const QString& motivo) {
    tqDbGrid1_->FijarPie({});
    tqDbGrid1_->inicializa();
    filaTotales_ = -1;
    listado_.reset();
    ActualizarGrabar();
    MensajeEstado(motivo);
}

}  // namespace corvan
