// FrmCorvan: the voucher listing (CargarCPTE) and the totals block it appends
// under the listed page.

#include "FrmCorvan.h"

#include "BloqueTotales.h"
#include "CeldasRetenidas.h"
#include "HuellaListado.h"
#include "OperacionesLiquidacion.h"
#include "RecalculoComisiones.h"
#include "TotalesLiquidacion.h"
#include "TqDbGrid.h"
#include "UtilTq.h"

#include <QColor>
#include <QLabel>
#include <exception>
#include <functional>

namespace corvan {

namespace {

const QString kRutina = QStringLiteral("Cargar Clientes");

}  // namespace

int FrmCorvan::BuscaIndex(const QString& nombre) const { return corvan::BuscaIndex(tqDbGrid1_->MsFlexGrid(), nombre); }

// The append-row step: one more row at the bottom, every cell of it in the
// current colour. Pending events run while the row is coloured.
void FrmCorvan::AgregarFila(const QColor& color) {
    TablaFlex& t = tqDbGrid1_->MsFlexGrid();
    setCursor(Qt::WaitCursor);
    const int fila = t.Rows();
    t.SetRows(fila + 1);
    for (int c = 0; c < t.Cols(); ++c) {
        g_.ProcesarEventos();
        t.SetRow(fila);
        t.SetCol(c);
        t.SetCellBackColor(color);
    }
    unsetCursor();
}

void FrmCorvan::CargarCPTE() {
    QString liquidacion = QStringLiteral("0");
    QString recalculo;  // the recalculation's closing message, shown once the listing is on screen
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
        // 1. A settlement being prepared gets its commissions recalculated
        // first, so that the listed ones are current.
        // The recalculation covers exactly the period listed below (empty
        // dates take the same defaults). When it did not run to its end the
        // commissions may be stale: nothing is listed and nothing can be
        // recorded from this screen until a listing succeeds.
        paso([&] {
            if (liquidacionExistente_) return true;
            EntradaRecalculo e;
            e.liquidacionExistente = false;
            e.fechaDesde = Texto(QStringLiteral("FECHA_DESDE")).trimmed();
            e.fechaHasta = Texto(QStringLiteral("FECHA_HASTA")).trimmed();
            e.unidad = Texto(QStringLiteral("UNegocio")).trimmed();
            const ResultadoRecalculo r =
                RecalcularComisiones(g_, e, [this](const QString& texto) { MensajeEstado(texto); });
            if (r.estado != ResultadoRecalculo::Estado::Rechazado) {
                fechaDesde_ = r.fechaDesde;
                fechaHasta_ = r.fechaHasta;
                unidadNegocio_ = r.unidadNegocio;
            }
            if (r.estado == ResultadoRecalculo::Estado::Completo) {
                recalculo = MensajeRecalculo(r);
                return true;
            }
            SinListado(QStringLiteral("No se listaron los comprobantes: el recálculo de comisiones no terminó."));
            return false;
        }) &&
        // 2. The settlement the procedure lists: the typed number when
        // vouchers carry it, "0" (not yet settled) otherwise.
        paso([&] {
            const std::optional<QString> numero = NumeroLiquidacion();
            if (!numero) {
                liquidacion = QStringLiteral("0");
                return true;
            }
            const std::optional<bool> enUso = NumeroEnUso(g_, *numero);
            if (!enUso) {
                SinListado(QStringLiteral("No se listaron los comprobantes: no se pudo leer la liquidación."));
                return false;
            }
            liquidacion = *enUso ? *numero : QStringLiteral("0");
            return true;
        }) &&
        // 3. and 4. Period and unit.
        paso([&] {
            fechaDesde_ = FechaDesdeOPorDefecto(Texto(QStringLiteral("fecha_desde")).trimmed());
            fechaHasta_ = FechaHastaOPorDefecto(g_, Texto(QStringLiteral("fecha_hasta")).trimmed());
            unidadNegocio_ = FormKit::RellenarCeros(Texto(QStringLiteral("unegocio")).trimmed(), 4);
            if (!unidadNegocio_.isEmpty()) return true;
            g_.operador().Mensaje(TituloUsuario, QStringLiteral("Debe Informar el código de Unidad de Negocio"),
                                  IconoMensaje::Informacion, BotonesMensaje::Aceptar);
            return false;
        }) &&
        // 5. The grid runs the procedure call once and holds its rows; after
        // every load of a page (any page, search, ordering, column choice or
        // page size) it calls back for the totals block under the data.
        paso([&] {
            filaTotales_ = -1;
            generacionTotales_ = -1;
            tqDbGrid1_->pColorIntercalado = true;
            tqDbGrid1_->FijarColumnas(true);
            tqDbGrid1_->FijarPrimaryKey(QStringLiteral("IDCOMPROBANTE"));
            tqDbGrid1_->FijarPageSize(tamanioPagina_);
            tqDbGrid1_->FijarPie([this] { AgregarBloqueTotales(); });
            tqDbGrid1_->FijarSQL(SentenciaProcedimiento(fechaDesde_, fechaHasta_, unidadNegocio_, liquidacion));
            tqDbGrid1_->LoadTqDBGrid();
            return true;
        });
    if (!completo) return;
    // The grid's load wrote over the recalculation's progress: the status bar
    // ends with what the recalculation did.
    if (!recalculo.isEmpty()) MensajeEstado(recalculo);
    // A listed settlement being prepared can be recorded, under the header
    // it was listed for, from the rows the grid holds (their fingerprint
    // goes with the recording).
    if (!liquidacionExistente_ && filaTotales_ >= 0 && tqDbGrid1_->FilasRetenidas() && tqDbGrid1_->Retenido().Cargado())
        listado_ = CabeceraActual();
    ActualizarGrabar();
}

// 6. and 7. The totals row and the summary under the page. The sums cover
// every voucher of the settlement (all the rows the procedure returned, not
// just the page or the rows a search left), from their exact values; they
// are worked out once per run of the procedure and written again under every
// page. Amounts are shown as money: the currency's decimals (rounded half to
// even), the thousands separator.
void FrmCorvan::AgregarBloqueTotales() {
    TablaFlex& tabla = tqDbGrid1_->MsFlexGrid();
    const Regional& regional = g_.RegionalUsuario();
    if (!tqDbGrid1_->FilasRetenidas()) {
        totales_ = CalcularTotales(tabla, unidadNegocio_, g_.Formularios());
        sumasT_ = SumasPorEncabezado(tabla, totales_);
        generacionTotales_ = -1;
    } else if (generacionTotales_ != tqDbGrid1_->GeneracionRetenida()) {
        // The unit in the form the procedure was given (four characters):
        // the rows' UNEGOCIO is compared with it.
        const CeldasRetenidas celdas(tqDbGrid1_->Retenido(), regional);
        totales_ = CalcularTotales(celdas, unidadNegocio_, g_.Formularios());
        sumasT_ = SumasPorEncabezado(celdas, totales_);
        huella_ = HuellaDe(tqDbGrid1_->Retenido(), unidadNegocio_, regional, g_.Formularios());
        generacionTotales_ = tqDbGrid1_->GeneracionRetenida();
    }

    const BloqueTotales bloque = ArmarBloqueTotales(tabla, totales_, sumasT_, unidadNegocio_, regional);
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
    // Where the block put its labels and amounts: a recorded settlement's
    // report writes its recorded figures under them.
    columnaEtiquetas_ = bloque.etiquetas;
    columnaImportes_ = bloque.importes;
}

// A recorded settlement whose commissions differ today from the ones it was
// recorded with: the red line under the grid says both.
void FrmCorvan::MostrarCambioCifras() {
    lblCambioCifras_->clear();
    lblCambioCifras_->hide();
    if (!cifrasGrabadas_ || filaTotales_ < 0) return;
    if (cifrasGrabadas_->cifras.comision == totales_.comision) return;
    const Regional& regional = g_.RegionalUsuario();
    const auto moneda = [&](Importe v) { return regional.FormatearNumero(v, regional.DecimalesMoneda(), true); };
    lblCambioCifras_->setText(QStringLiteral("Las comisiones cambiaron desde la grabación: grabado %1, actual %2.")
                                  .arg(moneda(cifrasGrabadas_->cifras.comision), moneda(totales_.comision)));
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
