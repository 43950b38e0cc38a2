// FrmCorvan: the voucher listing (CargarCPTE) and the totals block it appends
// under the listed page.

#include "FrmCorvan.h"

#include "OperacionesLiquidacion.h"
#include "RecalculoComisiones.h"
#include "TotalesLiquidacion.h"
#include "TqDbGrid.h"

#include <QColor>
#include <exception>
#include <functional>

namespace corvan {

namespace {

const QString kRutina = QStringLiteral("Cargar Clientes");

const QColor kColorTotales(0, 255, 255);
const QColor kColorSeparador(255, 255, 255);
const QColor kColorResumen(255, 255, 0);
const QColor kColorFinal(255, 0, 0);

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
    TablaFlex& tabla = tqDbGrid1_->MsFlexGrid();
    QString liquidacion = QStringLiteral("0");
    TotalesLiquidacion totales;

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
        paso([&] {
            if (!liquidacionExistente_) {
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
            }
            return true;
        }) &&
        // 2. The settlement the procedure lists: the typed number when
        // vouchers carry it, "0" (not yet settled) otherwise.
        paso([&] {
            const std::optional<QString> numero = NumeroLiquidacion();
            liquidacion = (numero && NumeroEnUso(g_, *numero)) ? *numero : QStringLiteral("0");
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
        // 5. The grid runs the procedure call and loads the rows.
        paso([&] {
            filaTotales_ = -1;
            tqDbGrid1_->pColorIntercalado = true;
            tqDbGrid1_->FijarColumnas(true);
            tqDbGrid1_->FijarPrimaryKey(QStringLiteral("IDCOMPROBANTE"));
            tqDbGrid1_->FijarPageSize(tamanioPagina_);
            tqDbGrid1_->FijarSQL(SentenciaProcedimiento(fechaDesde_, fechaHasta_, unidadNegocio_, liquidacion));
            tqDbGrid1_->LoadTqDBGrid();
            return true;
        }) &&
        // 6. The sums of the loaded page and the totals row.
        paso([&] {
            totales = CalcularTotales(tabla, Texto(QStringLiteral("UNegocio")).trimmed(), g_.Formularios());
            AgregarFila(kColorTotales);
            const int fila = tabla.Rows() - 1;
            filaTotales_ = fila;
            auto moneda = [this](Importe v) { return g_.FmtMoneda(v.Texto(), -1, false); };
            for (int i = 0; i < tabla.Cols(); ++i) {
                const QString encabezado = tabla.TextMatrix(0, i).trimmed().toUpper();
                if (encabezado.startsWith(QStringLiteral("T_"))) {
                    for (const auto& [columna, suma] : totales.columnasT)
                        if (columna == i) tabla.SetTextMatrix(fila, i, moneda(suma));
                } else if (encabezado == QStringLiteral("NETO")) {
                    tabla.SetTextMatrix(fila, i, moneda(totales.neto));
                } else if (encabezado == QStringLiteral("IVA")) {
                    tabla.SetTextMatrix(fila, i, moneda(totales.iva));
                } else if (encabezado == QStringLiteral("TOTAL")) {
                    tabla.SetTextMatrix(fila, i, moneda(totales.total));
                } else if (encabezado == QStringLiteral("COMISION")) {
                    tabla.SetTextMatrix(fila, i, moneda(totales.comision));
                }
            }
            tabla.SetTextMatrix(fila, ColumnaEtiquetas, QStringLiteral("TOTALES "));
            tabla.SetTextMatrix(fila, 2, unidadNegocio_);
            return true;
        });
    if (!completo) return;

    // 7. The summary: what the unit hands over after its commissions.
    paso([&] {
        const Regional& regional = g_.RegionalUsuario();
        auto linea = [&](const QColor& color, const QString& etiqueta, std::optional<Importe> importe) {
            AgregarFila(color);
            const int fila = tabla.Rows() - 1;
            if (!etiqueta.isEmpty()) tabla.SetTextMatrix(fila, ColumnaEtiquetas, etiqueta);
            if (importe) tabla.SetTextMatrix(fila, ColumnaImportes, regional.NumeroSimple(*importe));
        };
        linea(kColorSeparador, QString(), std::nullopt);
        linea(kColorResumen, QStringLiteral("TOTAL A RENDIR"), totales.total);
        linea(kColorResumen, QStringLiteral("TOTAL CTA.CTE"), totales.cuentaCorriente);
        linea(kColorResumen, QStringLiteral("TOTAL PAGO DEST."), totales.pagoDestino);
        linea(kColorResumen, QStringLiteral("TOTAL COBRADO"), totales.Cobrado());
        linea(kColorResumen, QStringLiteral("TOTAL COMISIONES"), totales.comision);
        linea(kColorFinal, QStringLiteral("TOTAL A RENDIR"), totales.ARendir());
        linea(kColorSeparador, QString(), std::nullopt);
        return true;
    });
}

}  // namespace corvan
