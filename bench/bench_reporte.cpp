// What the report of a recorded year costs (the screen's F4 and the month-end
// command write the same workbook): time, the workbook's size and the peak
// memory of the process that writes it.
//
// Builds a SQLite demo database at CORVAN_BENCH_ESCALA (default 100: about
// 100,000 vouchers), lists and records unit 0001 for the whole demo year,
// then runs itself three times as a child that reads the recorded
// settlement (LeerGrabada: its row, kept figures and every voucher) and
// writes its workbook (ExportarLiquidacion), so that the peak resident memory
// (getrusage ru_maxrss) each child reports is the report's own. Prints the
// median child's figures.

#include "ApoyoBench.h"
#include "DatosDemo.h"
#include "LibroLiquidacion.h"
#include "ModExportarExcel.h"
#include "ModGlobal.h"
#include "OperadorGuionado.h"
#include "ServicioLiquidacion.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

using namespace corvan;

namespace {

const char* const kUnidad = "0001";

struct Programa {
    explicit Programa(const QString& carpeta) {
        entorno.carpetaPrograma = carpeta;
        entorno.nombrePrograma = QStringLiteral("corvan");
        entorno.ajustesDatos.carpetaDatos = carpeta;
        entorno.procesarEventos = [] { QCoreApplication::processEvents(); };
        g = std::make_unique<ModGlobal>(entorno, &operador);
        g->Datos().FijarBaseDeDatos(QStringLiteral("BENCH"));
        g->UsuarioLogeado = QStringLiteral("BENCH");
    }
    OperadorGuionado operador;
    EntornoPrograma entorno;
    std::unique_ptr<ModGlobal> g;
};

double Ms(std::chrono::steady_clock::time_point a) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - a).count();
}

// The child: reads the settlement and writes its workbook; prints
// "read <ms> write <ms> bytes <n> peak <kB> vouchers <n>".
int Hijo(const QString& carpeta, const QString& numero) {
    Programa p(carpeta);
    if (!p.g->Datos().Conectar(false)) return 1;
    const auto a = std::chrono::steady_clock::now();
    Liquidacion l;
    if (LeerGrabada(*p.g, numero, l) != EstadoListado::Listado) return 1;
    const double lectura = Ms(a);
    ModExportarExcel exportar(*p.g);
    exportar.FijarCarpeta(QDir(carpeta).filePath(QStringLiteral("libros")));
    exportar.FijarAbridor([](const QString&) { return true; });
    const auto b = std::chrono::steady_clock::now();
    const QString ruta = ExportarLiquidacion(*p.g, exportar, l, false);
    const double escritura = Ms(b);
    if (ruta.isEmpty()) return 1;
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    std::printf("read %.1f write %.1f bytes %lld peak %ld vouchers %d\n", lectura, escritura,
                static_cast<long long>(QFileInfo(ruta).size()), r.ru_maxrss, l.Comprobantes());
    QFile::remove(ruta);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc == 4 && QByteArray(argv[1]) == "--hijo") return Hijo(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));

    const int escala = bench::Escala();
    QTemporaryDir dir;
    if (!bench::CrearBaseDemo(dir.filePath(QStringLiteral("BENCH.db")), escala)) return 1;
    Programa p(dir.path());
    if (!p.g->Datos().Conectar(false)) {
        std::fprintf(stderr, "cannot connect\n");
        return 1;
    }
    const QString anio = QString::number(demo::kAnio);
    Liquidacion pendiente;
    if (ListarPendiente(*p.g, QStringLiteral("01/01/") + anio, QStringLiteral("31/12/") + anio,
                        QString::fromLatin1(kUnidad), {}, pendiente) != EstadoListado::Listado) {
        std::fprintf(stderr, "cannot list\n");
        return 1;
    }
    EntradaGrabacion e{ProximaLiquidacion(*p.g), pendiente.cabecera.unidad, pendiente.cabecera.desde,
                       pendiente.cabecera.hasta};
    e.huella = HuellaDe(pendiente.filas, pendiente.cabecera.unidad, p.g->RegionalUsuario(), p.g->Formularios());
    const ResultadoGrabacion g = GrabarLiquidacion(*p.g, e);
    if (g.estado != ResultadoGrabacion::Estado::Grabada) {
        std::fprintf(stderr, "cannot record\n");
        return 1;
    }
    std::printf("scale %d, unit %s, year %s: settlement %s with %lld vouchers\n", escala, kUnidad, qPrintable(anio),
                qPrintable(e.numero), static_cast<long long>(g.comprobantes));

    struct Corrida {
        double lectura = 0, escritura = 0;
        long long bytes = 0;
        long pico = 0;
    };
    std::vector<Corrida> corridas;
    for (int i = 0; i < 3; ++i) {
        QProcess hijo;
        hijo.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--hijo"), dir.path(), e.numero});
        if (!hijo.waitForFinished(600000) || hijo.exitCode() != 0) {
            std::fprintf(stderr, "the report failed\n");
            return 1;
        }
        Corrida c;
        int comprobantes = 0;
        std::sscanf(hijo.readAllStandardOutput().constData(), "read %lf write %lf bytes %lld peak %ld vouchers %d",
                    &c.lectura, &c.escritura, &c.bytes, &c.pico, &comprobantes);
        corridas.push_back(c);
    }
    std::sort(corridas.begin(), corridas.end(),
              [](const Corrida& a, const Corrida& b) { return a.lectura + a.escritura < b.lectura + b.escritura; });
    const Corrida& m = corridas[1];
    std::printf("report (F4) of the recorded year: %.1f ms (read %.1f ms, workbook %.1f ms), workbook %.1f MB, "
                "peak memory %.1f MB\n",
                m.lectura + m.escritura, m.lectura, m.escritura, m.bytes / 1e6, m.pico / 1024.0);
    return 0;
}
