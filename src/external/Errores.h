#pragma once
// The error collection of a connection: the errors the last statement left,
// each with the engine's native number (mapped to the numbers the program
// tests) and a description. The collection is kept until the next statement
// runs or someone calls Clear().

#include <QList>
#include <QString>

namespace corvan {

struct ErrorAdo {
    int Number = 0;        // error code of the operation (negative for engine errors)
    int NativeError = 0;   // see ErrorMotor::nativo
    QString Description;
    QString Source;        // "DataAccess" or the engine's name
    QString SQLState;
};

class Errores {
public:
    int Count() const { return lista_.size(); }
    // 0-based, as the program walks it; an out-of-range index gives an
    // empty error.
    ErrorAdo Item(int i) const { return (i >= 0 && i < lista_.size()) ? lista_[i] : ErrorAdo(); }
    void Clear() { lista_.clear(); }
    void Agregar(const ErrorAdo& e) { lista_.append(e); }

private:
    QList<ErrorAdo> lista_;
};

}  // namespace corvan
