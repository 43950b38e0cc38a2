/*
 * Implements the pick list. MostrarConsulta turns the source into one statement, reads every row
 * through the shared DataAccess into FilasConsulta, closes the recordset and hands the rows to
 * MostrarFilas. MostrarFilas finds the key column, shows VentanaConsulta modally and keeps the
 * picked row's key as trimmed text in seleccion_. Every refusal or failure goes through Avisar,
 * which only logs a warning when no Operador is set.
 */
#include "LookupDialog.h"

#include "DataAccess.h"
#include "Operador.h"
#include "Recordset.h"
#include "VentanaConsulta.h"

#include <QRegularExpression>
#include <QtGlobal>

#include <optional>

namespace corvan {

namespace {

const QString kTitulo = QStringLiteral("Consulta");

// The statement without a trailing ";" when `sql` holds exactly one
// statement; nullopt when a ";" outside literals, quoted names and comments
// is followed by more text, or when a literal, name or comment is left open.
std::optional<QString> UnaSentencia(const QString& sql) {
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = sql[i];
        const QChar sig = i + 1 < n ? sql[i + 1] : QChar();
        // Quoted literals, quoted names and bracketed names are skipped whole, so a ';' inside
        // 'a;b' or [x;y] does not end the statement.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('[')) {
            const QChar cierre = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            const qsizetype fin = sql.indexOf(cierre, i + 1);
            if (fin < 0) return std::nullopt;
            i = fin;  // a doubled quote simply opens the next literal
        } else if (c == QLatin1Char('-') && sig == QLatin1Char('-')) {
            // A line comment runs to its line break. One with no line break reaches the end of the
            // text, so the scan stops and the text is accepted.
            const qsizetype fin = sql.indexOf(QLatin1Char('\n'), i);
            if (fin < 0) break;
            i = fin;
        } else if (c == QLatin1Char('/') && sig == QLatin1Char('*')) {
            const qsizetype fin = sql.indexOf(QLatin1String("*/"), i + 2);
            if (fin < 0) return std::nullopt;
            i = fin + 1;
        } else if (c == QLatin1Char(';')) {
            // Only blanks may follow the ';'. Example: "SELECT 1; " gives "SELECT 1", while
            // "SELECT 1; SELECT 2" gives nullopt.
            if (!sql.mid(i + 1).trimmed().isEmpty()) return std::nullopt;
            return sql.left(i).trimmed();
        }
    }
    // A text with no ';' is returned unchanged; the caller has already trimmed it.
    return sql;
}

// The column `nombre` of the result (any case); the first one for an empty
// name; -1 when there is no such column.
int IndiceColumna(const QStringList& columnas, const QString& nombre) {
    const QString buscado = nombre.trimmed();
    if (buscado.isEmpty()) return columnas.isEmpty() ? -1 : 0;
    for (int i = 0; i < columnas.size(); ++i)
        if (columnas[i].compare(buscado, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

}  // namespace

QString LookupDialog::SentenciaDeOrigen(const QString& origen) {
    const QString t = origen.trimmed();
    // \A and \z anchor the whole text, so only a bare name matches. Example: "dbo.Clientes"
    // becomes "SELECT * FROM dbo.Clientes", while "Clientes WHERE 1=1" does not match.
    static const QRegularExpression tabla(QStringLiteral("\\A(?:dbo\\.)?[A-Za-z_][A-Za-z0-9_]*\\z"),
                                          QRegularExpression::CaseInsensitiveOption);
    if (tabla.match(t).hasMatch()) return QStringLiteral("SELECT * FROM ") + t;
    // "select" must be followed by a blank, "(" or "*", so a name such as "selectx" is not taken
    // as a statement; UnaSentencia must then accept the text too.
    static const QRegularExpression select(QStringLiteral("\\Aselect[\\s(*]"),
                                           QRegularExpression::CaseInsensitiveOption);
    if (select.match(t).hasMatch()) {
        if (const auto una = UnaSentencia(t)) return *una;
    }
    return {};
}

void LookupDialog::Avisar(const QString& texto, bool error) {
    if (!operador_) {
        qWarning("Consulta: %s", qPrintable(texto));
        return;
    }
    operador_->Mensaje(kTitulo, texto, error ? IconoMensaje::Critico : IconoMensaje::Advertencia,
                       BotonesMensaje::Aceptar);
}

bool LookupDialog::MostrarConsulta(const QString& origen, QWidget* padre) {
    // Cleared first so that every early return leaves Seleccion empty.
    seleccion_.clear();
    if (!habilitado_) return false;

    const QString sql = SentenciaDeOrigen(origen);
    if (sql.isEmpty()) {
        Avisar(QStringLiteral("El origen de la consulta no es válido:\n") + origen.trimmed(), false);
        return false;
    }
    if (!datos_ || !datos_->Conectado()) {
        Avisar(QStringLiteral("No hay conexión con la base de datos."), true);
        return false;
    }

    Recordset rs;
    if (!datos_->AbrirConsulta(sql, rs)) {
        Avisar(QStringLiteral("No se pudo leer la consulta.\n") + datos_->UltimoError().Description, true);
        return false;
    }
    FilasConsulta filas;
    // The column names are read once, and each row copies one cell per name, by index.
    for (int c = 0; c < rs.CantidadCampos(); ++c) filas.columnas << rs.Fields(c)->Name();
    for (; !rs.Eof(); rs.MoveNext()) {
        std::vector<Valor> fila;
        fila.reserve(static_cast<size_t>(filas.columnas.size()));
        for (int c = 0; c < filas.columnas.size(); ++c) fila.push_back(rs[c]);
        filas.filas.push_back(std::move(fila));
    }
    // The rows are already copied, so the recordset is closed before the modal list is shown.
    datos_->CerrarRecordset(rs);
    return MostrarFilas(std::move(filas), padre);
}

bool LookupDialog::MostrarFilas(FilasConsulta filas, QWidget* padre) {
    seleccion_.clear();
    const int clave = IndiceColumna(filas.columnas, campoClave_);
    if (clave < 0) {
        Avisar(QStringLiteral("La consulta no tiene la columna ") + campoClave_.trimmed() + QStringLiteral("."), true);
        return false;
    }
    filas.columnaOrden = clave;

    VentanaConsulta ventana(filas, padre);
    // Esc, or an accepted dialog with no chosen row, returns false and leaves seleccion_ empty.
    if (ventana.exec() != QDialog::Accepted || ventana.FilaElegida() < 0) return false;
    seleccion_ = VentanaConsulta::TextoCelda(filas.filas[static_cast<size_t>(ventana.FilaElegida())]
                                                  [static_cast<size_t>(clave)])
                     .trimmed();
    return true;
}

}  // namespace corvan
