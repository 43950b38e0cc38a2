#pragma once
// The month-end run of corvan-liquidar: every unit asked for, one after the
// other, listed with the screen's own steps (ListarPendiente) and, when asked,
// recorded (GrabarLiquidacion) with its report workbook; then a table of the
// units and their figures, and a summary workbook. A unit that fails is
// reported and the run goes on with the next one.

#include "ServicioLiquidacion.h"
#include "ModGlobal.h"
#include "OperadorConsola.h"

#include <QString>
#include <QStringList>
#include <cstdio>
#include <vector>

namespace corvan {

struct OpcionesLiquidacion {
    QString desde, hasta;  // the period, the operator's short form
    QStringList unidades;  // as typed; padded to four by the run
    bool todas = false;    // every unit of V_TA_UNIDADNEGOCIO instead
    bool grabar = false;
    bool pdf = false;      // each unit's statement as a PDF too (drafts on a dry run)
    QString carpeta;       // where the workbooks go; empty: the export folder
};

struct ResultadoUnidad {
    QString unidad, descripcion;
    bool correcta = false;      // listed (and, when recording, recorded and reported)
    int comprobantes = 0;
    Importe totalARendir, comisiones, aEntregar;  // the totals block's figures
    // The number recorded, "" none. A recorded unit's figures and number are
    // shown and counted even when its report could not be written.
    QString liquidacion;
    QString informe;            // the report workbook written; "" none
    QString constancia;         // the statement PDF written; "" none
    QString estado;             // for the table: "listada", "grabada", "sin comprobantes", the failure
};

class LiquidacionMensual {
public:
    // `salida` gets the table, `progreso` the progress (a bar when it is a
    // terminal); the operator's messages go wherever `operador` writes them.
    LiquidacionMensual(ModGlobal& g, OperadorConsola& operador, std::FILE* salida, std::FILE* progreso);

    // The whole run on the open main connection. 0 when every unit
    // succeeded, 1 otherwise (a period or folder that is not usable fails
    // before any unit).
    int Correr(const OpcionesLiquidacion& o);

    const std::vector<ResultadoUnidad>& Resultados() const { return resultados_; }

private:
    // The units to work on; false (told on `progreso`) when they cannot be read.
    bool Unidades(const OpcionesLiquidacion& o, QStringList& unidades);
    ResultadoUnidad Procesar(const OpcionesLiquidacion& o, const QString& unidad);
    // Records the listed unit: the number proposed, and proposed again when
    // another workstation took it meanwhile.
    bool Grabar(const Liquidacion& listado, ResultadoUnidad& r);
    void Avance(int k, int n, const QString& unidad);
    // The table's rows: the headers, one row per unit, the total line.
    std::vector<QStringList> FilasResumen() const;
    void Tabla();
    QString ResumenEnLibro(const OpcionesLiquidacion& o);
    void Decir(const QString& linea);
    // Writes the settlement's statement PDF into the run's folder; false
    // (told on `progreso`) when it could not.
    bool EscribirPdf(const Liquidacion& l, ResultadoUnidad& r);
    // Whether the run's folder takes files (created when missing, written
    // to, with room left); false, told on `progreso`, when it does not.
    bool CarpetaUtilizable();
    // The report workbook of recorded settlement `numero` (`grabada`, read
    // back whole by its number), named with the number; its path, "" when
    // not written.
    QString EscribirInforme(const Liquidacion& grabada, const QString& numero);
    // Whether the folder already holds the report of recorded settlement
    // `numero` of `unidadConNombre`.
    bool HayInforme(const QString& unidadConNombre, const QString& numero) const;
    // A unit with nothing pending: the reports of its settlements recorded
    // for this same period that the folder lacks (a run that recorded them
    // could not write them) are written now.
    void InformesFaltantes(const OpcionesLiquidacion& o, ResultadoUnidad& r);
    QString carpeta_;  // where the workbooks and PDFs go

    ModGlobal& g_;
    OperadorConsola& operador_;
    std::FILE* salida_;
    std::FILE* progreso_;
    bool terminal_ = false;
    class ModExportarExcel* exportar_ = nullptr;
    std::vector<ResultadoUnidad> resultados_;
};

}  // namespace corvan
