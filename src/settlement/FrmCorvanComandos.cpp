// FrmCorvan: the toolbar commands, the two buttons of the header band and
// the showing of a recorded settlement.

#include "FrmCorvan.h"

#include "ModExportarExcel.h"
#include "OperacionesLiquidacion.h"
#include "RecalculoComisiones.h"
#include "ConstanciaLiquidacion.h"
#include "LibroLiquidacion.h"
#include "ServicioLiquidacion.h"
#include "TrabajoEnCurso.h"
#include "TqDbGrid.h"
#include "TqDbGridA.h"
#include "frmPlanillaDatos.h"
#include "UtilTq.h"

#include <QDir>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScreen>
#include <QToolBar>
#include <QLabel>

namespace corvan {

void FrmCorvan::UtilTq1_click(const QString& palabra) {
    const QString clave = palabra.trimmed().toUpper();
    if (clave == QStringLiteral("GRABAR")) {
        Grabar();
    } else if (clave == QStringLiteral("BORRAR")) {
        Borrar();
    } else if (clave == QStringLiteral("CONSULTAR")) {
        ConsultarCampo();
    } else if (clave == QStringLiteral("REPORTE")) {
        Reporte();
    } else if (clave == QStringLiteral("CERRAR")) {
        Descargar();
    } else if (clave == QStringLiteral("CANCELAR")) {
        inicializa();
        campos_[0]->setFocus();
        validacionGeneral_ = false;
        MensajeEstado(campos_[0]->text().isEmpty()
                          ? QString()
                          : QStringLiteral("Se propone la liquidación número %1.").arg(campos_[0]->text()));
    } else if (clave == QStringLiteral("PLANILLA")) {
        AbrirPlanilla();
    }
    // NUEVO stays disabled on this screen.
}

void FrmCorvan::AbrirPlanilla() {
    // The grid holds the procedure's rows while a listing is on screen; an
    // emptied grid (after recording or cancelling) is disabled.
    if (!tqDbGrid1_->isEnabled() || !tqDbGrid1_->FilasRetenidas()) {
        g_.operador().Mensaje(TituloUsuario,
                              QStringLiteral("Debe ejecutar la consulta de los comprobantes antes de abrir la "
                                             "planilla."),
                              IconoMensaje::Informacion, BotonesMensaje::Aceptar);
        return;
    }
    planilla_ = std::make_unique<frmPlanillaDatos>(g_);
    planilla_->ConsultaPlanilla = tqDbGrid1_->SQL().trimmed();
    planilla_->ClavePlanilla = QStringLiteral("IDCOMPROBANTE");
    planilla_->TqDbGridA1().pCamposTotalizar = QStringLiteral("NETO,IVA,TOTAL,COMISION");
    planilla_->show();
    planilla_->activateWindow();
}

void FrmCorvan::Grabar() {
    // A number typed over the confirmed one is confirmed first, as Enter
    // does (a recorded number is shown, a free one starts over with the
    // proposal); nothing is recorded under a number that was not confirmed.
    const std::optional<QString> tecleado = NumeroLiquidacion();
    if (!tecleado || *tecleado != numeroConfirmado_) {
        CampoValida(0, campos_[0]);
        return;
    }
    // Only what was listed is recorded: a completed listing of exactly this
    // header, whose vouchers and figures the recording checks again.
    if (!ListadoVigente()) {
        MensajeEstado(QStringLiteral("La liquidación no se grabó: falta ejecutar la consulta de los comprobantes."));
        g_.operador().Mensaje(TituloUsuario,
                              QStringLiteral("Debe ejecutar la consulta de los comprobantes antes de grabar la "
                                             "liquidación."),
                              IconoMensaje::Informacion, BotonesMensaje::Aceptar);
        return;
    }
    // Nothing to stamp: the screen stays as it is and says so.
    if (liquidacion_.Comprobantes() == 0) {
        MensajeEstado(QStringLiteral("No hay comprobantes para grabar."));
        return;
    }
    validacionGeneral_ = true;
    if (Datosvalidos()) {
        // A search narrows what the grid shows, never what is recorded.
        const bool conFiltro = tqDbGrid1_->HayFiltro();
        EntradaGrabacion e;
        e.numero = *NumeroLiquidacion();
        e.unidad = Texto(QStringLiteral("UNegocio")).trimmed();
        e.fechaDesde = Texto(QStringLiteral("Fecha_Desde")).trimmed();
        e.fechaHasta = Texto(QStringLiteral("Fecha_Hasta")).trimmed();
        e.huella = huella_;
        ResultadoGrabacion r;
        {
            TrabajoEnCurso trabajo(g_.Formularios(), avanceEstado_, [this](const QString& t) { MensajeEstado(t); },
                                   QStringLiteral("Grabando la liquidación %1 (%2 comprobantes)...")
                                       .arg(e.numero)
                                       .arg(liquidacion_.Comprobantes()));
            e.avance = trabajo.Aviso();
            r = GrabarLiquidacion(g_, e);
        }
        // A notice of a wait for another workstation is over either way.
        switch (r.estado) {
            case ResultadoGrabacion::Estado::Error:
                huboError_ = true;
                MensajeEstado(QStringLiteral("La liquidación %1 no se grabó.").arg(e.numero));
                break;
            case ResultadoGrabacion::Estado::SinComprobantes:
                huboError_ = true;
                MensajeEstado(QStringLiteral("No hay comprobantes para grabar."));
                break;
            case ResultadoGrabacion::Estado::SinUnidad:
                huboError_ = true;
                MensajeEstado(QStringLiteral("La liquidación %1 no se grabó: falta la unidad de negocio.").arg(e.numero));
                break;
            case ResultadoGrabacion::Estado::NumeroOcupado:
                // Another workstation recorded this number meanwhile: the
                // listing stays, with the fresh number proposed for a retry.
                huboError_ = true;
                if (!r.numeroPropuesto.isEmpty()) {
                    // The listing stands for the proposed number too.
                    numeroConfirmado_ = r.numeroPropuesto;
                    if (listado_) listado_->numero = r.numeroPropuesto;
                    campos_[0]->setText(r.numeroPropuesto);
                    MensajeEstado(QStringLiteral("La liquidación no se grabó: el número %1 ya fue utilizado; se propone "
                                                 "el %2.")
                                      .arg(e.numero, r.numeroPropuesto));
                } else {
                    MensajeEstado(QStringLiteral("La liquidación no se grabó: el número %1 ya fue utilizado.").arg(e.numero));
                }
                break;
            case ResultadoGrabacion::Estado::Cambiada:
                // The listing stays on screen for the operator to compare;
                // it can no longer be recorded.
                huboError_ = true;
                listado_.reset();
                ActualizarGrabar();
                MensajeEstado(QStringLiteral("La liquidación %1 no se grabó: los comprobantes cambiaron desde que se "
                                             "listaron.")
                                  .arg(e.numero));
                break;
            case ResultadoGrabacion::Estado::Grabada:
                break;
        }
        if (!huboError_) {
            inicializa();
            QString texto = QStringLiteral("Liquidación %1 grabada: %2 comprobantes").arg(e.numero).arg(r.comprobantes);
            if (conFiltro)
                texto += QStringLiteral(" (todos, no sólo los del filtro)");
            MensajeEstado(texto + QLatin1Char('.'));
        }
    }
    validacionGeneral_ = false;
}

void FrmCorvan::Borrar() {
    const QString numero = campos_[0]->text();
    const int respuesta = g_.operador().Mensaje(
        QStringLiteral("Atención!"), QStringLiteral("Confirma la anulación de la liquidación número ") + numero + QStringLiteral(" ?"),
        IconoMensaje::Advertencia, BotonesMensaje::SiNo, Respuesta::No);
    if (respuesta != Respuesta::Si) {
        MensajeEstado(QStringLiteral("La liquidación %1 no se anuló.").arg(numero.trimmed()));
        return;
    }
    // Only a checked number reaches the statements.
    const std::optional<QString> checado = NumeroLiquidacion();
    qint64 liberados = 0;
    {
        TrabajoEnCurso trabajo(g_.Formularios(), avanceEstado_, [this](const QString& t) { MensajeEstado(t); },
                               QStringLiteral("Anulando la liquidación %1...").arg(checado.value_or(numero.trimmed())));
        huboError_ = !checado || !AnularLiquidacion(g_, *checado, &liberados);
    }
    if (huboError_) {
        MensajeEstado(QStringLiteral("La liquidación %1 no se anuló.").arg(numero.trimmed()));
        return;
    }
    HabilitarEdicion(true);
    inicializa();
    campos_[0]->setFocus();
    campos_[0]->selectAll();
    MensajeEstado(QStringLiteral("Liquidación %1 anulada: %2 comprobantes liberados.").arg(*checado).arg(liberados));
}

ModExportarExcel& FrmCorvan::Exportador() {
    if (!exportar_) exportar_ = std::make_unique<ModExportarExcel>(g_);
    return *exportar_;
}

void FrmCorvan::Reporte() {
    // The whole settlement on screen, from its document: every voucher
    // whatever page or search the grid shows, amounts as stored.
    if (filaTotales_ < 0 || !liquidacion_.filas.Cargado()) {
        g_.operador().Mensaje(TituloUsuario,
                              QStringLiteral("Debe ejecutar la consulta de los comprobantes antes de emitir el reporte."),
                              IconoMensaje::Informacion, BotonesMensaje::Aceptar);
        return;
    }
    QString ruta;
    {
        const qint64 comprobantes = liquidacion_.Comprobantes();
        const QString texto =
            liquidacion_.Grabada()
                ? QStringLiteral("Escribiendo el reporte de la liquidación %1 (%2 comprobantes)...")
                      .arg(liquidacion_.cabecera.numero)
                      .arg(comprobantes)
                : QStringLiteral("Escribiendo el reporte (%1 comprobantes)...").arg(comprobantes);
        TrabajoEnCurso trabajo(g_.Formularios(), avanceEstado_, [this](const QString& t) { MensajeEstado(t); }, texto);
        ruta = ExportarLiquidacion(g_, Exportador(), liquidacion_, true, trabajo.Aviso());
    }
    MensajeEstado(ruta.isEmpty() ? QStringLiteral("El reporte no se escribió.")
                                 : QStringLiteral("Reporte guardado en %1").arg(QDir::toNativeSeparators(ruta)));
}

void FrmCorvan::Imprimir() {
    if (filaTotales_ < 0 || !liquidacion_.filas.Cargado()) {
        g_.operador().Mensaje(TituloUsuario,
                              QStringLiteral("Debe ejecutar la consulta de los comprobantes antes de imprimir."),
                              IconoMensaje::Informacion, BotonesMensaje::Aceptar);
        return;
    }
    QPrinter impresora(QPrinter::HighResolution);
    impresora.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(12, 12, 12, 10),
                                        QPageLayout::Millimeter));
    impresora.setDocName(NombreConstanciaPdf(liquidacion_).chopped(4));
    const DatosConstancia datos{EmpresaConfigurada(g_), g_.Ahora()};
    QPrintPreviewDialog vista(&impresora, this);
    vista.setWindowTitle(liquidacion_.Grabada() ? QStringLiteral("Liquidación N° %1 - Vista previa").arg(liquidacion_.cabecera.numero)
                                                : QStringLiteral("Borrador de liquidación - Vista previa"));
    connect(&vista, &QPrintPreviewDialog::paintRequested, this,
            [&](QPrinter* p) { ImprimirConstancia(*p, liquidacion_, g_.RegionalUsuario(), datos); });
    // As wide as the screen allows, its tool bar without an overflow arrow:
    // the print button must show on a 1024-pixel screen.
    for (QToolBar* barra : vista.findChildren<QToolBar*>()) barra->setIconSize(QSize(18, 18));
    if (const QScreen* pantalla = screen()) vista.resize(pantalla->availableGeometry().size() * 0.95);
    vistaPrevia_ = &vista;
    vista.exec();
    vistaPrevia_ = nullptr;
}

