/*
 * Implements DestinoFilas over a libpq COPY. Comenzar issues COPY ... FROM STDIN. Agregar renders
 * each row in COPY text format into pendiente_ and sends the buffer once it reaches 1 MiB.
 * Terminar sends what is left, ends the COPY and drains the server's results. The file also opens
 * connections and runs multi-statement scripts for the generator.
 */
#include "DestinoPostgres.h"

#include <libpq-fe.h>

#include <algorithm>

namespace corvan::demo {

namespace {

// 1 << 20 is 1,048,576 bytes; rows accumulate up to this size before each PQputCopyData call.
constexpr qsizetype kTamanoEnvio = 1 << 20;

// Text-format COPY escapes for a value.
void AgregarTexto(QByteArray& destino, const QString& texto) {
    const QByteArray utf8 = texto.toUtf8();
    // In COPY text format, a backslash starts an escape, and tab and newline end fields and rows,
    // so these bytes must be escaped. The common case, with none of them present, is appended in
    // one piece.
    const auto especial = [](char ch) { return ch == '\\' || ch == '\t' || ch == '\n' || ch == '\r'; };
    if (std::none_of(utf8.begin(), utf8.end(), especial)) {
        destino += utf8;
        return;
    }
    for (const char ch : utf8) {
        switch (ch) {
            case '\\': destino += "\\\\"; break;
            case '\t': destino += "\\t"; break;
            case '\n': destino += "\\n"; break;
            case '\r': destino += "\\r"; break;
            default: destino += ch;
        }
    }
}

// The text of TextoDecimal, written straight into the buffer: the amounts
// of every row pass through here. decimales is small (2 or 4).
void AgregarDecimal(QByteArray& destino, int64_t valor, int decimales) {
    char cifras[64];
    char* fin = cifras + sizeof cifras;
    char* p = fin;
    // The magnitude is taken in unsigned arithmetic, so even INT64_MIN negates without overflow.
    // For example, valor -12345 with 2 decimales gives absoluto 12345; the loop writes 5 and 4,
    // then '.', then 123, then '-', producing "-123.45".
    uint64_t absoluto = valor < 0 ? 0 - static_cast<uint64_t>(valor) : static_cast<uint64_t>(valor);
    for (int i = 0; i < decimales; ++i, absoluto /= 10) *--p = static_cast<char>('0' + absoluto % 10);
    if (decimales > 0) *--p = '.';
    // The do-while always writes at least one integer digit, so 5 with 2 decimales becomes "0.05".
    do {
        *--p = static_cast<char>('0' + absoluto % 10);
        absoluto /= 10;
    } while (absoluto > 0);
    if (valor < 0) *--p = '-';
    destino.append(p, fin - p);
}

}  // namespace

bool DestinoPostgres::Comenzar(const QString& tabla, const QStringList& columnas, QString* error) {
    tabla_ = tabla;
    pendiente_.clear();
    // Table and column names go in unquoted, so PostgreSQL folds them to lower case. A result of
    // PGRES_COPY_IN means the server is waiting for data.
    const QString sql = QStringLiteral("COPY %1 (%2) FROM STDIN").arg(tabla, columnas.join(QLatin1Char(',')));
    PGresult* r = PQexec(conexion_, sql.toUtf8().constData());
    const bool ok = PQresultStatus(r) == PGRES_COPY_IN;
    if (!ok && error) *error = tabla + QStringLiteral(": ") + QString::fromUtf8(PQresultErrorMessage(r)).trimmed();
    PQclear(r);
    return ok;
}

bool DestinoPostgres::Agregar(const Fila& fila, QString* error) {
    for (size_t i = 0; i < fila.size(); ++i) {
        if (i > 0) pendiente_ += '\t';
        const Celda& c = fila[i];
        switch (c.tipo) {
            // \N is COPY text format's NULL marker, which is why AgregarTexto escapes every
            // literal backslash.
            case Celda::Tipo::Nulo: pendiente_ += "\\N"; break;
            case Celda::Tipo::Entero: pendiente_ += QByteArray::number(static_cast<qlonglong>(c.entero)); break;
            case Celda::Tipo::Decimal: AgregarDecimal(pendiente_, c.entero, c.decimales); break;
            case Celda::Tipo::Texto: AgregarTexto(pendiente_, c.texto); break;
        }
    }
    pendiente_ += '\n';
    // Because of the short-circuit, Enviar runs only once the buffer holds at least kTamanoEnvio
    // bytes.
    return pendiente_.size() < kTamanoEnvio || Enviar(error);
}

bool DestinoPostgres::Enviar(QString* error) {
    if (pendiente_.isEmpty()) return true;
    // Any result other than 1 from PQputCopyData counts as failure, and the buffer is then left
    // untouched.
    if (PQputCopyData(conexion_, pendiente_.constData(), static_cast<int>(pendiente_.size())) != 1) {
        if (error) *error = tabla_ + QStringLiteral(": ") + QString::fromUtf8(PQerrorMessage(conexion_)).trimmed();
        return false;
    }
    pendiente_.resize(0);  // keeps the buffer for the next chunk
    return true;
}

bool DestinoPostgres::Terminar(QString* error) {
    const bool enviado = Enviar(error);
    // The COPY is ended in every case, so the connection leaves COPY mode;
    // a failed send ends it with an error, which aborts the transaction.
    PQputCopyEnd(conexion_, enviado ? nullptr : "envío interrumpido");
    bool ok = enviado;
    // PQgetResult is drained until it returns null, as libpq requires before the connection takes
    // another command. Only the first error is stored, so a message already set by Enviar is kept.
    while (PGresult* r = PQgetResult(conexion_)) {
        if (PQresultStatus(r) != PGRES_COMMAND_OK) {
            if (ok && error) *error = tabla_ + QStringLiteral(": ") + QString::fromUtf8(PQresultErrorMessage(r)).trimmed();
            ok = false;
        }
        PQclear(r);
    }
    return ok;
}

PGconn* ConectarPostgres(const QString& conninfo, QString* error) {
    PGconn* c = PQconnectdb(conninfo.toUtf8().constData());
    // PQconnectdb returns an object even when it fails, so that object is freed here with
    // PQfinish.
    if (PQstatus(c) != CONNECTION_OK) {
        if (error) *error = QString::fromUtf8(PQerrorMessage(c)).trimmed();
        PQfinish(c);
        return nullptr;
    }
    PQsetClientEncoding(c, "UTF8");
    // Notices (such as "collation already exists") are not for the user.
    PQsetNoticeProcessor(c, [](void*, const char*) {}, nullptr);
    return c;
}

bool EjecutarScriptPostgres(PGconn* conexion, const QString& script, QString* error) {
    PGresult* r = PQexec(conexion, script.toUtf8().constData());
    const ExecStatusType estado = PQresultStatus(r);
    // PQexec reports the status of the script's last statement. An empty script yields
    // PGRES_EMPTY_QUERY and counts as success.
    const bool ok = estado == PGRES_COMMAND_OK || estado == PGRES_TUPLES_OK || estado == PGRES_EMPTY_QUERY;
    if (!ok && error) *error = QString::fromUtf8(PQresultErrorMessage(r)).trimmed();
    PQclear(r);
    return ok;
}

}  // namespace corvan::demo
