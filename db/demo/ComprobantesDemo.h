#pragma once
// The demo vouchers, made a month at a time so that memory stays flat at any
// scale: a month's vouchers and task lines are complete (commissions and
// settlement numbers included) when Siguiente hands them over, and the next
// month reuses the same storage.
//
// Every value comes from one Azar sequence seeded with the scale, drawn in a
// fixed order: first the day of every voucher of the year, then each voucher
// in date order, then the dates of the recorded settlements. The same scale
// therefore gives the same rows, however the caller writes them.

#include "Azar.h"
#include "DatosDemo.h"

#include <QDate>
#include <cstdint>
#include <vector>

namespace corvan::demo {

struct MesDemo {
    int mes = 0;                                // 1..12
    std::vector<ComprobanteDemo> comprobantes;  // in date order
    std::vector<LineaDemo> lineas;              // in voucher order
};

// Picks an index with probability proportional to its weight, with one draw.
class Ponderado {
public:
    Ponderado() = default;
    explicit Ponderado(const std::vector<int>& pesos);
    int Elegir(Azar& azar) const;

private:
    std::vector<int64_t> acumulados_;  // running totals of the weights
};

class ComprobantesDemo {
public:
    // 1,000 vouchers per unit of scale over the demo year, issued by the units
    // of `fijas` with its task kinds; `fijas` must outlive this object.
    ComprobantesDemo(const DatosDemo& fijas, int escala);

    // Fills *mes with the next month's vouchers (its vectors are cleared
    // first, their storage kept). False when the twelve months are done.
    bool Siguiente(MesDemo* mes);

    // The settlements recorded before the demo starts, in number order. Only
    // after Siguiente has returned false: their dates are the last draws.
    std::vector<LiquidacionDemo> Liquidaciones();

private:
    void Comprobante(const QDate& fecha, MesDemo* mes);
    // The settlements of the month just made (month by month, unit by unit,
    // as an operator would have made them): each recalculates the
    // commissions of its month, then stamps the vouchers the procedure
    // offers for it.
    void Liquidar(MesDemo* mes);

    const DatosDemo& fijas_;
    Azar azar_;
    QDate primerDia_;
    std::vector<int> porDia_;  // vouchers issued on each day of the year
    int dia_ = 0;              // first day of the next month
    int mes_ = 0;              // the last month made
    Ponderado unidad_, tipo_, condicion_, lineas_, flete_;
    std::vector<Ponderado> otraUnidad_;  // per issuing unit: any other unit
    std::vector<int> numeradores_;       // last number per type and unit
    int ultimaLiquidacion_ = 0;
    std::vector<LiquidacionDemo> liquidaciones_;  // dates drawn at the end
};

}  // namespace corvan::demo
