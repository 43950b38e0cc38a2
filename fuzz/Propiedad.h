#pragma once
// A property a fuzz target asserts: when it does not hold, the input that
// broke it is printed and the process aborts, so libFuzzer keeps it as a
// crash (and scripts/fuzz fails).

#include <QString>

#include <cstdio>
#include <cstdlib>

#define PROPIEDAD(condicion, ...)                                                         \
    do {                                                                                  \
        if (!(condicion)) {                                                               \
            std::fprintf(stderr, "property broken: %s\n", #condicion);                    \
            std::fprintf(stderr, __VA_ARGS__);                                            \
            std::fprintf(stderr, "\n");                                                   \
            std::abort();                                                                 \
        }                                                                                 \
    } while (0)

inline QString Texto(const uint8_t* datos, size_t largo) {
    return QString::fromUtf8(reinterpret_cast<const char*>(datos), static_cast<qsizetype>(largo));
}

