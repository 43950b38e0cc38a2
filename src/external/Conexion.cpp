/*
 * Runs statements for one database through an owned Motor. Batches are split and translated to the
 * engine's dialect, then executed one by one. Reads are loaded into a Recordset, and a Recordset's
 * pending edits are written back as a parameterized INSERT or UPDATE with RETURNING. A counter
 * implements old-style nested transactions and is resynced with the engine before each use. Engine
 * failures become entries of the Errors collection rather than exceptions. Reads handed over row
 * by row are tracked weakly and pulled fully into memory before any other statement or transaction
 * step runs on the connection.
 */
#include "Conexion.h"

#include "Recordset.h"
#include "TiposAdo.h"

namespace corvan {

namespace {

// The value an editable read writes into a column of the given type: texts in
// the operator's short date form become dates, amount texts become amounts.
// Returns false when the text cannot be such a value.
bool ConvertirParaColumna(const Valor& v, int tipoAdo, Valor* salida, QString* motivo) {
    *salida = v;
    // Only text needs converting. Numbers, dates and nulls already carry their type and pass
    // through unchanged.
    if (v.tipo() != Valor::Tipo::Texto) return true;
    const QString texto = v.ComoTexto();
    if (ado::EsTipoFecha(tipoAdo)) {
        // A blank text in a date column is stored as a null, not reported as an error.
        if (texto.trimmed().isEmpty()) {
            *salida = Valor();
            return true;
        }
        // Parsing follows Valor's own text-to-date rule. An unreadable text yields the reason that
        // EscribirFila records with native code 241.
        const QDateTime d = v.ComoFechaHora();
        if (!d.isValid()) {
            *motivo = QStringLiteral("Error de conversión de la cadena de caracteres '%1' a fecha y hora.").arg(texto);
            return false;
        }
        *salida = Valor(d);
        return true;
    }
    switch (tipoAdo) {
        case ado::adNumeric:
        case ado::adCurrency:
        case ado::adSingle:
        case ado::adDouble:
        case ado::adSmallInt:
        case ado::adInteger:
        case ado::adBigInt: {
            if (texto.trimmed().isEmpty()) {
                *salida = Valor();
                return true;
            }
            const auto i = Importe::DesdeTexto(texto);
            if (!i) {
                *motivo = QStringLiteral("Error al convertir el valor '%1' a un número.").arg(texto);
                return false;
            }
            // Integer columns get the amount rounded to zero decimals, then its integer part as a
            // 64-bit value; 12.6 stored as adInteger becomes 13. Numeric, currency and floating
            // columns keep the full amount.
            if (tipoAdo == ado::adSmallInt || tipoAdo == ado::adInteger || tipoAdo == ado::adBigInt)
                *salida = Valor(static_cast<qint64>(i->Redondeado(0).ParteEntera()));
            else
                *salida = Valor(*i);
            return true;
        }
        // Booleans take whatever ComoBooleano makes of the text, so this branch never fails.
        case ado::adBoolean:
            *salida = Valor(v.ComoBooleano());
            return true;
        // Every other column type receives the text as it is.
        default:
            return true;
    }
}

}  // namespace

Conexion::Conexion(std::unique_ptr<Motor> motor) : motor_(std::move(motor)) {}

// Closing in the destructor also drains any live row streams before the engine closes.
Conexion::~Conexion() { Close(); }

// Each stream still alive is read to the end and frees its statement; expired ones are skipped.
// The list is emptied either way, so a stream is retained at most once.
void Conexion::RetenerFlujos() {
    for (const auto& f : flujos_)
        if (auto flujo = f.lock()) flujo->Retener();
    flujos_.clear();
}

bool Conexion::Abierta() const { return motor_ && motor_->Abierto(); }

// Streams are retained first so their statements are released before the engine closes. The
// nesting count is then reset with no separate rollback call.
void Conexion::Close() {
    RetenerFlujos();
    if (motor_ && motor_->Abierto()) motor_->Cerrar();
    nivelTransaccion_ = 0;
}

bool Conexion::SetDefaultDatabase(const QString& base) {
    // The first database set becomes the one the connection is tied to. Later calls succeed only
    // for that same name, ignoring case and surrounding spaces: after "CORVAN", " corvan " is
    // accepted and becomes the current name "corvan".
    if (base.trimmed().compare(baseAbierta_, Qt::CaseInsensitive) == 0 || baseAbierta_.isEmpty()) {
        baseActual_ = base.trimmed();
        if (baseAbierta_.isEmpty()) baseAbierta_ = baseActual_;
        return true;
    }
    // The refusal goes to Errors with native code 911 and leaves both names unchanged.
    RegistrarErrorPropio(
        QStringLiteral("No se puede cambiar a la base de datos '%1' en esta conexión (abierta en '%2').")
            .arg(base, baseAbierta_),
        911);
    return false;
}

void Conexion::SetCommandTimeout(int segundos) {
    // Negative values clamp to 0. The engine is told only while it is open, which is why
    // DataAccess re-applies the stored value right after opening.
    tiempoComando_ = segundos < 0 ? 0 : segundos;
    if (Abierta()) motor_->FijarTiempoComando(tiempoComando_);
}

void Conexion::RegistrarError(const ErrorMotor& e) {
    ErrorAdo a;
    a.Number = -2147217900;  // the generic "command failed" code
    a.NativeError = e.nativo;
    a.Description = e.descripcion;
    // Source names the engine's provider when there is an engine, and the generic data-layer name
    // otherwise.
    a.Source = motor_ ? motor_->NombreProveedor() : QStringLiteral("DataAccess");
    a.SQLState = e.estadoSql;
    errores_.Agregar(a);
}

// Errors this layer raises itself carry no SQL state and always name DataAccess as their source.
void Conexion::RegistrarErrorPropio(const QString& descripcion, int nativo) {
    ErrorAdo a;
    a.Number = -2147217900;
    a.NativeError = nativo;
    a.Description = descripcion;
    a.Source = QStringLiteral("DataAccess");
    errores_.Agregar(a);
}

bool Conexion::BeginTrans(bool inmediata) {
    Q_UNUSED(inmediata);  // SQLite always takes the write lock at BEGIN
    // Pending streams are drained first, so no row-by-row read is still open when the transaction
    // starts.
    RetenerFlujos();
    if (!Abierta()) {
        RegistrarErrorPropio(QStringLiteral("La conexión está cerrada."));
        return false;
    }
    // If the engine is no longer in a transaction while the count says it is, the stale count is
    // dropped so that this begin really opens one.
    if (nivelTransaccion_ > 0 && !motor_->EnTransaccion()) nivelTransaccion_ = 0;
    // Only the outermost begin reaches the engine; inner ones only raise the count. Calling begin
    // twice gives level 2 with a single engine transaction.
    if (nivelTransaccion_ == 0) {
        ErrorMotor e;
        if (!motor_->IniciarTransaccion(&e)) {
            RegistrarError(e);
            return false;
        }
    }
    ++nivelTransaccion_;
    return true;
}

bool Conexion::CommitTrans() {
    RetenerFlujos();
    // This is the same resync as in BeginTrans. A commit after the engine has left its transaction
    // therefore reports the unmatched-commit error 3902.
    if (nivelTransaccion_ > 0 && !motor_->EnTransaccion()) nivelTransaccion_ = 0;
    if (nivelTransaccion_ == 0) {
        RegistrarErrorPropio(
            QStringLiteral("La solicitud COMMIT TRANSACTION no tiene la correspondiente BEGIN TRANSACTION."), 3902);
        return false;
    }
    // Only the commit that takes the level from 1 to 0 reaches the engine. At level 3, a commit
    // just lowers it to 2 and returns true.
    if (nivelTransaccion_ == 1) {
        ErrorMotor e;
        const bool ok = motor_->ConfirmarTransaccion(&e);
        // A refused commit (a constraint checked at commit) may leave the
        // engine inside the transaction: keep counting it, so that the
        // caller's ROLLBACK reaches the engine and releases its locks.
        nivelTransaccion_ = (!ok && motor_->EnTransaccion()) ? 1 : 0;
        if (!ok) {
            RegistrarError(e);
            return false;
        }
        return true;
    }
    --nivelTransaccion_;
    return true;
}

bool Conexion::RollbackTrans() {
    RetenerFlujos();
    if (nivelTransaccion_ > 0 && !motor_->EnTransaccion()) nivelTransaccion_ = 0;
    // The engine may hold a transaction the count does not know of (one it
    // opened itself); a rollback always releases it.
    if (nivelTransaccion_ == 0 && Abierta() && motor_->EnTransaccion()) nivelTransaccion_ = 1;
    if (nivelTransaccion_ == 0) {
        RegistrarErrorPropio(
            QStringLiteral("La solicitud ROLLBACK TRANSACTION no tiene la correspondiente BEGIN TRANSACTION."), 3903);
        return false;
    }
    // A rollback drops the whole nesting at once: from level 3, one rollback leaves level 0 after
    // a single engine rollback, and a later CommitTrans reports 3902. The count is zeroed before
    // the engine call, so it stays 0 even if the engine refuses.
    nivelTransaccion_ = 0;
    ErrorMotor e;
    if (!motor_->DeshacerTransaccion(&e)) {
        RegistrarError(e);
        return false;
    }
    return true;
}

// Runs one translated piece. The statement counter counts every piece, including empty ones and
// transaction commands. Those commands go to this class's own counting methods instead of straight
// to the engine.
bool Conexion::EjecutarUna(const dialecto::SentenciaTraducida& s, const QString& original, Resultado* r) {
    RetenerFlujos();
    ErrorMotor e;
    bool ok = true;
    ++sentencias_;
    switch (s.tipo) {
        case dialecto::TipoSentencia::Vacia: return true;
        // A BEGIN inside a batch always asks for the immediate lock.
        case dialecto::TipoSentencia::IniciarTransaccion: return BeginTrans(true);
        case dialecto::TipoSentencia::ConfirmarTransaccion: return CommitTrans();
        case dialecto::TipoSentencia::DeshacerTransaccion: return RollbackTrans();
        case dialecto::TipoSentencia::Procedimiento:
            ok = motor_->EjecutarProcedimiento(s.procedimiento, s.argumentos, r, &e);
            break;
        case dialecto::TipoSentencia::Sql: ok = motor_->Ejecutar(s.texto, {}, r, &e, original); break;
    }
    if (!ok) RegistrarError(e);
    return ok;
}

bool Conexion::Ejecutar(const QString& lote, qint64* filasAfectadas) {
    // Errors are cleared on each call, so Errors() describes only this batch. *filasAfectadas
    // starts at -1 and stays there for an empty batch.
    errores_.Clear();
    if (filasAfectadas) *filasAfectadas = -1;
    if (!Abierta()) {
        RegistrarErrorPropio(QStringLiteral("La conexión está cerrada."));
        return false;
    }
    for (const QString& pieza : dialecto::DividirLote(lote)) {
        const auto s = dialecto::Traducir(pieza, motor_->Dialecto());
        Resultado r;
        // Execution stops at the first failure. Statements before it stay done, and nothing is
        // rolled back here.
        if (!EjecutarUna(s, pieza, &r)) return false;
        // Each piece overwrites the count, so only the last statement's figure survives.
        if (filasAfectadas) *filasAfectadas = r.filasAfectadas;
    }
    return true;
}

bool Conexion::ActualizarPorClave(const QString& tabla, const QString& columna, const QString& columnaClave,
                                  const std::vector<ValorPorClave>& filas, qint64* escritas) {
    errores_.Clear();
    *escritas = 0;
    if (!Abierta()) {
        RegistrarErrorPropio(QStringLiteral("La conexión está cerrada."));
        return false;
    }
    RetenerFlujos();
    // The whole set of pairs counts as one statement in SentenciasEjecutadas, however many rows it
    // writes.
    ++sentencias_;
    ErrorMotor e;
    if (!motor_->ActualizarPorClave(tabla, columna, columnaClave, filas, escritas, &e)) {
        RegistrarError(e);
        return false;
    }
    return true;
}

bool Conexion::Abrir(const QString& lote, Recordset& rs, int tipoCursor, int tipoBloqueo) {
    // rs is closed even when the connection turns out to be closed, so a failed call never leaves
    // an old result in it.
    rs.Close();
    errores_.Clear();
    if (!Abierta()) {
        RegistrarErrorPropio(QStringLiteral("La conexión está cerrada."));
        return false;
    }
    bool cargado = false;
    // Editing needs a dynamic or keyset cursor together with a lock other than read-only. A keyset
    // cursor with adLockReadOnly still only reads.
    const bool pideEdicion = (tipoCursor == ado::adOpenDynamic || tipoCursor == ado::adOpenKeyset) &&
                             tipoBloqueo != ado::adLockReadOnly;
    const QStringList piezas = dialecto::DividirLote(lote);
    // A single read the caller walks once, forward, may come row by row.
    const bool enFlujo = !pideEdicion && tipoCursor == ado::adOpenForwardOnly &&
                         rs.CursorLocation() == ado::adUseServer && piezas.size() == 1;
    for (const QString& pieza : piezas) {
        const auto s = dialecto::Traducir(pieza, motor_->Dialecto());
        Resultado r;
        // Rows that will only be read stay as the engine gave them.
        r.sinConvertir = !pideEdicion;
        r.enFlujo = enFlujo;
        if (!EjecutarUna(s, pieza, &r)) return false;
        // Only the first piece that returns rows is loaded. Later pieces still run, but their rows
        // are dropped.
        if (!cargado && r.devuelveFilas) {
            QString tabla;
            // A result is editable only if every column names the same source table. A single
            // computed column (no source table), or columns from two tables, make the whole result
            // read-only.
            bool unaTabla = pideEdicion && !r.columnas.isEmpty();
            for (const auto& c : r.columnas) {
                if (c.tablaOrigen.isEmpty() || (!tabla.isEmpty() && c.tablaOrigen != tabla)) {
                    unaTabla = false;
                    break;
                }
                tabla = c.tablaOrigen;
            }
            // The stream is remembered only weakly, so a stream the Recordset has already dropped
            // is simply skipped by RetenerFlujos.
            if (r.flujo) flujos_.push_back(r.flujo);
            // weak_from_this only yields a usable pointer when this Conexion is owned by a
            // shared_ptr, as DataAccess creates it. The Recordset then refers back for updates
            // without keeping the connection alive.
            rs.Cargar(std::move(r), weak_from_this(), unaTabla, unaTabla ? tabla : QString());
            cargado = true;
        }
    }
    return true;
}

void Conexion::Cancel() {
    // Cancel only forwards to the engine's interrupt; no state of this class changes.
    if (motor_) motor_->Interrumpir();
}

bool Conexion::EscribirFila(Recordset& rs) {
    RetenerFlujos();
    errores_.Clear();
    if (!Abierta()) {
        RegistrarErrorPropio(QStringLiteral("La conexión está cerrada."));
        return false;
    }
    Motor& m = *motor_;
    QList<Valor> parametros;
    QStringList asignaciones;
    QStringList columnas;
    QStringList marcadores;
    // Only changed fields enter the statement. Markers are numbered by the parameter count right
    // after each append, so marker n always matches parametros[n-1].
    for (size_t i = 0; i < rs.campos_.size(); ++i) {
        if (!rs.cambiados_[i]) continue;
        const ColumnaResultado& col = rs.campos_[i]->col_;
        Valor convertido;
        QString motivo;
        if (!ConvertirParaColumna(rs.edicion_[i], col.tipoAdo, &convertido, &motivo)) {
            // A bad date gives native 241 and a bad number gives 245; in both cases nothing is
            // sent to the engine.
            RegistrarErrorPropio(motivo, ado::EsTipoFecha(col.tipoAdo) ? 241 : 245);
            return false;
        }
        parametros.append(convertido);
        const QString nombre = m.CitarIdentificador(col.columnaOrigen);
        const QString marca = m.Marcador(parametros.size());
        columnas << nombre;
        marcadores << marca;
        asignaciones << nombre + QStringLiteral(" = ") + marca;
    }
    const QString tabla = m.CitarIdentificador(rs.tabla_);
    QString sql;
    // A new row with no changed fields becomes INSERT ... DEFAULT VALUES. RETURNING * brings back
    // the stored row, including defaults and generated keys.
    if (rs.nueva_) {
        sql = columnas.isEmpty()
                  ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES RETURNING *").arg(tabla)
                  : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) RETURNING *")
                        .arg(tabla, columnas.join(QStringLiteral(", ")), marcadores.join(QStringLiteral(", ")));
    } else {
        // An edited existing row with nothing changed needs no statement, so the edit is just
        // dropped.
        if (asignaciones.isEmpty()) {
            rs.CancelUpdate();
            return true;
        }
        // Each primary-key column is matched by name against the result's source columns. Its
        // value comes from the row as read, not from the edit buffer, so the WHERE still finds the
        // row when the key itself was edited.
        const QStringList clave = m.ClavePrimaria(rs.tabla_);
        QStringList condiciones;
        for (const QString& k : clave) {
            int indice = -1;
            for (size_t i = 0; i < rs.campos_.size(); ++i)
                if (rs.campos_[i]->col_.columnaOrigen.compare(k, Qt::CaseInsensitive) == 0) indice = static_cast<int>(i);
            // If any key column is missing from the result, the whole key is unusable: the
            // conditions are cleared and error 3251 is raised. A table whose key list is empty
            // ends the same way.
            if (indice < 0) {
                condiciones.clear();
                break;
            }
            parametros.append(rs.filas_[static_cast<size_t>(rs.pos_)][static_cast<size_t>(indice)]);
            condiciones << m.CitarIdentificador(k) + QStringLiteral(" = ") + m.Marcador(parametros.size());
        }
        if (condiciones.isEmpty()) {
            RegistrarErrorPropio(
                QStringLiteral("No se puede actualizar la fila: la consulta no incluye la clave primaria de %1.")
                    .arg(rs.tabla_),
                3251);
            return false;
        }
        // With field a changed and key id, the parameters are [new a, old id], and the SQL is
        // UPDATE t SET a = m1 WHERE id = m2. Here m1 and m2 are the engine's markers for 1 and 2.
        sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3 RETURNING *")
                  .arg(tabla, asignaciones.join(QStringLiteral(", ")), condiciones.join(QStringLiteral(" AND ")));
    }
    Resultado r;
    ErrorMotor e;
    ++sentencias_;
    if (!m.Ejecutar(sql, parametros, &r, &e)) {
        RegistrarError(e);
        return false;
    }
    // The stored row, as the engine has it now (identity values, defaults).
    FilaResultado fila = rs.nueva_ ? FilaResultado(rs.campos_.size()) : rs.filas_[static_cast<size_t>(rs.pos_)];
    if (!r.filas.empty()) {
        for (int j = 0; j < r.columnas.size(); ++j) {
            for (size_t i = 0; i < rs.campos_.size(); ++i) {
                // Every field reading the same source column receives the returned value, so a
                // column selected twice is refreshed in both places.
                if (rs.campos_[i]->col_.columnaOrigen.compare(r.columnas[j].nombre, Qt::CaseInsensitive) == 0)
                    fila[i] = r.filas.front()[static_cast<size_t>(j)];
            }
        }
    } else if (!rs.nueva_) {
        RegistrarErrorPropio(QStringLiteral("La fila a actualizar ya no existe o fue cambiada por otro usuario."),
                             3197);
        return false;
    }
    if (rs.nueva_) {
        rs.filas_.push_back(std::move(fila));
        // The cursor moves to the new row, which is the last one in filas_.
        rs.pos_ = static_cast<long>(rs.filas_.size()) - 1;
    } else {
        rs.filas_[static_cast<size_t>(rs.pos_)] = std::move(fila);
    }
    // The edit ends only after the stored values are in place in filas_.
    rs.CancelUpdate();
    return true;
}

}  // namespace corvan
