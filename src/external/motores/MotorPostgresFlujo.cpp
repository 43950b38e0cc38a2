// PostgreSQL's row-by-row reads: a cursor in a read-only, repeatable-read
// transaction of its own, fetched in blocks, the next block asked for while
// the reader goes through the current one. The row count is asked over the
// same snapshot between blocks; before any other statement the motor reads
// the rest into memory and commits (TerminarFlujo), so a caller's statements
// never run inside this transaction.
#include "CeldasPostgres.h"
#include "MotorPostgres.h"
#include "TiposAdo.h"

#include <libpq-fe.h>

#include <QRegularExpression>
#include <deque>

namespace corvan {

using namespace pg;

namespace {

constexpr int kFilasPorBloque = 2000;
const char* const kDeclarar = "DECLARE corvan_flujo NO SCROLL CURSOR FOR ";
const QByteArray kTraer = "FETCH FORWARD " + QByteArray::number(kFilasPorBloque) + " FROM corvan_flujo";
const char* const kTraerTodo = "FETCH ALL FROM corvan_flujo";

// A single SELECT (or WITH ... SELECT): the only statements a cursor takes.
bool PareceConsulta(const QString& sql) {
    static const QRegularExpression inicio(QStringLiteral("^\\s*(select|with)\\b"),
                                           QRegularExpression::CaseInsensitiveOption);
    return inicio.match(sql).hasMatch();
}

}  // namespace

class MotorPostgres::Flujo final : public FlujoFilas {
public:
    Flujo(MotorPostgres* motor, QByteArray texto, const QList<Valor>& parametros)
        : m_(motor), texto_(std::move(texto)), parametros_(parametros) {}
    ~Flujo() override {
        if (abierto_) Terminar(true);
        for (pg_result* b : bloques_) PQclear(b);
    }
    Flujo(const Flujo&) = delete;
    Flujo& operator=(const Flujo&) = delete;

    // Sends a statement (with the read's parameters when asked) and waits
    // for its result as the motor's own statements do.
    pg_result* Enviar(const QByteArray& sql, bool conParametros) const {
        const ParametrosPg p(conParametros ? parametros_ : QList<Valor>());
        return PQsendQueryParams(m_->conn_, sql.constData(), p.Cantidad(), nullptr, p.Valores(), p.Largos(),
                                 p.Formatos(), 0)
                   ? m_->EsperarResultado()
                   : nullptr;
    }

    // The cursor is declared: reads the first block, so that a statement
    // that fails at once fails when it is opened, as a held read does.
    bool Empezar(std::vector<unsigned int> oids, ErrorMotor* e) {
        oids_ = std::move(oids);
        abierto_ = true;
        m_->flujo_ = this;
        Siguiente();
        if (fallo_) {
            *e = error_;
            return false;
        }
        vacio_ = fin_ = bloques_.empty();
        return true;
    }

    bool Vacio() const override { return vacio_; }

    bool IrA(long fila) override {
        if (fila < actual_) return false;
        while (actual_ < fila && !fin_) {
            ++actual_;
            ++indice_;
            while (!bloques_.empty() && indice_ >= PQntuples(bloques_.front())) {
                PQclear(bloques_.front());
                bloques_.pop_front();
                indice_ = 0;
                if (bloques_.empty() && abierto_) Siguiente();
            }
            fin_ = bloques_.empty();
        }
        actual_ = fila;
        return !fin_;
    }

    Valor Celda(int columna) const override {
        if (fin_ || columna < 0 || columna >= static_cast<int>(oids_.size())) return {};
        return LeerCelda(bloques_.front(), indice_, columna, oids_[static_cast<size_t>(columna)]);
    }

    long Contar() override {
        Recoger();
        if (total_ >= 0) return total_;
        if (fallo_ || !abierto_) return -1;
        // The transaction reads one snapshot, so a second statement counts
        // the same rows; the engine counts the wrapped statement without
        // producing its columns. A savepoint keeps a refused count from
        // spoiling the read's transaction: the count is then unknown.
        ErrorMotor nada;
        if (!m_->Comando("SAVEPOINT corvan_cuenta", &nada)) return -1;
        const long n = ContarFilas(Enviar("SELECT COUNT(*) FROM (" + texto_ + "\n) AS corvan_cuenta", true));
        if (n < 0) m_->Comando("ROLLBACK TO SAVEPOINT corvan_cuenta", &nada);
        if (!m_->Comando("RELEASE SAVEPOINT corvan_cuenta", &nada)) return -1;
        if (n >= 0) total_ = n;
        return n;
    }

    void Retener() override {
        Recoger();
        if (abierto_ && !Interrumpido()) Recibir(Enviar(kTraerTodo, false), true);
    }

    bool Fallo(ErrorMotor* e) const override {
        if (fallo_ && e) *e = error_;
        return fallo_;
    }

private:
    // Brings the next block: the one asked for in advance, or one asked for
    // now; then asks for the one after it, so that the server produces it
    // while the reader goes through this one.
    void Siguiente() {
        if (pendiente_) {
            Recoger();
        } else if (!Interrumpido()) {
            Recibir(Enviar(kTraer, false), false);
        }
        if (abierto_ && !fallo_) {
            pendiente_ = PQsendQueryParams(m_->conn_, kTraer.constData(), 0, nullptr, nullptr, nullptr, nullptr, 0) == 1;
        }
    }

