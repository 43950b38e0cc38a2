#pragma once
// Helpers shared by the steps that look for table names.

#include "Token.h"

#include <initializer_list>

namespace corvan::dialecto {

// A plain word equal to one of `palabras` ignoring case.
bool EsUnaDe(const Token& t, std::initializer_list<QLatin1StringView> palabras);

// A word or identifier that can name a table or alias: any quoted or
// bracketed name, or a plain word that is not a clause keyword (FROM, WHERE,
// ON, JOIN, SELECT, VALUES, AND, ...).
bool EsNombreDeTabla(const Token& t);

// For a dotted name a.b.c: the index of its first part, given the index of
// its last part, and the index of its last part, given the first.
int InicioDeNombre(const Tokens& t, int ultimo);
int FinDeNombre(const Tokens& t, int primero);

}  // namespace corvan::dialecto
