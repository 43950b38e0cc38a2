#include "DatosDemo.h"

#include "Azar.h"

#include <algorithm>
#include <map>

namespace corvan::demo {

namespace {

// n percent and n pesos, in ten-thousandths.
constexpr int64_t Porc(int64_t n) { return n * 10000; }
constexpr int64_t Pesos(int64_t n) { return n * 10000; }
// n pesos in cents.
constexpr int64_t Centavos(int64_t pesos) { return pesos * 100; }

std::vector<UnidadDemo> Unidades() {
    return {
        {QStringLiteral("0001"), QStringLiteral("CASA CENTRAL"), 20},
        {QStringLiteral("0002"), QStringLiteral("AGENCIA RAFAELA"), 10},
        {QStringLiteral("0003"), QStringLiteral("AGENCIA SUNCHALES"), 8},
        {QStringLiteral("0004"), QStringLiteral("AGENCIA ESPERANZA"), 8},
        {QStringLiteral("0005"), QStringLiteral("AGENCIA SAN FRANCISCO"), 9},
        {QStringLiteral("0006"), QStringLiteral("AGENCIA VENADO TUERTO"), 8},
        {QStringLiteral("0007"), QStringLiteral("AGENCIA RECONQUISTA"), 7},
        {QStringLiteral("0008"), QStringLiteral("AGENCIA CASILDA"), 6},
        {QStringLiteral("0009"), QStringLiteral("AGENCIA CAÑADA DE GÓMEZ"), 7},
        {QStringLiteral("0010"), QStringLiteral("AGENCIA GÁLVEZ"), 5},
        {QStringLiteral("0011"), QStringLiteral("AGENCIA SAN JORGE"), 5},
        {QStringLiteral("0012"), QStringLiteral("AGENCIA CERES"), 5},
    };
}

// Every branch of the commission formula appears: percentage only, fixed
// only (PORUD 0), fixed per unit (PORUD 1), both, none, and nulls.
std::vector<TareaDemo> Tareas() {
    std::vector<TareaDemo> t;
    auto agregar = [&t](const char* id, const char* desc, const char* concepto, std::optional<int64_t> porc,
                        std::optional<int64_t> imp, std::optional<int64_t> porcDest,
                        std::optional<int64_t> impDest, std::optional<int> porUd, int cmin, int cmax,
                        int64_t pmin, int64_t pmax, int sinCargo) {
        TareaDemo x;
        x.idTarea = QString::fromUtf8(id);
        x.descripcion = QString::fromUtf8(desc);
        x.concepto = QString::fromUtf8(concepto);
        x.porc = porc;
        x.importe = imp;
        x.porcDest = porcDest;
        x.importeDest = impDest;
        x.porUd = porUd;
        x.cantidadMin = cmin;
        x.cantidadMax = cmax;
        x.precioMin = pmin;
        x.precioMax = pmax;
        x.porcentajeSinCargo = sinCargo;
        t.push_back(x);
    };
    const std::nullopt_t nulo = std::nullopt;
    // Percentage only, both phases.
    agregar("FLE01", "FLETE ENCOMIENDA", "FLETE", Porc(10), 0, Porc(5), 0, 0, 1, 6, Centavos(1200), Centavos(4500), 0);
    // Fixed per unit (PORUD 1).
    agregar("FLE02", "FLETE POR BULTO", "FLETE", 0, Pesos(150), 0, Pesos(90), 1, 1, 10, Centavos(800), Centavos(2500), 0);
    // Percentage and fixed amount together.
    agregar("FLE03", "FLETE SOBRE", "FLETE", Porc(8), Pesos(50), Porc(4), Pesos(25), 0, 1, 3, Centavos(600), Centavos(1500), 0);
    // Fixed only, once per line (PORUD 0), origin only.
    agregar("SEG01", "SEGURO DE CARGA", "SEGURO", 0, Pesos(200), 0, 0, 0, 1, 1, Centavos(150), Centavos(900), 0);
    // No commission at all.
    agregar("SEG02", "SEGURO ADICIONAL", "SEGURO", 0, 0, 0, 0, 0, 1, 1, Centavos(80), Centavos(400), 0);
    // Percentage with nulls elsewhere; sometimes given for free (base 0).
    agregar("OTR01", "RETIRO A DOMICILIO", "OTROS", Porc(12), nulo, nulo, nulo, nulo, 1, 1, Centavos(500), Centavos(1800), 15);
    // Destination only: percentage and fixed per unit.
    agregar("OTR02", "ENTREGA A DOMICILIO", "OTROS", 0, 0, Porc(15), Pesos(80), 1, 1, 3, Centavos(400), Centavos(1500), 0);
    agregar("OTR03", "CONTRA REEMBOLSO", "OTROS", Porc(3), 0, Porc(3), 0, 0, 1, 1, Centavos(300), Centavos(2500), 0);
    // Every commission value null.
    agregar("OTR04", "EMBALAJE", "OTROS", nulo, nulo, nulo, nulo, nulo, 1, 4, Centavos(150), Centavos(700), 0);
    // The one task of payment vouchers.
    agregar("GES01", "GESTIÓN DE COBRANZA", "OTROS", 0, 0, 0, 0, 0, 1, 1, Centavos(10000), Centavos(250000), 0);
    return t;
}
// FLE01..FLE03 come first: the first line of a voucher is always freight.
constexpr int kTareasComunes = 9;  // all but GES01
constexpr int kTareaPago = 9;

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

// Picks an index with probability proportional to its weight.
int ElegirPonderado(Azar& azar, const std::vector<int>& pesos) {
    int total = 0;
    for (int p : pesos) total += p;
    int64_t x = azar.Menor(total);
    for (size_t i = 0; i < pesos.size(); ++i) {
        if (x < pesos[i]) return static_cast<int>(i);
        x -= pesos[i];
    }
    return static_cast<int>(pesos.size()) - 1;
}

// Days of the demo year, weekdays busier than Saturdays, Sundays almost idle.
std::vector<QDate> DiasDelAnio(Azar& azar, int cantidad) {
    const QDate primero(kAnio, 1, 1);
    const int dias = primero.daysInYear();
    std::vector<int> pesos(dias);
    for (int d = 0; d < dias; ++d) {
        const int semana = primero.addDays(d).dayOfWeek();  // 1 Monday .. 7 Sunday
        pesos[d] = semana <= 5 ? 10 : (semana == 6 ? 5 : 1);
    }
    std::vector<int> elegidos(cantidad);
    for (int& e : elegidos) e = ElegirPonderado(azar, pesos);
    std::sort(elegidos.begin(), elegidos.end());
    std::vector<QDate> r;
    r.reserve(cantidad);
    for (int e : elegidos) r.push_back(primero.addDays(e));
    return r;
}

// A non-negative quotient rounded to the nearest whole number, halves to even.
int64_t DividirRedondeando(int64_t numerador, int64_t divisor) {
    const int64_t q = numerador / divisor;
    const int64_t resto = numerador % divisor;
    if (2 * resto > divisor || (2 * resto == divisor && (q % 2) != 0)) return q + 1;
    return q;
}

// Months (1..12) settled for each unit index, before the demo starts.
const std::map<int, std::vector<int>>& MesesLiquidados() {
    static const std::map<int, std::vector<int>> meses = {
        {0, {1, 2}}, {1, {1, 2, 3}}, {2, {1, 2, 3}}, {3, {1, 2}}, {4, {1, 2}}, {5, {1}},
    };
    return meses;
}

void ConstruirComprobantes(DatosDemo& d, Azar& azar, int escala) {
    const int cantidad = 1000 * escala;
    const std::vector<QDate> fechas = DiasDelAnio(azar, cantidad);

    std::vector<int> pesosUnidad;
    for (const auto& u : d.unidades) pesosUnidad.push_back(u.peso);
    const std::vector<int> pesosTipo = {30, 22, 14, 10, 8, 6, 5, 5};  // RM FC TK TKFC GF FP OPG PG
    const std::vector<int> pesosCondicion = {45, 35, 20};              // ZCON ZDST ZCTA
    const std::vector<int> pesosLineas = {10, 20, 35, 20, 15};         // 1..5 lines
    const std::vector<int> pesosFlete = {50, 30, 20};                  // FLE01 FLE02 FLE03

    // Voucher numbers run per type and issuing unit.
    std::map<std::pair<int, int>, int> numeradores;

    d.comprobantes.reserve(cantidad);
    d.lineas.reserve(static_cast<size_t>(cantidad) * 3 + 16);
    for (int i = 0; i < cantidad; ++i) {
        ComprobanteDemo c;
        c.fecha = fechas[i];
        c.unidad = ElegirPonderado(azar, pesosUnidad);
        c.tipo = ElegirPonderado(azar, pesosTipo);
        const int numero = ++numeradores[{c.tipo, c.unidad}];
        c.id = d.unidades[c.unidad].codigo + QLatin1Char('-') + QStringLiteral("%1").arg(numero, 8, 10, QLatin1Char('0'));
        c.remitente = Persona(azar);
        c.destinatario = Persona(azar);

        const bool pago = c.tipo >= kTiposPago;
        int lineas = 1;
        if (pago) {
            c.cvta = azar.Porcentaje(50) ? 0 : 2;
            c.destino = -1;
        } else {
            c.cvta = ElegirPonderado(azar, pesosCondicion);
            // Most parcels travel to another agency; a few stay in town.
            const bool mismaUnidad = azar.Porcentaje(c.cvta == kZdst ? 5 : 15);
            if (mismaUnidad) {
                c.destino = c.unidad;
            } else {
                std::vector<int> otras = pesosUnidad;
                otras[c.unidad] = 0;
                c.destino = ElegirPonderado(azar, otras);
            }
            lineas = 1 + ElegirPonderado(azar, pesosLineas);
        }

        c.primeraLinea = static_cast<int>(d.lineas.size());
        c.cantidadLineas = lineas;
        for (int k = 0; k < lineas; ++k) {
            LineaDemo l;
            if (pago)
                l.tarea = kTareaPago;
            else if (k == 0)
                l.tarea = ElegirPonderado(azar, pesosFlete);
            else
                l.tarea = static_cast<int>(azar.Menor(kTareasComunes));
            const TareaDemo& t = d.tareas[l.tarea];
            l.cantidad = azar.Entre(t.cantidadMin, t.cantidadMax);
            l.precio = azar.Porcentaje(t.porcentajeSinCargo) ? 0 : azar.Entre(t.precioMin, t.precioMax);
            l.importe = l.cantidad * l.precio;
            c.neto += l.importe;
            d.lineas.push_back(l);
        }
        // VAT to the cent, halves up as on an invoice.
        c.iva = pago ? 0 : (c.neto * 21 + 50) / 100;
        d.comprobantes.push_back(c);
    }
}

// The settlements recorded before the demo starts, in the order an operator
// would have made them (month by month, unit by unit): each one first
// recalculates the commissions of its month, then stamps the vouchers that the
// procedure offers for it.
void Liquidar(DatosDemo& d, Azar& azar) {
    std::vector<std::pair<int, int>> orden;  // (month, unit)
    for (const auto& [unidad, meses] : MesesLiquidados())
        for (int mes : meses) orden.emplace_back(mes, unidad);
    std::sort(orden.begin(), orden.end());

    int numero = 0;
    for (const auto& [mes, unidad] : orden) {
        for (ComprobanteDemo& c : d.comprobantes) {
            if (c.fecha.month() != mes) continue;
            const bool propio = c.unidad == unidad;
            const bool entregado = !propio && c.destino == unidad;
            for (int k = 0; k < c.cantidadLineas; ++k) {
                LineaDemo& l = d.lineas[c.primeraLinea + k];
                const TareaDemo& t = d.tareas[l.tarea];
                if (propio) l.comOrig = Comision(l.importe, l.cantidad, t.porc, t.importe, t.porUd);
                if (entregado) l.comDest = Comision(l.importe, l.cantidad, t.porcDest, t.importeDest, t.porUd);
            }
        }
        ++numero;
        bool alguno = false;
        for (ComprobanteDemo& c : d.comprobantes) {
            if (c.fecha.month() != mes || c.tipo >= kTiposPago) continue;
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
        if (!alguno) {
            --numero;  // the program records nothing for an empty settlement
            continue;
        }
        LiquidacionDemo l;
        l.numero = numero;
        l.unidad = unidad;
        l.mes = mes;
        l.fecha = QDate(kAnio, mes, 1).addMonths(1).addDays(azar.Entre(1, 4));
        l.usuario = QStringLiteral("SA");
        for (const UsuarioDemo& u : d.usuarios)
            if (u.unegocio == d.unidades[unidad].codigo) {
                l.usuario = u.nombre;
                break;
            }
        d.liquidaciones.push_back(l);
    }
}

}  // namespace

int64_t Comision(int64_t importeCentavos, int64_t cantidad, std::optional<int64_t> porc,
                 std::optional<int64_t> importe, std::optional<int> porUd) {
    int64_t comision = 0;
    const int64_t p = porc.value_or(0);
    if (p > 0 && importeCentavos > 0) {
        // cents * (percent * 10^4) / 100 / 100 gives ten-thousandths * 10^4.
        comision = DividirRedondeando(importeCentavos * p, 10000);
    }
    const int64_t fijo = importe.value_or(0);
    if (fijo > 0) comision += porUd.value_or(0) == 1 ? fijo * cantidad : fijo;
    return comision;
}

QString TextoDecimal(int64_t valor, int decimales) {
    int64_t escala = 1;
    for (int i = 0; i < decimales; ++i) escala *= 10;
    const bool negativo = valor < 0;
    const uint64_t absoluto = negativo ? 0 - static_cast<uint64_t>(valor) : static_cast<uint64_t>(valor);
    QString r = QString::number(absoluto / static_cast<uint64_t>(escala));
    if (decimales > 0)
        r += QLatin1Char('.') +
             QStringLiteral("%1").arg(absoluto % static_cast<uint64_t>(escala), decimales, 10, QLatin1Char('0'));
    return negativo ? QLatin1Char('-') + r : r;
}

DatosDemo ConstruirDatos(int escala) {
    DatosDemo d;
    Azar azar(0xC0C0A5EEDULL + static_cast<uint64_t>(escala));

    d.unidades = Unidades();
    d.tareas = Tareas();
    d.usuarios = {
        {QStringLiteral("SA"), QStringLiteral("0001"), QStringLiteral("ADMINISTRADOR DEL SISTEMA")},
        {QStringLiteral("OPERADOR"), QStringLiteral("0002"), QStringLiteral("OPERADOR AGENCIA RAFAELA")},
        {QStringLiteral("MGOMEZ"), QStringLiteral("0003"), QStringLiteral("MARÍA GÓMEZ")},
        {QStringLiteral("JPEREZ"), QStringLiteral("0004"), QStringLiteral("JUAN PÉREZ")},
        {QStringLiteral("LFERNANDEZ"), QStringLiteral("0005"), QStringLiteral("LUCÍA FERNÁNDEZ")},
        {QStringLiteral("RDANGELO"), QStringLiteral("0006"), QStringLiteral("ROBERTO D'ANGELO")},
        {QStringLiteral("INVITADO"), QString(), QStringLiteral("USUARIO DE CONSULTA")},
    };
    d.menu = {
        {QStringLiteral("CORVAN"), QStringLiteral("CORVAN.EXE"), QStringLiteral("Liquidación de Comisiones de Agencias")},
        {QStringLiteral("VENTAS"), QStringLiteral("TQVENTAS.EXE"), QStringLiteral("Ventas de Mostrador")},
        {QStringLiteral("CAJA"), QStringLiteral("TQCAJA.EXE"), QStringLiteral("Movimientos de Caja")},
    };
    d.permisos = {
        {QStringLiteral("SA"), QStringLiteral("CAJA")},
        {QStringLiteral("SA"), QStringLiteral("CORVAN")},
        {QStringLiteral("SA"), QStringLiteral("VENTAS")},
        {QStringLiteral("OPERADOR"), QStringLiteral("CORVAN")},
        {QStringLiteral("MGOMEZ"), QStringLiteral("CORVAN")},
        {QStringLiteral("JPEREZ"), QStringLiteral("VENTAS")},
    };
    d.configuracion = {
        {QStringLiteral("CANTIDADDECIMALES"), QStringLiteral("2"), QStringLiteral("GENERAL")},
        {QStringLiteral("UTILIZARFECHADIA"), QStringLiteral("NO"), QStringLiteral("GENERAL")},
        {QStringLiteral("FECHAOPERHASTA"), QStringLiteral("31/12/2026"), QStringLiteral("GENERAL")},
    };
    d.cajaCodigo = QStringLiteral("0001");
    d.cajaDescripcion = QStringLiteral("CAJA 1");

    ConstruirComprobantes(d, azar, escala);
    Liquidar(d, azar);
    return d;
}

}  // namespace corvan::demo
