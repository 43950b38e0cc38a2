// FrmCorvan: CONSULTAR fills the field that last had the focus from a
// calendar (dates) or a pick list (settlement number, business unit), then
// confirms it as if the operator had typed the value and pressed Enter.

#include "FrmCorvan.h"

#include "LookupDialog.h"
#include "TeclaVirtual.h"

namespace corvan {

namespace {

// Every number vouchers carry, as the issuing unit's settlement (0 included)
// or as the delivering unit's, and every number that was annulled; the
// column ANULADA marks the annulled ones (a number annulled and recorded
// again carries both).
const QString kSentenciaLiquidaciones = QStringLiteral(
    "SELECT LIQUIDACION, MAX(ANULADA) AS ANULADA FROM ("
    "SELECT RETGAN_NRO AS LIQUIDACION, '' AS ANULADA FROM V_MV_CPTE GROUP BY RETGAN_NRO "
    "UNION SELECT RETGAN_NRO_DEST, '' FROM V_MV_CPTE WHERE RETGAN_NRO_DEST <> 0 GROUP BY RETGAN_NRO_DEST "
    "UNION SELECT LIQUIDACION, 'ANULADA' FROM V_MV_CORVAN_ANULADAS) u "
    "GROUP BY LIQUIDACION ORDER BY 1");
const QString kTablaUnidades = QStringLiteral("V_TA_UNIDADNEGOCIO");

}  // namespace

void FrmCorvan::ConsultarCampo() {
    TxtCampo* campo = campos_.value(campoActual_);
    // A locked field takes no value (it may have had the focus before the
    // screen locked it).
    if (!campo || !campo->isEnabled()) return;
    const QString tag = campo->Tag().trimmed();
    if (tag.isEmpty()) return;

    LookupDialog& consultas = g_.Consultas();
    consultas.FijarHabilitado(true);
    consultas.FijarArchivoConsultas(FormKit::AgregarBarra(g_.Entorno().carpetaPrograma) + QStringLiteral("CONSULTAS.TQR"));
    consultas.FijarDatos(&g_.Datos());
    consultas.FijarOperador(&g_.operador());

    QString valor;
    if (tag.compare(QStringLiteral("FECHA"), Qt::CaseInsensitive) == 0) {
        valor = g_.Formularios().PedirFecha();
    } else if (tag.compare(QStringLiteral("V_MV_CORVAN"), Qt::CaseInsensitive) == 0) {
        consultas.FijarCampoClave(QStringLiteral("LIQUIDACION"));
        consultas.MostrarConsulta(kSentenciaLiquidaciones, this);
        valor = consultas.Seleccion().trimmed();
    } else if (tag.compare(QStringLiteral("V_TA_UNEGOCIO"), Qt::CaseInsensitive) == 0) {
        consultas.FijarCampoClave(QStringLiteral("CODIGO"));
        consultas.MostrarConsulta(kTablaUnidades, this);
        valor = consultas.Seleccion().trimmed();
    } else {
        return;
    }
    campo->setText(valor);
    // Confirmed exactly as a typed value: validation, then the focus moves on.
    bool consumida = false;
    TxtFields_KeyDown(campo->Indice(), teclaVirtual::Enter, 0, consumida);
}

}  // namespace corvan
