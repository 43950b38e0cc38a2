#pragma once
// AlmacenDiseno: the design values a host screen keeps for one of its
// controls, by name. The control reads them when the host creates it (a
// missing entry gives the default the control names) and writes them when
// the host saves its design.
//
// Names match without regard to case; Nombres() lists them in the order they
// were first written, which is the order the control writes them in.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QList>

namespace corvan {

class AlmacenDiseno {
public:
    bool Contiene(const QString& nombre) const;
    // The stored value; porDefecto when there is no such entry.
    QVariant Leer(const QString& nombre, const QVariant& porDefecto = QVariant()) const;
    // The stored value as a Boolean; porDefecto when there is no such entry
    // or its value is not a Boolean. Booleans as such, numbers (0 is False,
    // any other is True) and the texts "True"/"False", "Verdadero"/"Falso"
    // and numbers written as text are Booleans.
    bool LeerBooleano(const QString& nombre, bool porDefecto) const;
    // Stores the value, replacing an entry of the same name (which keeps
    // its place and the spelling it was first written with).
    void Escribir(const QString& nombre, const QVariant& valor);
    void Quitar(const QString& nombre);
    void Vaciar() { entradas_.clear(); }

    QStringList Nombres() const;
    int Cantidad() const { return static_cast<int>(entradas_.size()); }

    // A value as a Boolean by the rule of LeerBooleano; *ok is set to false
    // (and the result is false) when the value is not a Boolean.
    static bool ABooleano(const QVariant& valor, bool* ok);

private:
    struct Entrada {
        QString nombre;
        QVariant valor;
    };
    qsizetype Buscar(const QString& nombre) const;

    QList<Entrada> entradas_;
};

}  // namespace corvan