    // Takes in the block asked for in advance, if any. A cancel asked for
    // meanwhile ends the read here, whatever that block brought.
    void Recoger() {
        if (!pendiente_) return;
        pendiente_ = false;
        pg_result* res = m_->EsperarResultado();
        if (Interrumpido()) {
            PQclear(res);
            return;
        }
        Recibir(res, false);
    }

    // True, with the read ended as cancelled, when Interrumpir was called
    // since the read last reached the engine: between blocks the server has
    // nothing to cancel.
    bool Interrumpido() {
        if (!m_->interrumpido_.exchange(false)) return false;
        fallo_ = true;
        error_.nativo = 3617;
        error_.estadoSql = QStringLiteral("57014");
        error_.descripcion = QStringLiteral("La consulta fue cancelada o superó el tiempo de espera del comando.");
        Terminar(false);
        return true;
    }

    // Keeps a fetched block; the cursor's transaction ends when the rows
    // run out or the engine refuses.
    void Recibir(pg_result* res, bool todo) {
        if (PQresultStatus(res) != PGRES_TUPLES_OK) {
            fallo_ = true;
            m_->LlenarError(res, &error_);
            PQclear(res);
            Terminar(false);
            return;
        }
        const int n = PQntuples(res);
        leidas_ += n;
        if (n > 0)
            bloques_.push_back(res);
        else
            PQclear(res);
        if (todo || n < kFilasPorBloque) {
            total_ = leidas_;
            Terminar(true);
        }
    }

    // Ends the cursor's transaction; the motor is not used after this.
    void Terminar(bool ok) {
        abierto_ = false;
        if (pendiente_) {
            pendiente_ = false;
            PQclear(m_->EsperarResultado());
        }
        if (m_->flujo_ == this) m_->flujo_ = nullptr;
        if (PQstatus(m_->conn_) == CONNECTION_OK) {
            ErrorMotor nada;
            if (!m_->Comando(ok ? "COMMIT" : "ROLLBACK", &nada) && ok) m_->Comando("ROLLBACK", &nada);
        }
        m_ = nullptr;
    }

    // The single value of a COUNT; -1 when the statement was refused.
    static long ContarFilas(pg_result* res) {
        long n = -1;
        if (PQresultStatus(res) == PGRES_TUPLES_OK && PQntuples(res) == 1) n = QByteArray(PQgetvalue(res, 0, 0)).toLong();
        PQclear(res);
        return n;
    }

    MotorPostgres* m_;
    QByteArray texto_;
    QList<Valor> parametros_;
    std::vector<unsigned int> oids_;
    std::deque<pg_result*> bloques_;  // fetched rows not yet passed; the reader is on the first's indice_
    int indice_ = 0;
    long actual_ = 0;   // the row the reader stands on
    long leidas_ = 0;   // rows fetched so far
    long total_ = -1;   // rows of the whole result, once known
    bool abierto_ = false;
    bool pendiente_ = false;  // the next block is asked for and not yet taken in
    bool fin_ = false;
    bool vacio_ = false;
    bool fallo_ = false;
    ErrorMotor error_;
};

bool MotorPostgres::AbrirFlujo(const QString& sql, const QList<Valor>& parametros, Resultado* r, ErrorMotor* e,
                               const QString& textoOriginal, bool* ok) {
    if (!PareceConsulta(sql) || flujo_ || EnTransaccion()) return false;
    // Every row will be read: the plan is chosen for the whole result, not
    // for the first rows as the engine does for cursors by default.
    ErrorMotor nada;
    if (!Comando("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY; SET LOCAL cursor_tuple_fraction = 1", &nada)) {
        if (PQtransactionStatus(conn_) != PQTRANS_IDLE) Comando("ROLLBACK", &nada);
        return false;
    }
    const QByteArray texto = sql.toUtf8();
    auto flujo = std::make_shared<Flujo>(this, texto, parametros);
    // Whatever the cursor cannot take (another kind of statement, a batch, a
    // lock the read would write) is left to the usual run, which reports it.
    const auto desistir = [&] {
        Comando("ROLLBACK", &nada);
        return false;
    };
    pg_result* res = flujo->Enviar(kDeclarar + texto, true);
    const bool declarado = PQresultStatus(res) == PGRES_COMMAND_OK;
    PQclear(res);
    if (!declarado) return desistir();
    res = PQdescribePortal(conn_, "corvan_flujo");
    if (PQresultStatus(res) != PGRES_COMMAND_OK) {
        PQclear(res);
        return desistir();
    }
    QList<ColumnaResultado> columnas;
    std::vector<unsigned int> oids;
    LeerColumnas(res, textoOriginal, &columnas, &oids);
    PQclear(res);
    // A character column without a declared length reports its longest
    // value as its size, which only the whole result knows: held.
    for (int i = 0; i < columnas.size(); ++i)
        if (TamanoSegunValores(oids[static_cast<size_t>(i)], columnas[i].tamanoDefinido))
            return desistir();
    if (!flujo->Empezar(std::move(oids), e)) {
        *ok = false;
        return true;
    }
    r->devuelveFilas = true;
    r->columnas = columnas;
    r->filas.clear();
    r->flujo = std::move(flujo);
    *ok = true;
    return true;
}

void MotorPostgres::TerminarFlujo() {
    if (flujo_) flujo_->Retener();
}

}  // namespace corvan