void FrmCorvan::CmdGenerar_Click() {
    validacionGeneral_ = true;
    if (Datosvalidos()) CargarCPTE();
    validacionGeneral_ = false;
}

void FrmCorvan::CmdComision_Click() {
    EntradaRecalculo e;
    e.liquidacionExistente = liquidacionExistente_;
    e.fechaDesde = Texto(QStringLiteral("Fecha_Desde")).trimmed();
    e.fechaHasta = Texto(QStringLiteral("Fecha_Hasta")).trimmed();
    e.unidad = Texto(QStringLiteral("UNegocio")).trimmed();
    const ResultadoRecalculo r = RecalcularComisiones(g_, e, [this](const QString& texto) { MensajeEstado(texto); });
    if (r.estado == ResultadoRecalculo::Estado::Rechazado) return;
    fechaDesde_ = r.fechaDesde;
    fechaHasta_ = r.fechaHasta;
    unidadNegocio_ = r.unidadNegocio;
    if (r.estado == ResultadoRecalculo::Estado::Completo) MensajeEstado(MensajeRecalculo(r));
}

QString FrmCorvan::MensajeRecalculo(const ResultadoRecalculo& r) {
    const QString nombre = r.unidadNegocio == unidadDelNombre_ ? lblNombreUnidad_->toolTip()
                                                                : DescripcionUnidad(g_, r.unidadNegocio);
    const QString texto = QStringLiteral("Comisiones recalculadas de la unidad %1 del %2 al %3: %4 líneas")
                              .arg(UnidadYNombre(r.unidadNegocio, nombre), r.fechaDesde, r.fechaHasta)
                              .arg(r.lineasOrigen + r.lineasDestino);
    if (r.lineasLiquidadas == 0) return texto + QLatin1Char('.');
    return texto + QStringLiteral("; %1 de comprobantes ya liquidados quedan como se liquidaron.").arg(r.lineasLiquidadas);
}

