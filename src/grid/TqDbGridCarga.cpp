// Loading: the column lists of the host's statement (CargarCampos), one page
// into the table (CargarGrid), the controls that follow a load, the row
// numbers, the column widths and the current-cell highlight.

#include "TqDbGrid.h"

#include "ModGlobal.h"
#include "Recordset.h"
#include "TiposAdo.h"
#include "TextoCelda.h"
#include "VistaPreviaHtml.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QHash>
#include <QSet>
#include <QProgressBar>
#include <QStatusBar>
#include <QLabel>
#include <QScrollBar>
#include <QTableView>

#include <array>

namespace corvan {

namespace {

const QColor kOrdenAscendente(217, 246, 210);
const QColor kOrdenDescendente(238, 214, 238);
// Stands for the system's button-face colour on the shaded rows.
const QColor kCaraBoton = ColorCaraBoton();
const QColor kResaltado(0, 255, 255);

ErrorPrograma ErrorPropio(long numero, const QString& descripcion) {
    ErrorPrograma e;
    e.numero = numero;
    e.descripcion = descripcion;
    e.origen = QStringLiteral("TqDbGrid");
    return e;
}

// The error a closed recordset gives when a step reads it.
ErrorPrograma ErrorCerrado() {
    return ErrorPropio(3704,
                       QStringLiteral("La operaci\u00f3n no est\u00e1 permitida si el objeto est\u00e1 cerrado."));
}

}  // namespace

QString TqDbGrid::TextoDeValor(const Valor& v) const { return TextoCelda(v, g_.RegionalUsuario()); }

void TqDbGrid::CargarCampos() {
    if (retenida_) {
        CargarCamposRetenidos();
        return;
    }
    Recordset rs;
    const QString& sql = c_.SQL;
    const bool primeraForma = c_.CamposSel.trimmed().isEmpty();
    QString sondeo;

    // 1.
    camposCompletos_.clear();
    cboFiltroCampo_->clear();
    cboFiltroCampo_->addItem(QStringLiteral("Todos"));

    // 2. The probe reads one row: it only tells the columns. (A statement
    //    without an ordering clause is not read whole for that either.)
    const qsizetype orden = sql.indexOf(QStringLiteral("Order by"), 0, Qt::CaseInsensitive);
    if (primeraForma && Contiene(sql, QStringLiteral("SELECT TOP"))) {
        sondeo = sql;
    } else if (orden < 0) {
        sondeo = SondaDeUnaFila(sql);
    } else {
        sondeo = sql.left(orden);
        sondeo.replace(QStringLiteral("SELECT"), QStringLiteral("SELECT TOP 1"), Qt::CaseInsensitive);
    }
    const QString clave = c_.PrimaryKey.isEmpty() ? QStringLiteral("ID") : c_.PrimaryKey;
    const QString fd = QString::number(formatDate_);

    // x.1 Open the probe.
    if (!Atrapar([&] {
            c_.Campos.clear();
            if (!g_.Datos().AbrirConsulta(sondeo, rs, nullptr, 0, 1)) return ErrorDeDatos();
            return ErrorPrograma{};
        }))
        return;

    // x.2 The lists, one entry per field.
    if (!Atrapar([&] {
            if (!rs.Abierto()) return ErrorCerrado();
            QString campos;
            QString completos;
            QString fechas = columnasFecha_;
            QStringList nombres;
            for (int i = 0; i < rs.CantidadCampos(); ++i) {
                const Campo* f = rs.Fields(i);
                const int tipo = f->Type();
                const QString n = f->Name();
                if (tipo == ado::adLongVarWChar || tipo == ado::adLongVarBinary) continue;
                const bool primero = campos.isEmpty();
                const bool primeroCompleto = completos.isEmpty();
                if (primeraForma) {
                    nombres << n;
                    if (tipo == ado::adDBTimeStamp) {
                        fechas += QLatin1Char('|') + QString::number(i) + QLatin1Char('|');
                        completos +=
                            (primeroCompleto ? QStringLiteral("[") : QStringLiteral(",[")) + n + QLatin1Char(']');
                        campos +=
                            (primero ? QStringLiteral(" CONVERT(NVARCHAR,[") : QStringLiteral(", CONVERT(NVARCHAR,[")) +
                            n + QStringLiteral("],") + fd + QStringLiteral(") AS [") + n + QLatin1Char(']');
                    } else if ((tipo == ado::adNumeric || tipo == ado::adCurrency) && ConvierteNumeros()) {
                        const bool conAlias = Contiene(sondeo, QStringLiteral(" AS ") + n) ||
                                              Contiene(sondeo, QStringLiteral(" AS [") + n + QLatin1Char(']'));
                        completos +=
                            (primeroCompleto ? QStringLiteral("[") : QStringLiteral(",[")) + n + QLatin1Char(']');
                        if (conAlias) {
                            campos += (primero ? QStringLiteral("[") : QStringLiteral(", [")) + n + QLatin1Char(']');
                        } else {
                            campos += (primero ? QStringLiteral(" CONVERT(decimal(10\u00e22),[")
                                               : QStringLiteral(", CONVERT(Decimal(10\u00e22),[")) +
                                      n + QStringLiteral("]) AS [") + n + QLatin1Char(']');
                        }
                    } else {
                        completos +=
                            (primeroCompleto ? QStringLiteral("[") : QStringLiteral(", [")) + n + QLatin1Char(']');
                        campos += (primero ? QStringLiteral("[") : QStringLiteral(", [")) + n + QLatin1Char(']');
                    }
                } else if (tipo == ado::adDBTimeStamp) {
                    completos += (primeroCompleto ? QStringLiteral("[") : QStringLiteral(",[")) + n + QLatin1Char(']');
                    campos += (primero ? QStringLiteral("convert(nvarchar,[") : QStringLiteral(",convert(nvarchar,[")) +
                              n + QStringLiteral("],") + fd + QStringLiteral(") as [") + n + QLatin1Char(']');
                } else {
                    completos += (primeroCompleto ? QStringLiteral("[") : QStringLiteral(", [")) + n + QLatin1Char(']');
                    campos += (primero ? QStringLiteral("[") : QStringLiteral(", [")) + n + QLatin1Char(']');
                }
            }
            // x.3 The key, when the list does not name it.
            const bool tieneClave = primeraForma ? (Contiene(completos, QStringLiteral("[ID],")) ||
                                                    Contiene(completos, QStringLiteral(", [ID]")))
                                                 : Contiene(completos, QStringLiteral("[ID],"));
            if (!tieneClave) {
                completos += (completos.isEmpty() ? QString() : QStringLiteral(", ")) + clave;
                campos += (campos.isEmpty() ? QString() : QStringLiteral(", ")) + clave;
            }
            c_.Campos = campos;
            camposCompletos_ = completos;
            if (primeraForma) {
                columnasFecha_ = fechas;
                cboFiltroCampo_->addItems(nombres);
            }
            return ErrorPrograma{};
        }))
        return;

    // x.4
    g_.Datos().CerrarRecordset(rs);

    // 4.5 With a column choice, the selector offers the chosen columns
    //     (without the key, which comes last).
    if (!primeraForma) {
        QString r = camposElegidos_;
        r.replace(QStringLiteral(", "), QStringLiteral("|"));
        r += QLatin1Char('|');
        QStringList piezas = r.split(QLatin1Char('|'));
        piezas.removeLast();
        for (QString pieza : piezas) {
            pieza.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
            cboFiltroCampo_->addItem(pieza);
        }
        if (cboFiltroCampo_->count() > 0) cboFiltroCampo_->removeItem(cboFiltroCampo_->count() - 1);
    }
}

void TqDbGrid::CargarGrid() {
    columnaAntes_ = tablaFlex_->Col();
    if (retenida_) {
        CargarGridRetenido();
        return;
    }
    DataAccess& da = g_.Datos();
    Recordset rs;
    QString sentencia;

    // 1. The statement.
    pbar_->setRange(0, 100);
    pbar_->setValue(10);
    panelOrden_->setText(
        corvan::ArmarOrden(c_, qint16(tablaFlex_->Col()), tablaFlex_->TextMatrix(0, tablaFlex_->Col())));
    pbar_->setValue(20);
    corvan::ArmarWhere(c_);
    pbar_->setValue(30);
    if (!Atrapar([&] {
            const auto salto = CuentaSalto(c_.PageSize, NumeroDePagina(cboPagSelect_->currentText()));
            if (!salto) return ErrorPropio(6, QStringLiteral("Desbordamiento"));
            pbar_->setValue(40);
            sentencia = SentenciaPagina(c_, *salto);
            return ErrorPrograma{};
        }))
        return;

    // 2. The page statement. A column the rewritten statement names wrongly
    //    (207) falls back to the host's statement itself, without paging;
    //    any other failure goes to the error dialog, and when the operator
    //    does not retry, the label and selector go back to the page whose
    //    rows are still on screen.
    pbar_->setValue(50);
    Conexion* conexion = da.Conexion();
    const bool leida = Atrapar([&] {
        conexion->Errors().Clear();
        if (da.AbrirConsulta(sentencia, rs, nullptr, 0, 1)) return ErrorPrograma{};
        if (conexion->Errors().Count() > 0 && conexion->Errors().Item(0).NativeError == 207) {
            conexion->Errors().Clear();
            if (da.AbrirConsulta(c_.SQL, rs, nullptr, 0, 1)) return ErrorPrograma{};
        }
        return ErrorDeDatos();
    });
    pbar_->setValue(60);
    if (!leida || !rs.Abierto()) {
        pbar_->setValue(0);
        if (paginaActual_ != paginaMostrada_) {
            paginaActual_ = paginaMostrada_;
            sinRecarga_ = true;
            MostrarPagina();
            sinRecarga_ = false;
        }
        return;
    }

    // 4./5. The page into the table.
    QStringList encabezados;
    for (int i = 0; i < rs.CantidadCampos(); ++i) encabezados << rs.Fields(i)->Name();
    std::vector<QStringList> filas;
    if (rs.Eof()) {
        c_.Filtro.clear();
        totalRegistros_ = 0;
        filas.emplace_back();
    } else {
        filas.reserve(size_t(rs.RecordCount()));
        const int n = rs.CantidadCampos();
        for (; !rs.Eof(); rs.MoveNext()) {
            QStringList fila;
            fila.reserve(n);
            for (int i = 0; i < n; ++i) fila << TextoDeValor(rs[i]);
            filas.push_back(std::move(fila));
        }
    }
    tablaFlex_->CargarFilas(encabezados, std::move(filas));

    // 6.
    da.CerrarRecordset(rs);
    TerminarCarga();
}

void TqDbGrid::TerminarCarga() {
    paginaMostrada_ = paginaActual_;
    MostrarFiltro();
    filasDatos_ = tablaFlex_->Rows() - 1;
    pbar_->setValue(70);
    // 7.
    // The widths fit the page; with a footer to come they are fitted once,
    // after it (step 9).
    if (!anchoColFijo_ && !pie_) AjustarColumnas();
    pbar_->setValue(80);
    // 8.
    SincronizarControles();
    pbar_->setValue(90);
    // 9.
    AsignarOrdinal();
    DespuesDeNumerar();
    // The host's footer, then the widths again so that they fit it too.
    if (pie_) {
        pie_();
        if (!anchoColFijo_) AjustarColumnas();
    }
    // The view starts at the first row and column, not where the colouring
    // ended; the current cell stays in the column the operator was in (the
    // ordering images work on it).
    if (tablaFlex_->Rows() > 1 && tablaFlex_->Cols() > 1) {
        tablaFlex_->SetRow(1);
        tablaFlex_->SetCol(columnaAntes_ >= 1 && columnaAntes_ < tablaFlex_->Cols() ? columnaAntes_ : 1);
    }
    if (QTableView* v = tablaFlex_->Vista()) {
        v->scrollToTop();
        v->horizontalScrollBar()->setValue(0);
    }
    pbar_->setValue(100);
    // 10.
    cancelarCarga_ = false;
    qint16 pagina = paginaActual_;
    emit PaginaCargada(pagina);
    pbar_->setValue(0);
}

void TqDbGrid::SincronizarControles() {
    // 1.
    if (cboRegistros_->currentText().isEmpty() && c_.PageSize == 0) {
        sinRecarga_ = true;
        cboRegistros_->setCurrentIndex(0);
        TamanioElegido(0);
        sinRecarga_ = false;
    } else {
        cboRegistros_->setEditText(QString::number(c_.PageSize));
    }
    // 2.
    if (cboPagSelect_->currentText().isEmpty()) {
        const int entrada = ultimaPagina_ < paginaActual_ ? ultimaPagina_ : paginaActual_;
        sinRecarga_ = true;
        if (entrada >= 1 && entrada <= cboPagSelect_->count()) cboPagSelect_->setCurrentIndex(entrada - 1);
        sinRecarga_ = false;
    }
    // 3.
    if (cboFiltroCampo_->currentText().isEmpty() && cboFiltroCampo_->count() > 0) cboFiltroCampo_->setCurrentIndex(0);
    // 4. The ordering column's header.
    if (c_.ColumnaOrden < tablaFlex_->Cols()) {
        tablaFlex_->SetRow(0);
        tablaFlex_->SetCol(c_.ColumnaOrden);
        if (c_.OrdenSent == 1)
            tablaFlex_->SetCellBackColor(kOrdenAscendente);
        else if (c_.OrdenSent == 2)
            tablaFlex_->SetCellBackColor(kOrdenDescendente);
    }
    // 5. Hidden columns come back wide enough for their header.
    for (int c = 0; c < tablaFlex_->Cols(); ++c) {
        if (tablaFlex_->ColWidth(c) == 0)
            tablaFlex_->SetColWidth(
                c, tablaFlex_->AnchoTexto(QString(2 * tablaFlex_->TextMatrix(0, c).size(), QLatin1Char('X'))));
    }
}

void TqDbGrid::AsignarOrdinal() {
    TablaFlex& t = *tablaFlex_;
    const qint64 base = qint64(paginaActual_ - 1) * c_.PageSize;
    // 1. Row numbers and the shading of every second row (data rows only:
    //    a footer has its own colours).
    int ultimaFila = -1;
    int ultimaColumna = -1;
    const int filas = std::min(t.Rows(), filasDatos_ + 1);
    for (int i = 1; i < filas; ++i) {
        t.SetTextMatrix(i, 0, QString::number(base + i));
        if (pColorIntercalado && i % 2 == 0 && t.Cols() > 1) {
            t.SetBackColorFila(i, 1, kCaraBoton);
            ultimaFila = i;
            ultimaColumna = t.Cols() - 1;
        }
    }
    if (ultimaFila > 0) {
        t.SetRow(ultimaFila);
        t.SetCol(ultimaColumna);
    }
    // 2. The number column fits the largest number of the page.
    const int digitos = int(QString::number(base + filas).size());
    t.SetColWidth(0, t.AnchoTexto(QString(digitos + 1, QLatin1Char('X'))));
    // 3.
    if (t.Row() == 0) t.SetRow(1);
    t.Vista()->setFocus();
}

void TqDbGrid::AjustarColumnas() {
    TablaFlex& t = *tablaFlex_;
    // Shaping a text is the costly part of measuring it. Each distinct text
    // of a column is first estimated as the sum of its characters' advances
    // (each character measured once), and only the texts whose estimate
    // comes near the largest are measured as drawn: kerning moves a text's
    // width by a few percent at most, so the widest one is among them.
    const QFontMetrics metricas(t.Vista()->font());
    std::array<int, 256> latinos;  // advances of the Latin-1 characters, -1 until measured
    latinos.fill(-1);
    QHash<QChar, int> otros;
    const auto avance = [&](QChar ch) {
        if (ch.unicode() < 256) {
            int& a = latinos[ch.unicode()];
            if (a < 0) a = metricas.horizontalAdvance(ch);
            return a;
        }
        auto it = otros.constFind(ch);
        if (it == otros.constEnd()) it = otros.insert(ch, metricas.horizontalAdvance(ch));
        return *it;
    };
    const auto estimar = [&](const QString& texto) {
        int ancho = 0;
        for (const QChar ch : texto) ancho += avance(ch);
        return ancho;
    };
    std::vector<std::pair<int, int>> estimados;  // (estimated width, row)
    estimados.reserve(size_t(t.Rows()));
    for (int c = 1; c < t.Cols(); ++c) {
        qsizetype largo = 0;
        int estimadoMayor = 0;
        estimados.clear();
        for (int f = 0; f < t.Rows(); ++f) {
            const QString texto = t.TextMatrix(f, c);
            if (texto.size() > largo) largo = texto.size();
            if (texto.isEmpty()) continue;
            const int estimado = estimar(texto);
            estimados.emplace_back(estimado, f);
            estimadoMayor = std::max(estimadoMayor, estimado);
        }
        int mayor = 0;  // the widest text as drawn
        QSet<QString> medidos;
        for (const auto& [estimado, f] : estimados) {
            if (estimado * 10 < estimadoMayor * 9) continue;
            const QString texto = t.TextMatrix(f, c);
            if (medidos.contains(texto)) continue;
            medidos.insert(texto);
            mayor = std::max(mayor, t.AnchoTexto(texto));
        }
        const int ancho = t.AnchoTexto(QString(largo, QLatin1Char('X')));
        // The long-standing rule (+500 / -600 twips on the width of as many
        // X as the longest text), but never narrower than the widest text
        // itself: a figure is never cut.
        t.SetColWidth(c, std::max(largo < 20 ? ancho + 500 : ancho - 600, largo > 0 ? mayor + 180 : 0));
    }
}

void TqDbGrid::ResaltarCelda() {
    if (!pPintaFilaSel || !ResaltaCeldas()) return;
    tablaFlex_->SetCellBackColor(kResaltado);
    tablaFlex_->SetCellFontBold(true);
}

}  // namespace corvan
