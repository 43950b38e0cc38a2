/*
 * Builds the demo's fixed tables and the integer arithmetic that prices their commissions. Amounts
 * are fixed point: cents for line amounts, and ten-thousandths for percentages, fixed commission
 * values and results. The task kinds are chosen so that every branch of Comision is exercised by
 * some line. TextoDecimal turns these fixed-point integers into decimal text without going through
 * a double.
 */
#include "DatosDemo.h"

namespace corvan::demo {

namespace {

// n percent and n pesos, in ten-thousandths.
constexpr int64_t Porc(int64_t n) { return n * 10000; }
// Pesos uses the same factor as Porc because both are stored in ten-thousandths: Pesos(150) is
// 1500000 and Porc(10) is 100000.
constexpr int64_t Pesos(int64_t n) { return n * 10000; }
// n pesos in cents.
constexpr int64_t Centavos(int64_t pesos) { return pesos * 100; }

// A unit's position in this list is its index in vouchers and settlements, and its weight is its
// share of the 98 total.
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
    // Argument order: origin percentage, origin fixed, destination percentage, destination fixed,
    // porUd, quantity range, price range in cents, then the percentage of lines given for free.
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
    // A literal 0 is a present zero, while nulo is a null value; Comision treats both as zero, but
    // the stored rows differ.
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
    // Percentage only, 3% in both phases, with no fixed part.
    agregar("OTR03", "CONTRA REEMBOLSO", "OTROS", Porc(3), 0, Porc(3), 0, 0, 1, 1, Centavos(300), Centavos(2500), 0);
    // Every commission value null.
    agregar("OTR04", "EMBALAJE", "OTROS", nulo, nulo, nulo, nulo, nulo, 1, 4, Centavos(150), Centavos(700), 0);
    // The one task of payment vouchers.
    agregar("GES01", "GESTIÓN DE COBRANZA", "OTROS", 0, 0, 0, 0, 0, 1, 1, Centavos(10000), Centavos(250000), 0);
    // The order is relied on elsewhere: FLE01..FLE03 are indexes 0..2 for the first line of a
    // voucher, the first nine are the common tasks, and GES01 at index 9 is the payment task.
    return t;
}

// A non-negative quotient rounded to the nearest whole number, halves to even.
int64_t DividirRedondeando(int64_t numerador, int64_t divisor) {
    const int64_t q = numerador / divisor;
    const int64_t resto = numerador % divisor;
    // Ties go to the even quotient: 7/2 gives q 3 and resto 1, which rounds up to 4, while 5/2
    // stays at 2. The remainder test assumes a non-negative numerator.
    if (2 * resto > divisor || (2 * resto == divisor && (q % 2) != 0)) return q + 1;
    return q;
}

}  // namespace

// Example for FLE03 on a 100000-cent line: 100000 × 80000 / 10000 = 800000 (80 pesos), plus the
// fixed 500000 once since porUd is 0, giving 1300000.
int64_t Comision(int64_t importeCentavos, int64_t cantidad, std::optional<int64_t> porc,
                 std::optional<int64_t> importe, std::optional<int> porUd) {
    int64_t comision = 0;
    const int64_t p = porc.value_or(0);
    // A free line (price 0) or a null or zero percentage adds nothing here.
    if (p > 0 && importeCentavos > 0) {
        // cents * (percent * 10^4) / 100 / 100 gives ten-thousandths * 10^4.
        comision = DividirRedondeando(importeCentavos * p, 10000);
    }
    const int64_t fijo = importe.value_or(0);
    // Only porUd 1 multiplies by the quantity: FLE02 with 4 units gives 4 × 1500000 = 6000000.
    if (fijo > 0) comision += porUd.value_or(0) == 1 ? fijo * cantidad : fijo;
    return comision;
}

QString TextoDecimal(int64_t valor, int decimales) {
    int64_t escala = 1;
    for (int i = 0; i < decimales; ++i) escala *= 10;
    const bool negativo = valor < 0;
    // The magnitude is taken in unsigned arithmetic, so even the most negative int64 value negates
    // without overflow.
    const uint64_t absoluto = negativo ? 0 - static_cast<uint64_t>(valor) : static_cast<uint64_t>(valor);
    QString r = QString::number(absoluto / static_cast<uint64_t>(escala));
    if (decimales > 0)
        r += QLatin1Char('.') +
             QStringLiteral("%1").arg(absoluto % static_cast<uint64_t>(escala), decimales, 10, QLatin1Char('0'));
    return negativo ? QLatin1Char('-') + r : r;
}

DatosDemo ConstruirTablasFijas() {
    DatosDemo d;
    d.unidades = Unidades();
    d.tareas = Tareas();
    // Settlements take the first user whose unegocio equals the unit's code, so list order
    // matters; units with no user fall back to SA. The empty QString for INVITADO stands for a
    // null unit.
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
    // Each permission pairs a user name above with a menu key in d.menu.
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
    return d;
}

}  // namespace corvan::demo