void FrmCorvan::MostrarLiquidacion() {
    liquidacionExistente_ = true;
    lblDatosLiquidacion_->clear();
    // The settlement read whole (its row, its recorded figures and period,
    // its vouchers), so that its header is on screen before the operator is
    // told it can only be annulled; the listing then shows these rows.
    liquidacion_ = Liquidacion{};
    const std::optional<QString> numero = NumeroLiquidacion();
    {
        TrabajoEnCurso trabajo(g_.Formularios(), avanceEstado_, [this](const QString& t) { MensajeEstado(t); },
                               QStringLiteral("Leyendo la liquidación %1...").arg(numero.value_or(QString())));
        liquidacionLeida_ = numero && LeerGrabada(g_, *numero, liquidacion_) == EstadoListado::Listado;
    }
    if (!numero) liquidacionLeida_.reset();
    // While the operator reads why it cannot be changed, the status bar
    // already says which settlement it is.
    MensajeEstado(liquidacionLeida_.value_or(false) ? LineaVista() : QString());
    const CabeceraLiquidacion& c = liquidacion_.cabecera;
    if (!c.unidad.isEmpty()) MostrarNombreUnidad(c.unidad, c.descripcionUnidad);
    if (c.conFila) {
        lblDatosLiquidacion_->setText(QStringLiteral("Fecha de Liquidación ") + c.grabadaEl + QStringLiteral("\n Usuario: ") +
                                      c.grabadaPor);
        // Its own unit and period, never what was typed for another settlement.
        if (TxtCampo* campo = Campo(QStringLiteral("UNegocio"))) campo->setText(c.unidad);
        if (TxtCampo* campo = Campo(QStringLiteral("Fecha_desde"))) campo->setText(c.desde);
        if (TxtCampo* campo = Campo(QStringLiteral("Fecha_Hasta"))) campo->setText(c.hasta);
        utilTq1_->FijarGrabarEnabled(false);
        utilTq1_->FijarReporteEnabled(true);
    }
    // Locks the fields, says why and lists the settlement.
    HabilitarEdicion(false);
    MostrarCambioCifras();
}

}  // namespace corvan
