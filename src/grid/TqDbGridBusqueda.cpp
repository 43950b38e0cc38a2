// The filter bar and the ordering controls: search (marking cells of the
// shown page or filtering all pages), the two button menus, the ordering
// images, the page-size selector and the filter bar's commands.

#include "TqDbGrid.h"

#include "ModExportarExcel.h"

#include "ModGlobal.h"

#include <QAction>
#include <algorithm>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QTableView>

namespace corvan {

namespace {

const QColor kEncontrado(192, 232, 232);
const QString kMarca = QStringLiteral("\u00bb ");
const QString kTituloAviso = QStringLiteral("Aviso al Usuario");
// The largest page the operator may ask for.
constexpr qint64 kMaximoPorPagina = 2000;

}  // namespace

void TqDbGrid::BuscarTexto() {
    TablaFlex& t = *tablaFlex_;
    const QString campo = cboFiltroCampo_->currentText();
    const bool todos = campo == QLatin1String("Todos");

    // 1.
    QString texto = txtBuscar_->text().trimmed();
    if (texto.isEmpty()) {
        const QString pregunta = QStringLiteral("Campo seleccionado: ") + campo +
                                 QStringLiteral("\r\nIngrese el texto que desea buscar para el campo seleccionado: ");
        texto = g_.operador().PedirTexto(QStringLiteral("Buscar"), pregunta, QString()).value_or(QString());
    }

    if (c_.Find == 1) {
        // 2. Marks on the shown page; nothing reaches the database.
        int ultimaFila = -1;
        int ultimaColumna = -1;
        // Data rows only: a host's footer is not searched.
        const int filas = std::min(t.Rows(), filasDatos_ + 1);
        auto marcar = [&](int f, int c) {
            if (t.TextMatrix(f, c).contains(texto, Qt::CaseInsensitive)) {
                t.SetBackColorDe(f, c, kEncontrado);
                ultimaFila = f;
                ultimaColumna = c;
            }
        };
        if (!todos) {
            for (int c = 1; c < t.Cols(); ++c) {
                if (t.TextMatrix(0, c).compare(campo, Qt::CaseInsensitive) != 0) continue;
                for (int f = 1; f < filas; ++f) marcar(f, c);
                break;
            }
        } else {
            for (int f = 1; f < filas; ++f)
                for (int c = 1; c < t.Cols(); ++c) marcar(f, c);
        }
        if (ultimaFila > 0) {
            t.SetRow(ultimaFila);
            t.SetCol(ultimaColumna);
        }
    } else {
        // 3. A condition for the statements; the rows are counted again.
        if (!texto.trimmed().isEmpty() && retenida_) {
            const bool columnaFecha = !todos && EsColumnaFecha(columnasFecha_, cboFiltroCampo_->currentIndex());
            if (columnaFecha && !g_.RegionalUsuario().LeerFecha(texto)) {
                g_.operador().Mensaje(kTituloAviso, QStringLiteral("Debe Ingresar un Formato de Fecha V\u00e1lido."),
                                      IconoMensaje::Informacion, BotonesMensaje::Aceptar);
                return;
            }
            BuscarEnRetenido(campo, todos, texto);
        } else if (!texto.trimmed().isEmpty()) {
            const bool esFecha = g_.RegionalUsuario().LeerFecha(texto).has_value();
            QString condicion;
            if (todos) {
                std::vector<ColumnaBusqueda> columnas;
                for (int c = 1; c < t.Cols(); ++c)
                    columnas.push_back({t.TextMatrix(0, c), EsColumnaFecha(columnasFecha_, c)});
                condicion = CondicionTodos(c_, columnas, esFecha, texto);
            } else {
                const bool columnaFecha = EsColumnaFecha(columnasFecha_, cboFiltroCampo_->currentIndex());
                if (columnaFecha && !esFecha) {
                    g_.operador().Mensaje(kTituloAviso,
                                          QStringLiteral("Debe Ingresar un Formato de Fecha V\u00e1lido."),
                                          IconoMensaje::Informacion, BotonesMensaje::Aceptar);
                    return;
                }
                condicion = CondicionBusqueda(c_, campo, columnaFecha, texto);
            }
            AgregarFiltro(c_, condicion);
            textosFiltro_ << texto.trimmed();
        }
        totalRegistros_ = 0;
        cancelarCarga_ = false;
        CargarPaginas();
    }
    // 4.
    txtBuscar_->clear();
}

void TqDbGrid::MarcarMenu(QMenu* menu, int entrada) {
    const QList<QAction*> acciones = menu->actions();
    if (acciones.size() < 2) return;
    QAction* elegida = acciones.at(entrada == 1 ? 0 : 1);
    QAction* otra = acciones.at(entrada == 1 ? 1 : 0);
    if (entrada == 1 || entrada == 2) {
        QString texto = elegida->text();
        texto.remove(kMarca);
        elegida->setText(kMarca + texto.trimmed());
    }
    QString texto = otra->text();
    texto.remove(kMarca);
    otra->setText(texto.trimmed());
}

// A menu entry chosen by the operator: the mark moves, the mode changes,
// the host is not told.
static void MoverMarca(QMenu* menu, int entrada) {
    const QList<QAction*> acciones = menu->actions();
    if (acciones.size() < 2) return;
    QAction* elegida = acciones.at(entrada - 1);
    QAction* otra = acciones.at(entrada == 1 ? 1 : 0);
    if (elegida->text().contains(QStringLiteral("\u00bb"))) return;
    elegida->setText(kMarca + elegida->text().trimmed());
    QString texto = otra->text();
    texto.replace(kMarca, QStringLiteral("  "));
    otra->setText(texto);
}

void TqDbGrid::ElegirBusqueda(int entrada) {
    if (menuBuscar_->actions().value(entrada - 1) &&
        menuBuscar_->actions().at(entrada - 1)->text().contains(QStringLiteral("\u00bb")))
        return;
    MoverMarca(menuBuscar_, entrada);
    c_.Find = qint16(entrada);
}

void TqDbGrid::ElegirOrden(int entrada) {
    if (menuOrden_->actions().value(entrada - 1) &&
        menuOrden_->actions().at(entrada - 1)->text().contains(QStringLiteral("\u00bb")))
        return;
    MoverMarca(menuOrden_, entrada);
    c_.Order = qint16(entrada);
}

void TqDbGrid::ImgOrdenN_Click() {
    FijarOrdenSent(0);
    ordenPedido_ = true;
    CargarGrid();
}

void TqDbGrid::ImgOrdenAsc_Click() {
    FijarOrdenSent(1);
    ordenPedido_ = true;
    CargarGrid();
}

void TqDbGrid::ImgOrdenDesc_Click() {
    FijarOrdenSent(2);
    ordenPedido_ = true;
    CargarGrid();
}

void TqDbGrid::TamanioElegido(int indice) {
    if (indice < 0) return;
    FijarPageSize(qint32(NumeroDePagina(cboRegistros_->itemText(indice))));
    cancelarCarga_ = false;
    CargarPaginas();
}

void TqDbGrid::VerificarTamanioPagina(bool alSalir) {
    const QString texto = cboRegistros_->currentText().trimmed();
    // Leaving the field emptied or as it was changes nothing; Enter on the
    // size in force (which the host may have set above the operator's
    // limit) loads the pages again with it.
    const bool igual = texto == QString::number(c_.PageSize);
    if (texto.isEmpty() || (alSalir && igual)) {
        cboRegistros_->setEditText(QString::number(c_.PageSize));
        return;
    }
    const qint64 v = igual ? c_.PageSize : NumeroDePagina(texto);
    const qint32 usado = igual ? c_.PageSize : qint32(std::clamp<qint64>(v, 1, kMaximoPorPagina));
    // The refusal says why and what is shown instead; the field shows it too.
    if (v < 1) {
        g_.operador().Mensaje(
            kTituloAviso,
            QStringLiteral("El tama\u00f1o de la p\u00e1gina en registos no puede ser menor a 1 por p\u00e1gina.\n"
                           "Se muestra 1 registro por p\u00e1gina."),
            IconoMensaje::Informacion, BotonesMensaje::Aceptar);
    } else if (!igual && v > kMaximoPorPagina) {
        g_.operador().Mensaje(
            kTituloAviso,
            QStringLiteral("El tama\u00f1o de la p\u00e1gina en registros no puede superar los 2000 por p\u00e1gina.\n"
                           "Se muestran 2000 registros por p\u00e1gina."),
            IconoMensaje::Informacion, BotonesMensaje::Aceptar);
    }
    cboRegistros_->setEditText(QString::number(usado));
    FijarPageSize(usado);
    cancelarCarga_ = false;
    CargarPaginas();
    if (!alSalir) tablaFlex_->Vista()->setFocus();
}

void TqDbGrid::ComandoFiltro(const QString& clave) {
    if (clave == QLatin1String("BUSCAR")) {
        BuscarTexto();
    } else if (clave == QLatin1String("ACTUALIZAR")) {
        c_.Filtro.clear();
        textosFiltro_.clear();
        // Held rows are read again: the procedure runs anew.
        if (retenida_ && !LeerRetenido()) retenido_.Vaciar();
        totalRegistros_ = 0;
        cancelarCarga_ = false;
        CargarPaginas();
    } else if (clave == QLatin1String("AJUSTACOL")) {
        AjustarColumnas();
        emit ColumnasAjustadas();
    } else if (clave == QLatin1String("Excel")) {
        ExportarExcel();
    }
}

void TqDbGrid::ExportarExcel() {
    // The rows of the last count: every page, with the filter, in the host
    // statement's own order; previewed (opened) when written.
    if (exportadorConsulta_) {
        exportadorConsulta_(sqlConteo_);
    } else {
        QString sql = sqlConteo_;
        Exportador().ExportarConsulta(sql, true);
    }
}

}  // namespace corvan
