#include "ComprobantesDemo.h"

#include <algorithm>
#include <map>

namespace corvan::demo {

namespace {

const char* const kApellidos[] = {
    "GONZÁLEZ", "RODRÍGUEZ", "GÓMEZ",  "FERNÁNDEZ", "LÓPEZ",   "DÍAZ",     "MARTÍNEZ", "PÉREZ",
    "GARCÍA",   "SÁNCHEZ",   "ROMERO", "SOSA",      "ÁLVAREZ", "TORRES",   "RUIZ",     "RAMÍREZ",
    "FLORES",   "BENÍTEZ",   "ACOSTA", "MEDINA",    "HERRERA", "SUÁREZ",   "AGUIRRE",  "GIMÉNEZ",
    "PEREYRA",  "MOLINA",    "CASTRO", "MUÑOZ",     "PEÑA",    "IBÁÑEZ",   "D'ANGELO", "BERTOLOTTI",
    "ZANETTI",  "O'CONNOR",  "VILLALBA", "CÁCERES",
};
const char* const kNombresMujer[] = {
    "MARÍA", "ANA", "LAURA", "SILVIA", "PATRICIA", "MÓNICA", "GRACIELA", "CLAUDIA",
    "NORMA", "SUSANA", "INÉS", "ROCÍO", "MARTINA", "SOFÍA", "LUCÍA", "BEATRIZ",
};
const char* const kNombresHombre[] = {
    "JUAN", "CARLOS", "JORGE", "LUIS", "MIGUEL", "ROBERTO", "DANIEL", "SERGIO",
    "MARCELO", "RUBÉN", "ÁNGEL", "JOSÉ", "NICOLÁS", "AGUSTÍN", "OSVALDO", "HÉCTOR",
};
const char* const kEmpresas[] = {
    "AGROSERVICIOS DEL LITORAL S.A.", "FARMACIA CENTRAL",          "FERRETERÍA EL TORNILLO",
    "LIBRERÍA SAN MARTÍN",            "DISTRIBUIDORA NORTE S.R.L.", "COOPERATIVA AGRÍCOLA GANADERA LTDA.",
    "LA ESQUINA DEL REPUESTO",        "ÓPTICA VISIÓN",             "TALLERES D'ANGELO HNOS.",
    "MUEBLERÍA EL ALGARROBO",         "LÁCTEOS LA ÑUSTA S.A.",     "ESTUDIO CONTABLE PEÑA & ASOC.",
};

template <size_t N>
QString Elegir(Azar& azar, const char* const (&lista)[N]) {
    return QString::fromUtf8(lista[azar.Menor(N)]);
}

// A sender or recipient: a business, or "SURNAME, NAME [SECOND NAME]".
QString Persona(Azar& azar) {
    if (azar.Porcentaje(25)) return Elegir(azar, kEmpresas);
    const bool mujer = azar.Porcentaje(50);
    auto nombre = [&] { return mujer ? Elegir(azar, kNombresMujer) : Elegir(azar, kNombresHombre); };
    QString r = Elegir(azar, kApellidos) + QStringLiteral(", ") + nombre();
    if (azar.Porcentaje(30)) {
        const QString segundo = nombre();
        if (!r.endsWith(segundo)) r += QLatin1Char(' ') + segundo;
    }
    return r;
}

// Months (1..12) settled for each unit index, before the demo starts.
const std::map<int, std::vector<int>>& MesesLiquidados() {
    static const std::map<int, std::vector<int>> meses = {
        {0, {1, 2}}, {1, {1, 2, 3}}, {2, {1, 2, 3}}, {3, {1, 2}}, {4, {1, 2}}, {5, {1}},
    };
    return meses;
}

bool Liquidado(int unidad, int mes) {
    const auto it = MesesLiquidados().find(unidad);
    return it != MesesLiquidados().end() && std::count(it->second.begin(), it->second.end(), mes) > 0;
}

constexpr int kTipos = static_cast<int>(std::size(kTiposComprobante));

}  // namespace

Ponderado::Ponderado(const std::vector<int>& pesos) {
    int64_t total = 0;
    acumulados_.reserve(pesos.size());
    for (int p : pesos) acumulados_.push_back(total += p);
}

// The first index whose running total exceeds the draw: the same index as
// subtracting the weights one by one until the draw falls below one.
int Ponderado::Elegir(Azar& azar) const {
    const int64_t x = azar.Menor(acumulados_.back());
    return static_cast<int>(std::upper_bound(acumulados_.begin(), acumulados_.end(), x) - acumulados_.begin());
}

ComprobantesDemo::ComprobantesDemo(const DatosDemo& fijas, int escala)
    : fijas_(fijas), azar_(0xC0C0A5EEDULL + static_cast<uint64_t>(escala)), primerDia_(kAnio, 1, 1) {
    // Days of the demo year, weekdays busier than Saturdays, Sundays almost
    // idle. Every voucher's day is drawn before any voucher; counting them
    // per day gives the vouchers in date order without keeping a date each.
    const int dias = primerDia_.daysInYear();
    std::vector<int> pesosDia(dias);
    for (int d = 0; d < dias; ++d) {
        const int semana = primerDia_.addDays(d).dayOfWeek();  // 1 Monday .. 7 Sunday
        pesosDia[d] = semana <= 5 ? 10 : (semana == 6 ? 5 : 1);
    }
    const Ponderado dia(pesosDia);
    porDia_.assign(dias, 0);
    for (int i = 0, cantidad = 1000 * escala; i < cantidad; ++i) ++porDia_[dia.Elegir(azar_)];

    std::vector<int> pesosUnidad;
    for (const auto& u : fijas_.unidades) pesosUnidad.push_back(u.peso);
    unidad_ = Ponderado(pesosUnidad);
    for (size_t u = 0; u < pesosUnidad.size(); ++u) {
        std::vector<int> otras = pesosUnidad;
        otras[u] = 0;
        otraUnidad_.emplace_back(otras);
    }
    tipo_ = Ponderado({30, 22, 14, 10, 8, 6, 5, 5});  // RM FC TK TKFC GF FP OPG PG
    condicion_ = Ponderado({45, 35, 20});             // ZCON ZDST ZCTA
    lineas_ = Ponderado({10, 20, 35, 20, 15});        // 1..5 lines
    flete_ = Ponderado({50, 30, 20});                 // FLE01 FLE02 FLE03
    // Voucher numbers run per type and issuing unit.
    numeradores_.assign(static_cast<size_t>(kTipos) * fijas_.unidades.size(), 0);
}

bool ComprobantesDemo::Siguiente(MesDemo* mes) {
    if (mes_ == 12) return false;
    ++mes_;
    mes->mes = mes_;
    mes->comprobantes.clear();
    mes->lineas.clear();
    for (; dia_ < static_cast<int>(porDia_.size()); ++dia_) {
        const QDate fecha = primerDia_.addDays(dia_);
        if (fecha.month() != mes_) break;
        for (int k = 0; k < porDia_[dia_]; ++k) Comprobante(fecha, mes);
    }
    Liquidar(mes);
    return true;
}

void ComprobantesDemo::Comprobante(const QDate& fecha, MesDemo* mes) {
    ComprobanteDemo c;
    c.fecha = fecha;
    c.unidad = unidad_.Elegir(azar_);
    c.tipo = tipo_.Elegir(azar_);
    const int numero = ++numeradores_[static_cast<size_t>(c.tipo) * fijas_.unidades.size() + c.unidad];
    c.id = fijas_.unidades[c.unidad].codigo + QLatin1Char('-') + QStringLiteral("%1").arg(numero, 8, 10, QLatin1Char('0'));
    c.remitente = Persona(azar_);
    c.destinatario = Persona(azar_);

    const bool pago = c.tipo >= kTiposPago;
    int lineas = 1;
    if (pago) {
        c.cvta = azar_.Porcentaje(50) ? 0 : 2;
        c.destino = -1;
    } else {
        c.cvta = condicion_.Elegir(azar_);
        // Most parcels travel to another agency; a few stay in town.
        const bool mismaUnidad = azar_.Porcentaje(c.cvta == kZdst ? 5 : 15);
        c.destino = mismaUnidad ? c.unidad : otraUnidad_[c.unidad].Elegir(azar_);
        lineas = 1 + lineas_.Elegir(azar_);
    }

    c.primeraLinea = static_cast<int>(mes->lineas.size());
    c.cantidadLineas = lineas;
    for (int k = 0; k < lineas; ++k) {
        LineaDemo l;
        if (pago)
            l.tarea = kTareaPago;
        else if (k == 0)
            l.tarea = flete_.Elegir(azar_);
        else
            l.tarea = static_cast<int>(azar_.Menor(kTareasComunes));
        const TareaDemo& t = fijas_.tareas[l.tarea];
        l.cantidad = azar_.Entre(t.cantidadMin, t.cantidadMax);
        l.precio = azar_.Porcentaje(t.porcentajeSinCargo) ? 0 : azar_.Entre(t.precioMin, t.precioMax);
        l.importe = l.cantidad * l.precio;
        c.neto += l.importe;
        mes->lineas.push_back(l);
    }
    // VAT to the cent, halves up as on an invoice.
    c.iva = pago ? 0 : (c.neto * 21 + 50) / 100;
    mes->comprobantes.push_back(std::move(c));
}

void ComprobantesDemo::Liquidar(MesDemo* m) {
    // The recalculation: every line of the month, for the unit that issued it
    // and for the one that delivered it, when that unit settled the month.
    for (ComprobanteDemo& c : m->comprobantes) {
        const bool origen = Liquidado(c.unidad, m->mes);
        const bool destino = c.destino >= 0 && c.destino != c.unidad && Liquidado(c.destino, m->mes);
        if (!origen && !destino) continue;
        for (int k = 0; k < c.cantidadLineas; ++k) {
            LineaDemo& l = m->lineas[c.primeraLinea + k];
            const TareaDemo& t = fijas_.tareas[l.tarea];
            if (origen) l.comOrig = Comision(l.importe, l.cantidad, t.porc, t.importe, t.porUd);
            if (destino) l.comDest = Comision(l.importe, l.cantidad, t.porcDest, t.importeDest, t.porUd);
        }
    }
    // The settlements of the month in unit order, numbered on from the last.
    for (const auto& [unidad, meses] : MesesLiquidados()) {
        if (std::count(meses.begin(), meses.end(), m->mes) == 0) continue;
        const int numero = ultimaLiquidacion_ + 1;
        bool alguno = false;
        for (ComprobanteDemo& c : m->comprobantes) {
            if (c.tipo >= kTiposPago) continue;
            const bool propio = c.unidad == unidad;
            const bool entregado = !propio && c.destino == unidad && c.cvta == kZdst;
            if (propio && c.retgan == 0) {
                c.retgan = numero;
                alguno = true;
            } else if (entregado && c.retganDest == 0) {
                c.retganDest = numero;
                alguno = true;
            }
        }
        // The program records nothing for an empty settlement.
        if (!alguno) continue;
        ultimaLiquidacion_ = numero;
        LiquidacionDemo l;
        l.numero = numero;
        l.unidad = unidad;
        l.mes = m->mes;
        l.usuario = QStringLiteral("SA");
        for (const UsuarioDemo& u : fijas_.usuarios)
            if (u.unegocio == fijas_.unidades[unidad].codigo) {
                l.usuario = u.nombre;
                break;
            }
        liquidaciones_.push_back(l);
    }
}

std::vector<LiquidacionDemo> ComprobantesDemo::Liquidaciones() {
    for (LiquidacionDemo& l : liquidaciones_)
        l.fecha = QDate(kAnio, l.mes, 1).addMonths(1).addDays(azar_.Entre(1, 4));
    return std::move(liquidaciones_);
}

}  // namespace corvan::demo
