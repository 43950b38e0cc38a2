#pragma once
// The demo data set's rows as plain values, the same for either engine. The
// small fixed tables come whole (ConstruirTablasFijas); the vouchers, which
// grow with the scale, come a month at a time (ComprobantesDemo.h). Amounts
// are whole numbers of cents (vouchers, task lines) or of ten-thousandths
// (commissions, task-kind values); nothing goes through a double.

#include <QDate>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace corvan::demo {

// First and last day of the demo year.
inline constexpr int kAnio = 2026;

struct UnidadDemo {
    QString codigo;       // '0001'
    QString descripcion;  // 'CASA CENTRAL', 'AGENCIA RAFAELA'
    int peso = 1;         // share of the vouchers it issues
};

// A task kind. Commission values are in ten-thousandths (10% is 100000, $150
// is 1500000); a missing value is a null in the database.
struct TareaDemo {
    QString idTarea;
    QString descripcion;
    QString concepto;  // FLETE, SEGURO, OTROS
    std::optional<int64_t> porc, importe, porcDest, importeDest;
    std::optional<int> porUd;
    // What a line of this kind looks like: quantity and unit price in cents.
    int cantidadMin = 1, cantidadMax = 1;
    int64_t precioMin = 0, precioMax = 0;
    int porcentajeSinCargo = 0;  // share of lines given for free (price 0)
};

struct LineaDemo {
    int tarea = 0;          // index into DatosDemo::tareas
    int64_t cantidad = 0;   // whole units
    int64_t precio = 0;     // cents per unit (COSTO)
    int64_t importe = 0;    // cents, cantidad * precio (VALORHORA_S_IVA)
    int64_t comOrig = 0;    // ten-thousandths
    int64_t comDest = 0;    // ten-thousandths
};

struct ComprobanteDemo {
    int tipo = 0;        // index into kTiposComprobante
    QString id;          // IDCOMPROBANTE, 'uuuu-nnnnnnnn'
    QDate fecha;
    int unidad = 0;      // index into DatosDemo::unidades
    int destino = -1;    // index, -1 = none
    int cvta = 0;        // index into kCondicionesVenta
    QString remitente, destinatario;
    int64_t neto = 0, iva = 0;  // cents
    int retgan = 0;      // the issuing unit's settlement number, 0 = none
    int retganDest = 0;  // the delivering unit's settlement of a ZDST voucher of another unit, 0 = none
    int primeraLinea = 0, cantidadLineas = 0;  // range in MesDemo::lineas

    int64_t Total() const { return neto + iva; }
};

struct LiquidacionDemo {
    int numero = 0;
    QDate fecha;
    QString usuario;
    int unidad = 0;
    int mes = 0;  // month it covers, 1..12
};

struct UsuarioDemo {
    QString nombre, unegocio, nombreCompleto;  // unegocio empty = null
};

struct MenuDemo {
    QString clave, proceso, nombre;
};

struct PermisoDemo {
    QString usuario, tarea;
};

struct ConfiguracionDemo {
    QString clave, valor, grupo;
};

// Positions in the task kinds of ConstruirTablasFijas: FLE01..FLE03 come
// first (the first line of a voucher is always freight), and GES01, the one
// task of payment vouchers, last.
inline constexpr int kTareasComunes = 9;  // all but GES01
inline constexpr int kTareaPago = 9;

inline const char* const kTiposComprobante[] = {"RM", "FC", "TK", "TKFC", "GF", "FP", "OPG", "PG"};
inline constexpr int kTiposPago = 6;  // indexes from here on are payment vouchers
inline const char* const kCondicionesVenta[] = {"ZCON", "ZDST", "ZCTA"};
inline constexpr int kZdst = 1;

// The tables whose rows do not depend on the scale.
struct DatosDemo {
    std::vector<UnidadDemo> unidades;
    std::vector<TareaDemo> tareas;
    std::vector<UsuarioDemo> usuarios;
    std::vector<MenuDemo> menu;
    std::vector<PermisoDemo> permisos;
    std::vector<ConfiguracionDemo> configuracion;
    QString cajaCodigo, cajaDescripcion;
};

// The fixed tables: units, task kinds, users, menu, permissions, settings
// and the cash desk.
DatosDemo ConstruirTablasFijas();

// The commission of one task line (ten-thousandths) as the recalculation
// computes it: the percentage of the line's net amount when both are above
// zero, plus the fixed amount (times the quantity when porUd is 1) when it is
// above zero; nulls count as zero.
int64_t Comision(int64_t importeCentavos, int64_t cantidad, std::optional<int64_t> porc,
                 std::optional<int64_t> importe, std::optional<int> porUd);

// A whole number of hundredths (decimales 2) or ten-thousandths (decimales
// 4) as plain decimal text: (12345, 2) gives "123.45", (-5, 4) "-0.0005".
QString TextoDecimal(int64_t valor, int decimales);

}  // namespace corvan::demo
