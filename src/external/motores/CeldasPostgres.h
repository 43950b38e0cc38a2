#pragma once
// What the PostgreSQL engine and its row-by-row reads share: the type of a
// column from its type OID, one cell converted from libpq's text form, and
// a statement's parameters in the form libpq sends them.

#include "TiposAdo.h"
#include "Valor.h"

#include <QByteArray>
#include <QList>
#include <vector>

struct pg_result;

namespace corvan::pg {

// Type OIDs of the built-in types we read.
enum : unsigned int {
    kBool = 16, kBytea = 17, kName = 19, kInt8 = 20, kInt2 = 21, kInt4 = 23, kText = 25, kOid = 26,
    kFloat4 = 700, kFloat8 = 701, kUnknown = 705, kMoney = 790, kBpchar = 1042, kVarchar = 1043,
    kDate = 1082, kTime = 1083, kTimestamp = 1114, kTimestamptz = 1184, kNumeric = 1700
};

// The ADO type and defined size a column of type `oid` (modifier `fmod`)
// reports.
void TipoDeOid(unsigned int oid, int fmod, int* tipo, int* tamano);

// True when a column of type `oid` has no declared length (`tamano` as
// TipoDeOid gives it): its size is then that of its longest value, which
// only the whole result knows.
inline bool TamanoSegunValores(unsigned int oid, int tamano) {
    return (oid == kVarchar || oid == kUnknown) && tamano == ado::kTamanoLargo;
}

// The value of one cell of a result, of its column's kind.
Valor LeerCelda(const pg_result* res, int fila, int col, unsigned int oid);

// A statement's parameters as texts (binary for bytes), NULL as a null
// pointer. The pointers stay valid while the object lives.
class ParametrosPg {
public:
    explicit ParametrosPg(const QList<Valor>& parametros);
    ParametrosPg(const ParametrosPg&) = delete;
    ParametrosPg& operator=(const ParametrosPg&) = delete;

    int Cantidad() const { return static_cast<int>(valores_.size()); }
    const char* const* Valores() const { return valores_.data(); }
    const int* Largos() const { return largos_.data(); }
    const int* Formatos() const { return formatos_.data(); }

private:
    std::vector<QByteArray> datos_;
    std::vector<const char*> valores_;
    std::vector<int> largos_;
    std::vector<int> formatos_;
};

}  // namespace corvan::pg
