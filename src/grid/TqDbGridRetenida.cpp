// Held rows: a statement the server cannot page (a procedure call) is read
// once per load; the columns, pages, search, ordering and the column choice
// then work over the rows the grid holds.

#include "TqDbGrid.h"

#include "FrmCampos.h"
#include "ModGlobal.h"
#include "Recordset.h"
#include "TiposAdo.h"

#include <QComboBox>
#include <QLabel>
#include <QRegularExpression>

namespace corvan {

namespace {

// The column names of a SELECT list as the grid writes them ("[A], [B]",
// " CONVERT(NVARCHAR,[F],103) AS [F]|KEY"): one per top-level piece, the
// alias when the piece has one, without brackets.
QStringList NombresDeLista(const QString& lista) {
    QStringList nombres;
    QString pieza;
    int profundidad = 0;
    // An alias at the end of a piece, in the forms the grid writes and the
    // stored choice keeps once its blanks are gone: " AS [F]", ")AS[F]".
    static const QRegularExpression alias(QStringLiteral(R"((?:^|[\s\)\]])AS\s*(\[[^\]]*\]|\w+)\s*$)"),
                                          QRegularExpression::CaseInsensitiveOption);
    const auto cerrar = [&] {
        QString n = pieza.trimmed();
        pieza.clear();
        if (n.isEmpty()) return;
        if (const QRegularExpressionMatch m = alias.match(n); m.hasMatch()) n = m.captured(1).trimmed();
        if (n.startsWith(QLatin1Char('[')) && n.endsWith(QLatin1Char(']'))) n = n.mid(1, n.size() - 2).trimmed();
        nombres << n;
    };
    for (const QChar ch : lista) {
        if (ch == QLatin1Char('(')) ++profundidad;
        if (ch == QLatin1Char(')')) --profundidad;
        if (profundidad <= 0 && (ch == QLatin1Char(',') || ch == QLatin1Char('|'))) {
            cerrar();
            continue;
        }
        pieza += ch;
    }
    cerrar();
    return nombres;
}

}  // namespace

bool TqDbGrid::LeerRetenido() {
    retenido_.Vaciar();
    ++generacionRetenida_;
    if (lectorRetenido_) {
        g_.Formularios().CursorEspera(1);
        const bool leido = lectorRetenido_(retenido_);
        g_.Formularios().CursorEspera(0);
        if (!leido) retenido_.Vaciar();
        return leido;
    }
    Recordset rs;
    const bool leido = Atrapar([&] {
        g_.Formularios().CursorEspera(1);
        g_.ProcesarEventos();
        const bool abierta = g_.Datos().AbrirConsulta(c_.SQL, rs, nullptr, 0, 1);
        g_.Formularios().CursorEspera(0);
        return abierta ? ErrorPrograma{} : ErrorDeDatos();
    });
    if (!leido || !rs.Abierto()) return false;
    retenido_.Cargar(rs);
    g_.Datos().CerrarRecordset(rs);
    return true;
}

std::vector<int> TqDbGrid::ColumnasVisibles() const {
    std::vector<int> r;
    const auto agregar = [&](int i) {
        if (i >= 0 && std::find(r.begin(), r.end(), i) == r.end()) r.push_back(i);
    };
    if (c_.CamposSel.trimmed().isEmpty()) {
        for (int i = 0; i < int(retenido_.Columnas().size()); ++i) {
            const int tipo = retenido_.Columnas()[size_t(i)].tipoAdo;
            // Long texts and binaries are never shown, as with a table statement.
            if (tipo != ado::adLongVarWChar && tipo != ado::adLongVarBinary) agregar(i);
        }
        return r;
    }
    // A stored choice applies to the columns there are: a name the
    // statement no longer returns is passed over, and a column it did not
    // return when the choice was made is shown, before the key.
    for (const QString& n : NombresDeLista(c_.CamposSel)) agregar(retenido_.IndiceColumna(n));
    if (conocidas_.isEmpty()) return r;
    const int clave = retenido_.IndiceColumna(c_.PrimaryKey);
    auto antesDeLaClave = std::find(r.begin(), r.end(), clave);
    std::vector<int> nuevas;
    for (int i = 0; i < int(retenido_.Columnas().size()); ++i) {
        const auto& col = retenido_.Columnas()[size_t(i)];
        if (col.tipoAdo == ado::adLongVarWChar || col.tipoAdo == ado::adLongVarBinary) continue;
        if (std::find(r.begin(), r.end(), i) != r.end()) continue;
        if (!conocidas_.contains(col.nombre, Qt::CaseInsensitive)) nuevas.push_back(i);
    }
    r.insert(antesDeLaClave, nuevas.begin(), nuevas.end());
    return r;
}

void TqDbGrid::CargarCamposRetenidos() {
    const std::vector<int> visibles = ColumnasVisibles();
    const bool primeraForma = c_.CamposSel.trimmed().isEmpty();
    QString completos;
    for (const auto& col : retenido_.Columnas()) {
        if (col.tipoAdo == ado::adLongVarWChar || col.tipoAdo == ado::adLongVarBinary) continue;
        completos += (completos.isEmpty() ? QStringLiteral("[") : QStringLiteral(", [")) + col.nombre + QLatin1Char(']');
    }
    camposCompletos_ = completos;
    c_.Campos = completos;
    columnasFecha_.clear();
    cboFiltroCampo_->clear();
    cboFiltroCampo_->addItem(QStringLiteral("Todos"));
    for (size_t p = 0; p < visibles.size(); ++p) {
        if (retenido_.EsFecha(visibles[p])) columnasFecha_ += QLatin1Char('|') + QString::number(p) + QLatin1Char('|');
        // With a column choice the key, which comes last, is not offered.
        if (!primeraForma && p + 1 == visibles.size()) break;
        cboFiltroCampo_->addItem(retenido_.Columnas()[size_t(visibles[p])].nombre);
    }
}

void TqDbGrid::OrdenarRetenido() {
    if (!ordenPedido_) return;
    ordenPedido_ = false;
    if (c_.OrdenSent == 0) {
        retenido_.Ordenar({});
        return;
    }
    if (c_.OrdenSent != 1 && c_.OrdenSent != 2) return;
    const int columna = retenido_.IndiceColumna(tablaFlex_->TextMatrix(0, c_.ColumnaOrden));
    if (columna < 0) return;
    const bool descendente = c_.OrdenSent == 2;
    std::vector<std::pair<int, bool>> claves;
    if (c_.Order == 2) {
        for (const auto& k : retenido_.Orden())
            if (k.first != columna) claves.push_back(k);
    }
    claves.emplace_back(columna, descendente);
    retenido_.Ordenar(std::move(claves));
}

void TqDbGrid::CargarGridRetenido() {
    // The ordering asked for, then the page; the status panel says the
    // order the held rows are in (none after they were read again).
    corvan::ArmarOrden(c_, qint16(tablaFlex_->Col()), tablaFlex_->TextMatrix(0, tablaFlex_->Col()));
    OrdenarRetenido();
    std::vector<std::pair<QString, bool>> claves;
    for (const auto& [columna, descendente] : retenido_.Orden())
        claves.emplace_back(retenido_.Columnas()[size_t(columna)].nombre, descendente);
    panelOrden_->setText(DescribirOrden(claves));
    const auto salto = CuentaSalto(c_.PageSize, NumeroDePagina(cboPagSelect_->currentText()));
    const qint64 desde = salto ? std::max<qint64>(0, *salto) : 0;
    const std::vector<int> visibles = ColumnasVisibles();
    QStringList encabezados;
    for (int i : visibles) encabezados << retenido_.Columnas()[size_t(i)].nombre;
    std::vector<QStringList> filas;
    const qint64 hasta = std::min<qint64>(retenido_.CantidadVista(), desde + std::max(1, c_.PageSize));
    for (qint64 p = desde; p < hasta; ++p) {
        const std::vector<Valor>& fila = retenido_.FilaVista(int(p));
        QStringList textos;
        textos.reserve(qsizetype(visibles.size()));
        for (int i : visibles) textos << TextoDeValor(fila[size_t(i)]);
        filas.push_back(std::move(textos));
    }
    if (filas.empty()) {
        c_.Filtro.clear();
        filas.emplace_back();
    }
    tablaFlex_->CargarFilas(encabezados, std::move(filas));
    TerminarCarga();
}

void TqDbGrid::BuscarEnRetenido(const QString& campo, bool todos, const QString& texto) {
    const std::optional<QDateTime> fecha = g_.RegionalUsuario().LeerFecha(texto);
    const std::optional<QDate> dia = fecha ? std::optional<QDate>(fecha->date()) : std::nullopt;
    const int columna = todos ? -1 : retenido_.IndiceColumna(campo);
    if (!todos && columna < 0) return;
    retenido_.AgregarFiltro(columna, texto, dia, [this](int, const Valor& v) { return TextoDeValor(v); });
}

std::vector<CampoSonda> TqDbGrid::SondaRetenida(const QString& elegidos) const {
    std::vector<CampoSonda> campos;
    const auto& columnas = retenido_.Columnas();
    if (elegidos.trimmed() == QLatin1String("*")) {
        for (const auto& c : columnas) campos.push_back({c.nombre, c.tipoAdo});
        // The last field stands for the key, which is appended by name.
        campos.push_back({c_.PrimaryKey, 0});
        return campos;
    }
    for (const QString& n : NombresDeLista(elegidos)) {
        const int i = retenido_.IndiceColumna(n);
        if (i >= 0) campos.push_back({columnas[size_t(i)].nombre, columnas[size_t(i)].tipoAdo});
    }
    return campos;
}

}  // namespace corvan
