#pragma once
// Azar: the demo generator's own pseudo-random sequence (splitmix64). The
// standard library's engines are exact too, but its distributions may give
// other numbers on another library version; every draw here is plain integer
// arithmetic, so a seed gives the same data on every build.

#include <cstdint>

namespace corvan::demo {

class Azar {
public:
    explicit Azar(uint64_t semilla) : estado_(semilla) {}

    uint64_t Siguiente() {
        uint64_t z = (estado_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }

    // A whole number in [0, n); n > 0.
    int64_t Menor(int64_t n) {
        return static_cast<int64_t>((static_cast<unsigned __int128>(Siguiente()) * static_cast<uint64_t>(n)) >> 64);
    }

    // A whole number in [desde, hasta], both included.
    int64_t Entre(int64_t desde, int64_t hasta) { return desde + Menor(hasta - desde + 1); }

    // True with the probability porcentaje / 100.
    bool Porcentaje(int porcentaje) { return Menor(100) < porcentaje; }

private:
    uint64_t estado_;
};

}  // namespace corvan::demo
