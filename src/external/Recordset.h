#pragma once
// Recordset: the rows a read returned, held whole in memory (so it always
// knows RecordCount), walked with MoveNext until Eof(). A read-only one holds
// them as the engine gave them and converts a value when it is read. Fields are found by
// position or by name without regard to case.
//
// A forward-only read-only one whose CursorLocation is set to adUseServer
// before it is opened reads its rows from the engine as it moves instead
// (when the engine can hand that statement over so): only the current row
// is in memory. It moves forward only; RecordCount is still known (the
// engine counts the rows). Anything else run on the connection meanwhile
// first reads the rows not yet reached into memory, so the rows seen are
// the same. A row the engine fails to give ends the rows early: Eof()
// becomes true, LecturaFallida() says so and the connection's errors hold
// the engine's refusal.
//
// An editable read (cursor 2, lock 3) of a single table can add a row
// (AddNew, assign fields, Update) or change the current one (assign fields,
// Update). Update writes through the connection that opened the recordset,
// with the values bound as parameters, and reads the stored row back (so an
// identity column gets its value).

#include "Errores.h"
#include "Motor.h"
#include "Valor.h"

#include <QString>
#include <memory>
#include <vector>

namespace corvan {

class Conexion;
class Recordset;

class Campo {
public:
    QString Name() const { return col_.nombre; }
    int Type() const { return col_.tipoAdo; }
    int DefinedSize() const { return col_.tamanoDefinido; }
    // Position in the row (0-based): the fast way to read it with operator[].
    int Indice() const { return indice_; }
    // The value in the current row; null when there is no current row.
    Valor Value() const;
    // Sets the value in the current (or new) row of an editable recordset;
    // false when the recordset cannot be edited or has no current row.
    bool SetValue(const Valor& v);

private:
    friend class Recordset;
    friend class Conexion;
    Campo(Recordset* rs, int indice, ColumnaResultado col) : rs_(rs), indice_(indice), col_(std::move(col)) {}
    Recordset* rs_;
    int indice_;
    ColumnaResultado col_;
};

class Recordset {
public:
    Recordset() = default;
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;
    ~Recordset() = default;

    bool Abierto() const { return abierto_; }
    // 1 open, 0 closed, as the old State property.
    int State() const { return abierto_ ? 1 : 0; }

    bool Bof() const { return !abierto_ || Vacio() || pos_ < 0; }
    bool Eof() const {
        if (!abierto_ || Vacio()) return true;
        return flujo_ ? pos_ >= 0 && !hayFila_ : pos_ >= static_cast<long>(Cantidad());
    }
    void MoveNext();
    void MovePrevious();
    void MoveFirst();
    void MoveLast();
    // Number of rows; -1 when closed (or when the engine could not count a
    // read it hands over row by row).
    long RecordCount() const;
    // 1-based position of the current row; -1 at BOF/EOF or when empty
    // (the old adPosUnknown... values are all "no row").
    long AbsolutePosition() const { return (Bof() || Eof()) ? -1 : pos_ + 1; }

    int CantidadCampos() const { return static_cast<int>(campos_.size()); }
    // nullptr when out of range / not found.
    Campo* Fields(int indice);
    const Campo* Fields(int indice) const;
    Campo* Fields(const QString& nombre);
    const Campo* Fields(const QString& nombre) const;
    // Value of the named field in the current row; null when absent.
    Valor operator[](const QString& nombre) const;
    Valor operator[](int indice) const;

    // ado::adUseClient (the default) or ado::adUseServer; takes effect
    // when the recordset is next opened.
    int CursorLocation() const { return ubicacionCursor_; }
    void SetCursorLocation(int ubicacion) { ubicacionCursor_ = ubicacion; }
    // True while the rows come from the engine as the recordset moves.
    bool EnFlujo() const { return flujo_ != nullptr; }
    // True when the engine failed to give a row of a read handed over row by
    // row: the rows ended there, short of the result's end.
    bool LecturaFallida() const { return lecturaFallida_; }

    bool Editable() const { return editable_; }
    // Starts a new row; its fields are null until assigned. False when the
    // recordset is not editable.
    bool AddNew();
    // Writes the new or changed row. False (with the connection's error
    // collection filled) when the write fails; the row stays pending.
    bool Update();
    void CancelUpdate();
    bool EditandoNueva() const { return nueva_; }

    void Close();

private:
    friend class Campo;
    friend class Conexion;

    // Filled by Conexion when a read completes.
    void Cargar(Resultado&& r, std::weak_ptr<Conexion> conexion, bool editable, QString tabla);
    int IndiceDe(const QString& nombre) const;
    size_t Cantidad() const { return crudas_ ? crudas_->Cantidad() : filas_.size(); }
    bool Vacio() const { return flujo_ ? flujoVacio_ : Cantidad() == 0; }
    // A read handed over row by row: brings the engine to pos_.
    void Situar();
    // Refuses a move a read handed over row by row cannot make.
    void SoloAvance();

    bool abierto_ = false;
    bool editable_ = false;
    QString tabla_;
    std::weak_ptr<Conexion> conexion_;
    std::vector<std::unique_ptr<Campo>> campos_;
    std::vector<FilaResultado> filas_;
    // A read-only result's rows as the engine gave them (then filas_ is
    // empty): each value is converted when it is read.
    std::shared_ptr<const FilasCrudas> crudas_;
    // A read handed over row by row (then filas_ and crudas_ are empty).
    std::shared_ptr<FlujoFilas> flujo_;
    bool hayFila_ = false;  // the engine stands on pos_
    bool flujoVacio_ = false;
    bool lecturaFallida_ = false;
    int ubicacionCursor_ = 3;  // ado::adUseClient
    long pos_ = 0;
    // Pending edit of the current row (or of a new row).
    bool nueva_ = false;
    FilaResultado edicion_;
    std::vector<bool> cambiados_;
};

}  // namespace corvan
