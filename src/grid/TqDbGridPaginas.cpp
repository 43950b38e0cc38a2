// Pages: counting the rows (CargarPaginas), the page label and selector,
// the navigation buttons and keys, and the cancel button.

#include "TqDbGrid.h"

#include "ModGlobal.h"
#include "Recordset.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <limits>

namespace corvan {

namespace {

// How often the page stepping lets pending events run.
constexpr qint64 kMilisegundosEventos = 50;

ErrorPrograma ErrorConteo(const QString& descripcion) {
    ErrorPrograma e;
    e.numero = numeroError::ArgumentoInvalido;
    e.descripcion = descripcion;
    e.origen = QStringLiteral("TqDbGrid");
    return e;
}

qint16 A16(qint64 v) {
    return qint16(std::clamp<qint64>(v, std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max()));
}

// Counts the rows of a SELECT in the engine (COUNT(*) over it), which reads
// no row of the result: -1 when the statement is not a SELECT or the count
// could not be run, and the caller then counts the rows of the statement
// itself. Inside a transaction the statement is always opened as it is: a
// refused count there could spoil the transaction.
qint64 ContarEnMotor(DataAccess& da, const QString& sql) {
    if (!sql.trimmed().startsWith(QLatin1String("SELECT "), Qt::CaseInsensitive)) return -1;
    if (da.Conexion() == nullptr || da.Conexion()->NivelTransaccion() > 0) return -1;
    Recordset rs;
    if (!da.AbrirConsulta(QStringLiteral("SELECT COUNT(*) AS FILAS FROM (") + sql + QStringLiteral("\n) AS CONTEO"), rs,
                          nullptr, 0, 1) ||
        rs.Eof())
        return -1;
    const Valor v = rs[0];
    const qint64 n = v.EsNulo() ? -1 : v.ComoEntero();
    da.CerrarRecordset(rs);
    return n >= 0 ? n : -1;
}

}  // namespace

void TqDbGrid::CargarPaginas() {
    DataAccess& da = g_.Datos();
    FormKit& fk = g_.Formularios();
    Recordset rs;

    // 1.
    pbar_->setRange(0, 100);
    g_.ProcesarEventos();
    pbar_->setValue(30);
    cmdCancel_->show();
    // 2.
    if (cancelarCarga_) return;

    // 3. The rows are counted once per filter (held rows: those that pass
    //    the filters, no statement).
    if (retenida_ && totalRegistros_ == 0) {
        totalRegistros_ = qint32(retenido_.CantidadVista());
        sqlConteo_ = c_.SQL;
        if (totalRegistros_ == 0) {
            QStringList encabezados;
            for (int i : ColumnasVisibles()) encabezados << retenido_.Columnas()[size_t(i)].nombre;
            tablaFlex_->CargarFilas(encabezados, std::vector<QStringList>(1));
        }
    } else if (totalRegistros_ == 0) {
        qint64 contadas = -1;
        if (!Atrapar([&] {
                const SentenciaConteo conteo = ArmarConteo(c_);
                if (!conteo.ok()) return ErrorConteo(conteo.error);
                fk.CursorEspera(1);
                g_.ProcesarEventos();
                sqlConteo_ = conteo.texto;
                contadas = ContarEnMotor(da, conteo.texto);
                // Counted rows need no result, unless there are none: the
                // empty table then shows the statement's field names.
                const bool abierta = contadas > 0 || da.AbrirConsulta(conteo.texto, rs, nullptr, 0, 1);
                g_.ProcesarEventos();
                fk.CursorEspera(0);
                return abierta ? ErrorPrograma{} : ErrorDeDatos();
            })) {
            // Left through the error dialog: no half-done count stays on screen.
            fk.CursorEspera(0);
            cmdCancel_->hide();
            pbar_->setValue(0);
            return;
        }
        // A count that did not open (and was passed over) has nothing to read.
        if (contadas > 0) {
            totalRegistros_ = qint32(std::min<qint64>(contadas, std::numeric_limits<qint32>::max()));
        } else if (rs.Abierto()) {
            totalRegistros_ = qint32(rs.RecordCount());
            if (rs.Eof()) {
                c_.Filtro.clear();
                totalRegistros_ = 0;
                QStringList encabezados;
                for (int i = 0; i < rs.CantidadCampos(); ++i) encabezados << rs.Fields(i)->Name();
                tablaFlex_->CargarFilas(encabezados, std::vector<QStringList>(1));
                g_.ProcesarEventos();
            }
            da.CerrarRecordset(rs);
        }
    }

    // 4. One selector entry per page, stepped row by row; pending events run
    //    as the stepping starts and every kMilisegundosEventos after, so the screen stays responsive and the
    //    cancel button can stop the stepping without costing a round of the
    //    event loop per row.
    pbar_->setValue(70);
    QElapsedTimer reloj;
    reloj.start();
    cboPagSelect_->blockSignals(true);
    cboPagSelect_->clear();
    qint32 enPagina = 0;
    qint32 n = 0;
    QStringList entradas;
    for (qint64 k = 1; k <= totalRegistros_; ++k) {
        ++enPagina;
        if (enPagina == c_.PageSize || k == totalRegistros_) {
            enPagina = 0;
            ++n;
            entradas << QString::number(n);
        }
        if (k == 1 || reloj.elapsed() >= kMilisegundosEventos) {
            g_.ProcesarEventos();
            reloj.restart();
        }
        if (cancelarCarga_) {
            // The pages counted so far stay; a last partial page is offered too.
            if (enPagina > 0) entradas << QString::number(++n);
            break;
        }
    }
    // 5.
    pbar_->setValue(90);
    if (paginaActual_ > n) paginaActual_ = A16(n);
    ultimaPagina_ = A16(n);
    // 6.
    if (entradas.isEmpty()) entradas << QStringLiteral("1");
    cboPagSelect_->addItems(entradas);
    // No entry selected: MostrarPagina's selection is a change, which loads.
    cboPagSelect_->setCurrentIndex(-1);
    cboPagSelect_->blockSignals(false);
    // 7.
    g_.ProcesarEventos();
    pbar_->setValue(100);
    MostrarPagina();
    g_.ProcesarEventos();
    cmdCancel_->hide();
}

void TqDbGrid::MostrarPagina() {
    const EtiquetaPagina e = corvan::MostrarPagina(paginaActual_, ultimaPagina_);
    paginaActual_ = A16(e.paginaActual);
    ultimaPagina_ = A16(e.ultimaPagina);
    lblPaginas_->setText(e.texto);
    if (e.indiceSelector >= 0 && e.indiceSelector < cboPagSelect_->count())
        cboPagSelect_->setCurrentIndex(e.indiceSelector);
}

void TqDbGrid::PaginaElegida(int indice) {
    if (indice < 0) return;
    paginaActual_ = A16(NumeroDePagina(cboPagSelect_->itemText(indice)));
    MostrarPagina();
    if (!sinRecarga_) CargarGrid();
}

void TqDbGrid::IrPrimera() {
    if (paginaActual_ < 2) return;
    paginaActual_ = 1;
    MostrarPagina();
}

void TqDbGrid::IrAnterior() {
    if (paginaActual_ < 2) return;
    paginaActual_ = qint16(paginaActual_ - 1);
    MostrarPagina();
}

void TqDbGrid::IrSiguiente() {
    if (paginaActual_ >= ultimaPagina_) return;
    paginaActual_ = qint16(paginaActual_ + 1);
    MostrarPagina();
}

void TqDbGrid::IrUltima() {
    if (paginaActual_ >= ultimaPagina_) return;
    paginaActual_ = ultimaPagina_;
    MostrarPagina();
}

void TqDbGrid::CargarPagina(qint16 cual) {
    if (cual < 1 || ultimaPagina_ < cual) return;
    paginaActual_ = cual;
    lblPaginas_->setText(corvan::MostrarPagina(cual, ultimaPagina_).texto);
    if (cual - 1 < cboPagSelect_->count()) cboPagSelect_->setCurrentIndex(cual - 1);
    MostrarPagina();
}

void TqDbGrid::PedirCancelacion() {
    cancelarCarga_ = true;
    // A statement still running on the engine is interrupted too.
    g_.Datos().Conexion()->Cancel();
}

void TqDbGrid::TeclaEnTabla(int& teclaVirtual, int& shift) {
    Q_UNUSED(shift);
    TablaFlex& t = *tablaFlex_;
    const qint16 antes = paginaActual_;
    switch (teclaVirtual) {
        case 33:
            IrAnterior();
            break;
        case 34:
            IrSiguiente();
            break;
        case 40:
            teclasArriba_ = 0;
            if (t.Row() == t.Rows() - 1) {
                if (teclasAbajo_ == 1) {
                    IrSiguiente();
                    teclasAbajo_ = 0;
                } else {
                    ++teclasAbajo_;
                }
            }
            break;
        case 38:
            teclasAbajo_ = 0;
            if (t.Row() == 1) {
                if (teclasArriba_ == 1) {
                    IrAnterior();
                    teclasArriba_ = 0;
                } else {
                    ++teclasArriba_;
                }
            }
            break;
        case 39:
        case 37: {
            // Narrow (hidden) columns are stepped over.
            const bool derecha = teclaVirtual == 39;
            for (int c = t.Col(); derecha ? c < t.Cols() : c >= 0; c += derecha ? 1 : -1) {
                if (t.ColWidth(c) > 20) {
                    t.SetCol(c);
                    break;
                }
            }
            ResaltarCelda();
            emit MsFlexGridEnterCell();
            break;
        }
        default:
            break;
    }
    // A key that turned the page has done its work: the new page starts on
    // its first row.
    if (paginaActual_ != antes) teclaVirtual = 0;
}

}  // namespace corvan
