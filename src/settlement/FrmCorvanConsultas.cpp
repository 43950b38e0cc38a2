// FrmCorvan: CONSULTAR fills the field that last had the focus from a
// calendar (dates) or a pick list (settlement number, business unit), then
// confirms it as if the operator had typed the value and pressed Enter.

#include "FrmCorvan.h"

#include "ListaLiquidaciones.h"
#include "LookupDialog.h"
#include "TrabajoEnCurso.h"
#include "TeclaVirtual.h"

namespace corvan {

namespace {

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

    // Leaving a list or the calendar without a pick leaves the field as it
    // was, and says nothing.
    QString valor;
    if (tag.compare(QStringLiteral("FECHA"), Qt::CaseInsensitive) == 0) {
        valor = g_.Formularios().PedirFecha();
    } else if (tag.compare(QStringLiteral("V_MV_CORVAN"), Qt::CaseInsensitive) == 0) {
        std::optional<FilasConsulta> filas;
        {
            TrabajoEnCurso trabajo(g_.Formularios(), nullptr, {}, QString());
            filas = FilasListaLiquidaciones(g_);
        }
        consultas.FijarCampoClave(kColumnaNumeroLista);
        if (!filas || !consultas.MostrarFilas(std::move(*filas), this)) return;
        valor = consultas.Seleccion().trimmed();
    } else if (tag.compare(QStringLiteral("V_TA_UNEGOCIO"), Qt::CaseInsensitive) == 0) {
        consultas.FijarCampoClave(QStringLiteral("CODIGO"));
        if (!consultas.MostrarConsulta(kTablaUnidades, this)) return;
        valor = consultas.Seleccion().trimmed();
    } else {
        return;
    }
    if (valor.isEmpty()) return;
    campo->setText(valor);
    // Confirmed exactly as a typed value: validation, then the focus moves on.
    bool consumida = false;
    TxtFields_KeyDown(campo->Indice(), teclaVirtual::Enter, 0, consumida);
}

}  // namespace corvan
