#pragma once
// Worked examples of the commission of one task line, shared by the formula's
// own test and by the recalculation runs that must write the same values.

#include <vector>

namespace corvan::prueba {

struct CasoComision {
    const char* nombre;
    // SQL literals as the task kind and the line hold them ("NULL" for null).
    const char* porcentaje;
    const char* importe;
    const char* porUd;
    const char* cantidad;
    const char* base;
    const char* esperada;  // the commission, plain decimal text
};

inline const std::vector<CasoComision>& CasosComision() {
    static const std::vector<CasoComision> casos{
        {"diez_por_ciento_de_250_da_25", "10", "0", "0", "1", "250", "25"},
        {"fijo_3_por_unidad_por_cantidad_4_da_12", "0", "3", "1", "4", "250", "12"},
        {"fijo_3_sin_por_unidad_da_3", "0", "3", "0", "4", "250", "3"},
        {"fijo_3_con_por_unidad_nulo_da_3", "0", "3", "NULL", "4", "250", "3"},
        {"cinco_por_ciento_de_100_mas_2_da_7", "5", "2", "0", "1", "100", "7"},
        {"base_cero_con_porcentaje_no_suma", "10", "0", "0", "1", "0", "0"},
        {"base_negativa_con_porcentaje_no_suma", "10", "0", "0", "1", "-250", "0"},
        {"fijo_negativo_no_suma", "10", "-5", "1", "2", "100", "10"},
        {"todo_nulo_da_cero", "NULL", "NULL", "NULL", "NULL", "NULL", "0"},
        {"porcentaje_nulo_con_fijo_suma_el_fijo", "NULL", "2.5", "0", "3", "100", "2.5"},
        {"por_unidad_con_cantidad_nula_da_cero", "0", "3", "1", "NULL", "100", "0"},
        {"por_unidad_con_cantidad_fraccionaria", "0", "1.25", "1", "2.5", "100", "3.125"},
        {"mitad_de_diezmilesimo_va_al_par_hacia_arriba", "50", "0", "0", "1", "1.0003", "0.5002"},
        {"mitad_de_diezmilesimo_va_al_par_hacia_abajo", "50", "0", "0", "1", "1.0001", "0.5"},
    };
    return casos;
}

}  // namespace corvan::prueba
