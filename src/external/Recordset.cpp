/*
 * Implements the recordset's row stores and its cursor. Cargar moves a read's result from Conexion
 * into filas_ (converted rows), crudas_ (raw rows converted when read) or flujo_ (rows fetched
 * from the engine as the cursor moves). Each Campo points back at its recordset and reads the
 * current row through it. Editing copies the current row into edicion_ and marks cambiados_. A
 * move, AddNew or Update hands a pending row to Conexion::EscribirFila. Errors are registered on
 * the connection, which is held weakly and may already be gone.
 */
#include "Recordset.h"

#include "Conexion.h"

namespace corvan {

Valor Campo::Value() const {
    const Recordset& rs = *rs_;
    // A streamed read answers from the engine's current row; when no row stands there, the value
    // is null.
    if (rs.flujo_) return rs.hayFila_ && rs.pos_ >= 0 ? rs.flujo_->Celda(indice_) : Valor();
    // A pending edit or new row is read from edicion_, so assigned values show before Update.
    if (rs.nueva_ || !rs.edicion_.empty()) return rs.edicion_[static_cast<size_t>(indice_)];
    if (rs.Bof() || rs.Eof()) return {};
    if (rs.flujo_) return rs.flujo_->Celda(indice_);
    // Raw rows are converted here, on each read of a field.
    if (rs.crudas_) return rs.crudas_->Celda(static_cast<size_t>(rs.pos_), indice_);
    return rs.filas_[static_cast<size_t>(rs.pos_)][static_cast<size_t>(indice_)];
}

bool Campo::SetValue(const Valor& v) {
    Recordset& rs = *rs_;
    if (!rs.abierto_ || !rs.editable_) return false;
    // The first assignment to an existing row copies the whole row into edicion_ and clears every
    // changed flag; later assignments reuse that copy.
    if (!rs.nueva_ && rs.edicion_.empty()) {
        // At BOF or EOF there is no row to copy, so nothing is edited.
        if (rs.Bof() || rs.Eof()) return false;
        rs.edicion_ = rs.filas_[static_cast<size_t>(rs.pos_)];
        rs.cambiados_.assign(rs.campos_.size(), false);
    }
    rs.edicion_[static_cast<size_t>(indice_)] = v;
    rs.cambiados_[static_cast<size_t>(indice_)] = true;
    return true;
}

void Recordset::Cargar(Resultado&& r, std::weak_ptr<Conexion> conexion, bool editable, QString tabla) {
    // Close first drops the previous fields, rows and any pending edit, so nothing carries over
    // from an earlier read.
    Close();
    abierto_ = true;
    editable_ = editable;
    tabla_ = std::move(tabla);
    conexion_ = std::move(conexion);
    campos_.clear();
    campos_.reserve(static_cast<size_t>(r.columnas.size()));
    for (int i = 0; i < r.columnas.size(); ++i)
        campos_.push_back(std::unique_ptr<Campo>(new Campo(this, i, r.columnas[i])));
    filas_ = std::move(r.filas);
    crudas_ = std::move(r.crudas);
    flujo_ = std::move(r.flujo);
    pos_ = 0;
    // For a streamed read, pos_ 0 with hayFila_ means the engine already stands on the first row.
    // flujoVacio_ records an empty result for Vacio().
    hayFila_ = flujo_ && !flujo_->Vacio();
    flujoVacio_ = flujo_ && !hayFila_;
}

long Recordset::RecordCount() const {
    if (!abierto_) return -1;
    // A streamed read asks the engine to count its rows; otherwise the count is the number of rows
    // held.
    return flujo_ ? flujo_->Contar() : static_cast<long>(Cantidad());
}

void Recordset::Situar() {
    // A false answer is either the normal end of the rows or a failure; Fallo tells the two apart.
    hayFila_ = flujo_->IrA(pos_);
    ErrorMotor e;
    // The failure is registered on the connection only the first time; the read then stays at Eof.
    if (!hayFila_ && !lecturaFallida_ && flujo_->Fallo(&e)) {
        lecturaFallida_ = true;
        if (auto c = conexion_.lock()) c->RegistrarError(e);
    }
}

void Recordset::SoloAvance() {
    if (auto c = conexion_.lock())
        c->RegistrarErrorPropio(QStringLiteral("El conjunto de registros sólo avanza: no puede volver a una fila "
                                               "anterior ni saltar a la última."),
                                3219);
}

void Recordset::Close() {
    abierto_ = false;
    editable_ = false;
    campos_.clear();
    filas_.clear();
    // shrink_to_fit releases the rows' memory as well as emptying the vector.
    filas_.shrink_to_fit();
    crudas_.reset();
    flujo_.reset();
    hayFila_ = false;
    flujoVacio_ = false;
    lecturaFallida_ = false;
    pos_ = 0;
    // Also discards any pending edit without writing it.
    CancelUpdate();
}

void Recordset::MoveNext() {
    if (!abierto_) return;
    if (flujo_) {
        // At Eof a streamed read does not move, so pos_ stops one past the last row reached.
        if (!Eof()) {
            ++pos_;
            Situar();
        }
        return;
    }
    // A pending edit or new row is passed to Update before the cursor moves.
    if (nueva_ || !edicion_.empty()) Update();
    // pos_ stops at Cantidad(), the EOF position; with 3 rows it goes 0, 1, 2, 3 and then stays at
    // 3.
    if (pos_ < static_cast<long>(Cantidad())) ++pos_;
}

void Recordset::MovePrevious() {
    if (!abierto_) return;
    if (flujo_) return SoloAvance();
    if (nueva_ || !edicion_.empty()) Update();
    // pos_ stops at -1, the BOF position.
    if (pos_ >= 0) --pos_;
}

void Recordset::MoveFirst() {
    if (!abierto_) return;
    if (flujo_) {
        // Staying on the first row raises no error; any other position is refused.
        if (pos_ != 0) SoloAvance();
        return;
    }
    if (nueva_ || !edicion_.empty()) Update();
    pos_ = 0;
}

void Recordset::MoveLast() {
    if (!abierto_) return;
    if (flujo_) return SoloAvance();
    if (nueva_ || !edicion_.empty()) Update();
    // An empty result keeps pos_ at 0, where Bof and Eof are both true through Vacio().
    pos_ = Cantidad() == 0 ? 0 : static_cast<long>(Cantidad()) - 1;
}

int Recordset::IndiceDe(const QString& nombre) const {
    // Names are trimmed and compared without regard to case; when two fields share a name, the
    // first one wins.
    const QString buscado = nombre.trimmed();
    for (size_t i = 0; i < campos_.size(); ++i)
        if (campos_[i]->col_.nombre.compare(buscado, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
    return -1;
}

Campo* Recordset::Fields(int indice) {
    // Any index out of range, including the -1 from a failed name lookup, gives nullptr.
    return (indice >= 0 && indice < CantidadCampos()) ? campos_[static_cast<size_t>(indice)].get() : nullptr;
}
const Campo* Recordset::Fields(int indice) const {
    return (indice >= 0 && indice < CantidadCampos()) ? campos_[static_cast<size_t>(indice)].get() : nullptr;
}
Campo* Recordset::Fields(const QString& nombre) { return Fields(IndiceDe(nombre)); }
const Campo* Recordset::Fields(const QString& nombre) const { return Fields(IndiceDe(nombre)); }

Valor Recordset::operator[](const QString& nombre) const {
    const Campo* c = Fields(nombre);
    // An unknown name gives a null Valor, the same as a null field.
    return c ? c->Value() : Valor();
}

Valor Recordset::operator[](int indice) const {
    const Campo* c = Fields(indice);
    return c ? c->Value() : Valor();
}

bool Recordset::AddNew() {
    if (!abierto_ || !editable_) {
        if (auto c = conexion_.lock())
            c->RegistrarErrorPropio(QStringLiteral("El conjunto de registros no admite altas: es de solo lectura."),
                                    3251);
        return false;
    }
    // A pending row is written first; if that write fails, no new row is started.
    if (nueva_ || !edicion_.empty()) {
        if (!Update()) return false;
    }
    nueva_ = true;
    // Every field of the new row starts null and unmarked.
    edicion_.assign(campos_.size(), Valor());
    cambiados_.assign(campos_.size(), false);
    return true;
}

bool Recordset::Update() {
    auto c = conexion_.lock();
    // Without a live connection nothing can be written, and no error can be registered.
    if (!abierto_ || !editable_ || !c) {
        if (c)
            c->RegistrarErrorPropio(QStringLiteral("El conjunto de registros no se puede actualizar."), 3251);
        return false;
    }
    // Having no pending edit counts as success.
    if (!nueva_ && edicion_.empty()) return true;  // nothing pending
    return c->EscribirFila(*this);
}

void Recordset::CancelUpdate() {
    // Only the pending row is dropped; the cursor and the rows held are untouched.
    nueva_ = false;
    edicion_.clear();
    cambiados_.clear();
}

}  // namespace corvan
