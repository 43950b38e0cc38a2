// corvan-liquidar run as a subprocess on both engines, over a small
// hand-made month: three units, one of them without vouchers, task lines
// whose stored commissions are stale. The expected figures are worked out by
// hand below; what the program records is compared with the screen's
// operations driven for one unit at a time on a second copy of the month.
#include "BaseLiquidacion.h"
#include "FilasTexto.h"
#include "LibroLeido.h"
#include "OperacionesLiquidacion.h"
#include "RecalculoComisiones.h"

#include "FrmCorvan.h"
#include "ModExportarExcel.h"

#include <QApplication>
#include <QDir>
#include <QTest>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <csignal>

using namespace corvan;
using namespace corvan::prueba;

namespace {

const QString kDesde = QStringLiteral("01/11/2026");
const QString kHasta = QStringLiteral("30/11/2026");

// The month. Commission kind FLE: 10 % of the line's net amount for the
// issuing unit, 5 % for the delivering one. Every line starts at 99/99.
//   0001: A1 cash 121 (line 100 -> 10), A2 current account 242 (line 200 -> 20),
//         and delivers B1 of 0002 paid at destination (line 50 -> 2.50).
//         TOTAL 423.50, commissions 32.50, current account 242, collected
//         181.50, to hand over 149.00.
//   0002: B1 paid at destination 60.50 (line 50 -> 5), B2 cash 96.80
//         (line 80 -> 8). TOTAL 157.30, commissions 13.00, paid at
//         destination 60.50, collected 96.80, to hand over 83.80.
//   0003: only October and December vouchers: nothing in the period.
void CargarMes(DataAccess& da) {
    for (const char* u : {"'0001', 'Casa Central'", "'0002', 'Sucursal Norte'", "'0003', 'Sucursal Sur'"})
        Ejecutar(da, QStringLiteral("INSERT INTO V_TA_UNIDADNEGOCIO (CODIGO, DESCRIPCION) VALUES (%1)").arg(QLatin1String(u)));
    Ejecutar(da, QStringLiteral("INSERT INTO V_TA_TAREAS (IDTAREA, DESCRIPCION, CONCEPTO, COMISIONPORC, COMISIONIMPORTE, "
                                "COMISIONPORCDEST, COMISIONIMPORTEDEST, PORUD) VALUES ('FLE', 'flete', 'FLETE', 10, NULL, 5, NULL, 0)"));
    struct {
        const char *tc, *id, *fecha, *unidad, *destino, *cvta, *neto, *iva, *total, *base;
    } const comprobantes[] = {
        {"FC", "A1", "05/11/2026", "0001", "0002", "ZCON", "100", "21", "121", "100"},
        {"FC", "A2", "10/11/2026", "0001", "0003", "ZCTA", "200", "42", "242", "200"},
        {"TK", "B1", "12/11/2026", "0002", "0001", "ZDST", "50", "10.5", "60.5", "50"},
        {"RM", "B2", "20/11/2026", "0002", "0003", "ZCON", "80", "16.8", "96.8", "80"},
        {"FC", "C1", "15/10/2026", "0003", "0001", "ZCON", "100", "0", "100", "100"},
        {"FC", "A3", "01/12/2026", "0001", "0002", "ZCON", "100", "0", "100", "100"},
    };
    int id = 1;
    for (const auto& c : comprobantes) {
        Ejecutar(da, QStringLiteral("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, FECHA, UNEGOCIO, UNEGOCIO_DESTINO, CVTA, NETO, "
                                    "IVA, TOTAL, RETGAN_NRO, RETGAN_NRO_DEST) VALUES ('%1', '%2', '%3', '%4', '%5', '%6', %7, %8, %9, 0, 0)")
                         .arg(QLatin1String(c.tc), QLatin1String(c.id), QLatin1String(c.fecha), QLatin1String(c.unidad),
                              QLatin1String(c.destino), QLatin1String(c.cvta), QLatin1String(c.neto), QLatin1String(c.iva),
                              QLatin1String(c.total)));
        Ejecutar(da, QStringLiteral("INSERT INTO V_MV_CPTETAREAS (ID, TC, IDCOMPROBANTE, IDTAREA, CANTIDAD, COSTO, "
                                    "VALORHORA_S_IVA, COMORIG, COMDEST) VALUES (%1, '%2', '%3', 'FLE', 1, 0, %4, 99, 99)")
                         .arg(id++)
                         .arg(QLatin1String(c.tc), QLatin1String(c.id), QLatin1String(c.base)));
    }
}

QStringList Filas(DataAccess& da, const QString& sql) { return FilasComoTexto(da, sql); }

// What a settlement changes: the vouchers' settlement columns, the task
// lines' commissions, the settlement rows (their date aside).
QStringList Estado(DataAccess& da) {
    return Filas(da, QStringLiteral("SELECT TC, IDCOMPROBANTE, RETGAN_NRO, RETGAN_NRO_DEST FROM V_MV_CPTE ORDER BY TC, IDCOMPROBANTE")) +
           Filas(da, QStringLiteral("SELECT ID, COMORIG, COMDEST FROM V_MV_CPTETAREAS ORDER BY ID")) +
           Filas(da, QStringLiteral("SELECT LIQUIDACION, USUARIO, ANULADO, UNEGOCIO FROM V_MV_CORVAN ORDER BY LIQUIDACION"));
}

// Every column of every table the run could touch.
QStringList Todo(DataAccess& da) {
    QStringList t;
    for (const char* tabla : {"V_MV_CPTE ORDER BY TC, IDCOMPROBANTE", "V_MV_CPTETAREAS ORDER BY ID",
                              "V_MV_CORVAN ORDER BY LIQUIDACION", "V_TA_UNIDADNEGOCIO ORDER BY CODIGO",
                              "V_TA_TAREAS ORDER BY IDTAREA"})
        t += Filas(da, QStringLiteral("SELECT * FROM ") + QLatin1String(tabla));
    return t;
}

struct Salida {
    int codigo = -1;
    QStringList salida;  // standard output, one entry per line, blanks collapsed
    QString errores;
};

class Liquidar : public BaseLiquidacion {
protected:
    void SetUp() override {
        BaseLiquidacion::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(carpeta_.isValid());
        CargarMes(da());
    }

    // The login the program connects with; the screen's operations record it too.
    QString Login() const {
        if (!Postgres()) return QStringLiteral("operador1");
        const auto s = ServidorDePrueba();
        return s ? s->usuario : QString();
    }

    Salida Correr(const QStringList& argumentos, const BaseDePrueba& base, qint64 limiteArchivos = 0) {
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert(QStringLiteral("HOME"), carpeta_.path());
        e.insert(QStringLiteral("XDG_CONFIG_HOME"), carpeta_.filePath(QStringLiteral("config")));
        e.insert(QStringLiteral("XDG_DATA_HOME"), carpeta_.filePath(QStringLiteral("datos-usuario")));
        e.insert(QStringLiteral("CORVAN_CARPETA_EXPORTACION"), carpeta_.filePath(QStringLiteral("exportacion")));
        for (const char* v : {"CORVAN_PASSWORD", "CORVAN_BASE", "PGPASSWORD", "PGHOST", "PGDATABASE"})
            e.remove(QString::fromLatin1(v));
        QStringList args = argumentos;
        args << QStringLiteral("--base") << base.NombreBase() << QStringLiteral("--usuario") << Login();
        if (Postgres()) {
            const auto s = ServidorDePrueba();
            e.insert(QStringLiteral("CORVAN_PROVEEDOR"), QStringLiteral("PostgreSQL"));
            e.insert(QStringLiteral("PGPORT"), QString::number(s->puerto));
            e.insert(QStringLiteral("CORVAN_PASSWORD"), s->password);
            args << QStringLiteral("--servidor") << s->host;
        } else {
            e.insert(QStringLiteral("CORVAN_PROVEEDOR"), QStringLiteral("SQLite"));
            e.insert(QStringLiteral("CORVAN_DATOS"), base.Ajustes().carpetaDatos);
        }
        QProcess p;
        p.setProcessEnvironment(e);
        if (limiteArchivos > 0) {
            // No file the run writes may grow past the limit (a full disk,
            // seen by the writer as EFBIG instead of ENOSPC).
            p.setChildProcessModifier([limiteArchivos] {
                const struct rlimit limite{static_cast<rlim_t>(limiteArchivos), static_cast<rlim_t>(limiteArchivos)};
                ::setrlimit(RLIMIT_FSIZE, &limite);
                ::signal(SIGXFSZ, SIG_IGN);
            });
        }
        p.start(QStringLiteral(CORVAN_LIQUIDAR), args);
        Salida s;
        if (!p.waitForFinished(120000)) {
            p.kill();
            p.waitForFinished();
            ADD_FAILURE() << "corvan-liquidar did not end";
        }
        s.codigo = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        for (const QString& l : QString::fromLocal8Bit(p.readAllStandardOutput()).split(QLatin1Char('\n')))
            if (!l.trimmed().isEmpty()) s.salida << l.simplified();
        s.errores = QString::fromLocal8Bit(p.readAllStandardError());
        return s;
    }
    Salida Correr(const QStringList& argumentos, qint64 limiteArchivos = 0) {
        return Correr(argumentos, *base_, limiteArchivos);
    }

    // The table line of a unit (its first field), "" when none.
    static QString Linea(const Salida& s, const QString& unidad) {
        for (const QString& l : s.salida)
            if (l.section(QLatin1Char(' '), 0, 0) == unidad) return l;
        return {};
    }

    QStringList Libros() const {
        return QDir(carpeta_.filePath(QStringLiteral("libros"))).entryList({QStringLiteral("*.xlsx")}, QDir::Files, QDir::Name);
    }

    QTemporaryDir carpeta_;
};

const QStringList kTodas{QStringLiteral("--desde"), kDesde, QStringLiteral("--hasta"), kHasta, QStringLiteral("--todas")};

TEST_P(Liquidar, SinGrabarListaCadaUnidadYNoCambiaNada) {
    const QStringList antes = Todo(da());
    const Salida s = Correr(kTodas);
    EXPECT_EQ(s.codigo, 0) << s.errores.toStdString();
    EXPECT_EQ(Todo(da()), antes) << "a dry run leaves every table as it was, stale commissions included";
    EXPECT_EQ(Linea(s, "0001"), QStringLiteral("0001 Casa Central 3 423,50 32,50 149,00 listada"));
    EXPECT_EQ(Linea(s, "0002"), QStringLiteral("0002 Sucursal Norte 2 157,30 13,00 83,80 listada"));
    EXPECT_EQ(Linea(s, "0003"), QStringLiteral("0003 Sucursal Sur 0 0,00 0,00 0,00 listada"));
    EXPECT_EQ(Linea(s, "TOTAL"), QStringLiteral("TOTAL 5 580,80 45,50 232,80"));
    EXPECT_TRUE(s.errores.contains(QStringLiteral("Unidad 3 de 3: 0003"))) << s.errores.toStdString();
    EXPECT_TRUE(Libros().isEmpty());
    EXPECT_TRUE(QDir(carpeta_.filePath(QStringLiteral("exportacion"))).entryList({QStringLiteral("*.xlsx")}).isEmpty());
}

// Figures wider than the table's usual columns are printed whole: the
// columns widen.
TEST_P(Liquidar, LaTablaNoCortaNingunaCifra) {
    Ejecutar(da(), QStringLiteral("UPDATE V_MV_CPTE SET TOTAL = 18672024096 WHERE IDCOMPROBANTE = 'A1'"));
    const Salida s = Correr(kTodas);
    EXPECT_EQ(s.codigo, 0) << s.errores.toStdString();
    // By hand: 18.672.024.096 + 242 + 60,50 (B1, delivered); collected less
    // the current account; less 32,50 of commissions.
    EXPECT_EQ(Linea(s, "0001"), QStringLiteral("0001 Casa Central 3 18.672.024.398,50 32,50 18.672.024.124,00 listada"));
    EXPECT_EQ(Linea(s, "TOTAL"), QStringLiteral("TOTAL 5 18.672.024.555,80 45,50 18.672.024.207,80"));
}

TEST_P(Liquidar, GrabaLoQueLaPantallaGrabaUnaVezYElResumenTraeLasCifras) {
    // The screen's operations, one unit after the other, on a copy of the month.
    BaseDePrueba copia(GetParam());
    ASSERT_TRUE(copia.Lista()) << copia.Error().toStdString();
    ProgramaDePrueba pantalla(&copia);
    pantalla.Conectar();
    pantalla.g().UsuarioLogeado = Login();
    CargarMes(pantalla.g().Datos());
    for (const char* u : {"0001", "0002", "0003"}) {
        EntradaRecalculo e;
        e.fechaDesde = kDesde;
        e.fechaHasta = kHasta;
        e.unidad = QLatin1String(u);
        ASSERT_EQ(RecalcularComisiones(pantalla.g(), e, {}).estado, ResultadoRecalculo::Estado::Completo);
        const QString numero = ProximaLiquidacion(pantalla.g());
        const ResultadoGrabacion r = GrabarLiquidacion(pantalla.g(), EntradaGrabacion{numero, QLatin1String(u), kDesde, kHasta});
        EXPECT_EQ(r.estado, QLatin1String(u) == QLatin1String("0003") ? ResultadoGrabacion::Estado::SinComprobantes
                                                                      : ResultadoGrabacion::Estado::Grabada);
    }

    const QString libros = carpeta_.filePath(QStringLiteral("libros"));
    const Salida s = Correr(kTodas + QStringList{QStringLiteral("--grabar"), QStringLiteral("--carpeta"), libros});
    ASSERT_EQ(s.codigo, 0) << s.errores.toStdString();
    EXPECT_EQ(Estado(da()), Estado(pantalla.g().Datos()));
    // By hand: 0001 took number 1, 0002 number 2; B1 is in both.
    EXPECT_EQ(Filas(da(), QStringLiteral("SELECT TC, IDCOMPROBANTE, RETGAN_NRO, RETGAN_NRO_DEST FROM V_MV_CPTE "
                                         "WHERE RETGAN_NRO <> 0 OR RETGAN_NRO_DEST <> 0 ORDER BY IDCOMPROBANTE")),
              (QStringList{"FC|A1|1|0", "FC|A2|1|0", "TK|B1|2|1", "RM|B2|2|0"}));
    EXPECT_EQ(Filas(da(), QStringLiteral("SELECT LIQUIDACION, UNEGOCIO, USUARIO FROM V_MV_CORVAN ORDER BY LIQUIDACION")),
              (QStringList{QStringLiteral("1|0001|") + Login(), QStringLiteral("2|0002|") + Login()}));
    EXPECT_EQ(Linea(s, "0001"), QStringLiteral("0001 Casa Central 3 423,50 32,50 149,00 1 grabada"));
    EXPECT_EQ(Linea(s, "0003"), QStringLiteral("0003 Sucursal Sur 0 0,00 0,00 0,00 sin comprobantes"));

    // Two unit reports and the summary.
    const QStringList primeros = Libros();
    ASSERT_EQ(primeros.size(), 3) << primeros.join(QLatin1Char(',')).toStdString();
    QString resumen, informe1;
    for (const QString& l : primeros) {
        if (l.startsWith(QStringLiteral("Liquidaciones del"))) resumen = QDir(libros).filePath(l);
        if (l.startsWith(QStringLiteral("0001 Casa Central"))) informe1 = QDir(libros).filePath(l);
    }
    ASSERT_FALSE(resumen.isEmpty());
    ASSERT_FALSE(informe1.isEmpty());

    const LibroLeido libro = LibroLeido::Leer(resumen);
    ASSERT_TRUE(libro.Leido());
    const auto numero = [](const QString& v) { return v.startsWith(QStringLiteral("numero:")) ? v.mid(7).toDouble() : -1.0; };
    struct Esperada {
        const char* unidad;
        double comprobantes, total, comisiones, entregar, liquidacion;
    };
    const Esperada esperadas[] = {{"0001", 3, 423.50, 32.50, 149.00, 1},
                                  {"0002", 2, 157.30, 13.00, 83.80, 2},
                                  {"0003", 0, 0, 0, 0, -1},
                                  {"TOTAL", 5, 580.80, 45.50, 232.80, -1}};
    for (const Esperada& e : esperadas) {
        SCOPED_TRACE(e.unidad);
        int fila = 0;
        for (int f = 1; f <= libro.UltimaFila(); ++f)
            if (libro.Valor(f, 1) == QStringLiteral("texto:") + QLatin1String(e.unidad)) fila = f;
        ASSERT_GT(fila, 0);
        EXPECT_DOUBLE_EQ(numero(libro.Valor(fila, 3)), e.comprobantes);
        EXPECT_NEAR(numero(libro.Valor(fila, 4)), e.total, 1e-9);
        EXPECT_NEAR(numero(libro.Valor(fila, 5)), e.comisiones, 1e-9);
        EXPECT_NEAR(numero(libro.Valor(fila, 6)), e.entregar, 1e-9);
        EXPECT_DOUBLE_EQ(numero(libro.Valor(fila, 7)), e.liquidacion);
    }
    // The unit's report ends with the amount to hand over, as the screen's does.
    const LibroLeido unidad1 = LibroLeido::Leer(informe1);
    ASSERT_TRUE(unidad1.Leido());
    QStringList valores;
    for (int f = 1; f <= unidad1.UltimaFila(); ++f) valores += unidad1.Fila(f);
    const qsizetype final = valores.lastIndexOf(QStringLiteral("texto:TOTAL A RENDIR"));
    ASSERT_GE(final, 0);
    EXPECT_TRUE(valores.mid(final + 1).contains(QStringLiteral("numero:149"))) << valores.mid(final).join(QLatin1Char(',')).toStdString();

    // A second run finds nothing left to settle.
    const QStringList grabado = Todo(da());
    const Salida otra = Correr(kTodas + QStringList{QStringLiteral("--grabar"), QStringLiteral("--carpeta"), libros});
    EXPECT_EQ(otra.codigo, 0) << otra.errores.toStdString();
    EXPECT_EQ(Todo(da()), grabado);
    EXPECT_EQ(Linea(otra, "0001"), QStringLiteral("0001 Casa Central 0 0,00 0,00 0,00 sin comprobantes"));
    EXPECT_EQ(Libros().size(), 4) << "only a new summary";
}

// The last day a date column holds is a day like any other: its vouchers
// are recalculated, listed and stamped, whatever their time.
TEST_P(Liquidar, ElUltimoDiaPosibleEntraEnElPeriodo) {
    Ejecutar(da(), QStringLiteral("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, FECHA, UNEGOCIO, UNEGOCIO_DESTINO, CVTA, NETO, "
                                  "IVA, TOTAL, RETGAN_NRO, RETGAN_NRO_DEST) VALUES ('FC', 'A4', '31/12/9999 10:00', '0001', "
                                  "'0002', 'ZCON', 50, 0, 50, 0, 0)"));
    Ejecutar(da(), QStringLiteral("INSERT INTO V_MV_CPTETAREAS (ID, TC, IDCOMPROBANTE, IDTAREA, CANTIDAD, COSTO, "
                                  "VALORHORA_S_IVA, COMORIG, COMDEST) VALUES (7, 'FC', 'A4', 'FLE', 1, 0, 50, 99, 99)"));
    const Salida s = Correr({QStringLiteral("--desde"), kDesde, QStringLiteral("--hasta"), QStringLiteral("31/12/9999"),
                             QStringLiteral("--unidades"), QStringLiteral("0001"), QStringLiteral("--grabar"),
                             QStringLiteral("--carpeta"), carpeta_.filePath(QStringLiteral("libros"))});
    ASSERT_EQ(s.codigo, 0) << s.errores.toStdString();
    // By hand: the month's 3 vouchers, A3 (cash 100, commission 10) and A4
    // (cash 50, commission 5): collected 181.50 + 150, commissions 47.50.
    EXPECT_EQ(Linea(s, "0001"), QStringLiteral("0001 Casa Central 5 573,50 47,50 284,00 1 grabada"));
    EXPECT_EQ(Filas(da(), QStringLiteral("SELECT IDCOMPROBANTE, RETGAN_NRO FROM V_MV_CPTE WHERE UNEGOCIO = '0001' "
                                         "ORDER BY IDCOMPROBANTE")),
              (QStringList{"A1|1", "A2|1", "A3|1", "A4|1"}));
    EXPECT_EQ(Filas(da(), QStringLiteral("SELECT COMORIG FROM V_MV_CPTETAREAS WHERE ID = 7")), QStringList{"5.0000"});
}

// The child's files limited in size stand for a folder that takes nothing
// or a disk that fills up: the server engine only, since a SQLite database
// is a file of the run too.
class LiquidarEnServidor : public Liquidar {};

// A folder that does not take files stops the run before anything is
// recorded.
TEST_P(LiquidarEnServidor, UnaCarpetaQueNoAdmiteArchivosNoGrabaNada) {
    const QStringList antes = Todo(da());
    const Salida s = Correr(kTodas + QStringList{QStringLiteral("--grabar"), QStringLiteral("--carpeta"),
                                                 carpeta_.filePath(QStringLiteral("libros"))},
                            1024);
    EXPECT_EQ(s.codigo, 1);
    EXPECT_TRUE(s.errores.contains(QStringLiteral("No se puede escribir en la carpeta"))) << s.errores.toStdString();
    EXPECT_TRUE(s.errores.contains(QStringLiteral("no se grabó nada"))) << s.errores.toStdString();
    EXPECT_EQ(Todo(da()), antes);
    EXPECT_TRUE(s.salida.isEmpty()) << s.salida.join(QLatin1Char('\n')).toStdString();
}

// A report that cannot be written hides no recorded settlement: its number
// and figures are printed and counted, the run ends with 1, the library's
// own English lines stay off the terminal, no temporary file is left, and
// the next run writes the missing report.
TEST_P(LiquidarEnServidor, UnLibroQueNoSeEscribeNoEscondeLaLiquidacionYLaSiguienteCorridaLoEscribe) {
    const QString libros = carpeta_.filePath(QStringLiteral("libros"));
    const QStringList argumentos{QStringLiteral("--desde"), kDesde, QStringLiteral("--hasta"), kHasta,
                                 QStringLiteral("--unidades"), QStringLiteral("0001"), QStringLiteral("--grabar"),
                                 QStringLiteral("--carpeta"), libros};
    const Salida s = Correr(argumentos, 5000);
    EXPECT_EQ(s.codigo, 1);
    EXPECT_EQ(Linea(s, "0001"),
              QStringLiteral("0001 Casa Central 3 423,50 32,50 149,00 1 ERROR: grabada, pero no se pudo escribir su libro"));
    EXPECT_EQ(Linea(s, "TOTAL"), QStringLiteral("TOTAL 3 423,50 32,50 149,00"));
    EXPECT_FALSE(s.errores.contains(QStringLiteral("[ERROR]"))) << s.errores.toStdString();
    EXPECT_EQ(Contar(QStringLiteral("V_MV_CPTE WHERE RETGAN_NRO = 1 OR RETGAN_NRO_DEST = 1")), 3);
    EXPECT_TRUE(Libros().isEmpty()) << Libros().join(QLatin1Char(',')).toStdString();
    EXPECT_TRUE(QDir(libros).entryList({QStringLiteral(".*")}, QDir::Files | QDir::Hidden).isEmpty())
        << QDir(libros).entryList(QDir::Files | QDir::Hidden).join(QLatin1Char(',')).toStdString();

    const Salida otra = Correr(argumentos);
    EXPECT_EQ(otra.codigo, 0) << otra.errores.toStdString();
    EXPECT_EQ(Linea(otra, "0001"),
              QStringLiteral("0001 Casa Central 0 0,00 0,00 0,00 sin comprobantes; libro de la liquidación 1 escrito"));
    const QStringList escritos = Libros();
    ASSERT_EQ(escritos.filter(QStringLiteral("Liquidación de Comisiones 1 ")).size(), 1) << escritos.join(QLatin1Char(',')).toStdString();
    // A third run finds the report there and writes no other.
    const Salida tercera = Correr(argumentos);
    EXPECT_EQ(Linea(tercera, "0001"), QStringLiteral("0001 Casa Central 0 0,00 0,00 0,00 sin comprobantes"));
    EXPECT_EQ(Libros().filter(QStringLiteral("Liquidación de Comisiones")).size(), 1);
}

TEST_P(Liquidar, UnaUnidadRechazadaNoFrenaALasOtrasYTerminaConUno) {
    Rechazar(QStringLiteral("INSERT"), QStringLiteral("V_MV_CORVAN"), QStringLiteral("NEW.unegocio = '0001'"),
             QStringLiteral("unidad 0001 bloqueada"));
    const QString libros = carpeta_.filePath(QStringLiteral("libros"));
    const Salida s = Correr({QStringLiteral("--desde"), kDesde, QStringLiteral("--hasta"), kHasta, QStringLiteral("--unidades"),
                             QStringLiteral("1,0002,0009"), QStringLiteral("--grabar"), QStringLiteral("--carpeta"), libros});
    EXPECT_EQ(s.codigo, 1);
    EXPECT_TRUE(s.errores.contains(QStringLiteral("[0001] ")) && s.errores.contains(QStringLiteral("unidad 0001 bloqueada")))
        << s.errores.toStdString();
    EXPECT_TRUE(Linea(s, "0001").contains(QStringLiteral("ERROR"))) << Linea(s, "0001").toStdString();
    EXPECT_TRUE(Linea(s, "0009").contains(QStringLiteral("ERROR: la unidad no existe"))) << Linea(s, "0009").toStdString();
    EXPECT_EQ(Linea(s, "TOTAL"), QStringLiteral("TOTAL 2 157,30 13,00 83,80"));
    EXPECT_EQ(Filas(da(), QStringLiteral("SELECT LIQUIDACION, UNEGOCIO FROM V_MV_CORVAN")), QStringList{"1|0002"});
    EXPECT_EQ(Filas(da(), QStringLiteral("SELECT IDCOMPROBANTE, RETGAN_NRO, RETGAN_NRO_DEST FROM V_MV_CPTE "
                                         "WHERE RETGAN_NRO <> 0 OR RETGAN_NRO_DEST <> 0 ORDER BY IDCOMPROBANTE")),
              (QStringList{"B1|1|0", "B2|1|0"}));
    // The report of the recorded unit and the summary.
    EXPECT_EQ(Libros().size(), 2) << Libros().join(QLatin1Char(',')).toStdString();
}

// The month-end report of a recorded unit is the workbook F4 writes on the
// screen for the same settlement, cell for cell (the time it was made aside).
TEST_P(Liquidar, SuLibroEsElDeF4CeldaPorCelda) {
    const QString libros = carpeta_.filePath(QStringLiteral("libros"));
    const Salida s = Correr({QStringLiteral("--desde"), kDesde, QStringLiteral("--hasta"), kHasta, QStringLiteral("--unidades"),
                             QStringLiteral("0001,0002"), QStringLiteral("--grabar"), QStringLiteral("--carpeta"), libros});
    ASSERT_EQ(s.codigo, 0) << s.errores.toStdString();

    operador().ResponderSiempre(Respuesta::Aceptar);
    VariablesDeEntorno entorno;
    entorno.Fijar("XDG_CONFIG_HOME", carpeta_.filePath(QStringLiteral("config-pantalla")));
    entorno.Fijar("CORVAN_CARPETA_EXPORTACION", carpeta_.filePath(QStringLiteral("f4")));
    FrmCorvan frm(g());
    ASSERT_EQ(frm.Cargar(), ModGlobal::ResultadoInicio::Continuar);
    frm.show();
    frm.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frm));
    QString abierto;
    frm.Exportador().FijarAbridor([&](const QString& ruta) {
        abierto = ruta;
        return true;
    });

    const struct {
        const char* numero;
        const char* libro;
    } unidades[] = {{"1", "0001 Casa Central - Liquidación de Comisiones"}, {"2", "0002 Sucursal Norte - Liquidación de Comisiones"}};
    for (const auto& u : unidades) {
        SCOPED_TRACE(u.numero);
        QString mensual;
        for (const QString& l : Libros())
            if (l.startsWith(QString::fromUtf8(u.libro))) mensual = QDir(libros).filePath(l);
        ASSERT_FALSE(mensual.isEmpty()) << Libros().join(QLatin1Char(',')).toStdString();

        // The number typed and Enter show it; F4 writes its report.
        TxtCampo* numero = frm.TxtFields(0);
        numero->setFocus(Qt::MouseFocusReason);
        numero->setText(QLatin1String(u.numero));
        QTest::keyClick(numero, Qt::Key_Return);
        ASSERT_TRUE(frm.LiquidacionExistente());
        abierto.clear();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4);
        ASSERT_FALSE(abierto.isEmpty());

        const LibroLeido a = LibroLeido::Leer(mensual), b = LibroLeido::Leer(abierto);
        ASSERT_TRUE(a.Leido() && b.Leido());
        ASSERT_EQ(a.UltimaFila(), b.UltimaFila());
        ASSERT_GT(a.UltimaFila(), 12);
        for (int f = 1; f <= a.UltimaFila(); ++f) {
            if (f == 5) {
                EXPECT_TRUE(a.Valor(f, 1).startsWith(QStringLiteral("texto:Emitida el ")));
                continue;
            }
            EXPECT_EQ(a.Fila(f), b.Fila(f)) << "row " << f;
            for (int c = 1; c <= a.Fila(f).size(); ++c) {
                const auto x = a.Celda(f, c), y = b.Celda(f, c);
                ASSERT_EQ(x.has_value(), y.has_value()) << f << "," << c;
                if (!x) continue;
                EXPECT_EQ(x->formato, y->formato) << f << "," << c;
                EXPECT_EQ(x->relleno, y->relleno) << f << "," << c;
                EXPECT_EQ(x->negrita, y->negrita) << f << "," << c;
            }
        }
        // The figures are the hand-worked ones: 0001 hands over 149.00.
        if (QLatin1String(u.numero) == QLatin1String("1")) {
            EXPECT_EQ(a.Valor(2, 1), QString::fromUtf8("texto:Liquidación 1"));
            EXPECT_EQ(a.Valor(a.UltimaFila(), 11), QStringLiteral("numero:149"));
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    }
}

// The text of a PDF as pdftotext -layout reads it.
QString TextoPdf(const QString& pdf) {
    QProcess p;
    p.start(QStandardPaths::findExecutable(QStringLiteral("pdftotext")), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    EXPECT_TRUE(p.waitForFinished(60000));
    return QString::fromUtf8(p.readAllStandardOutput());
}

// --pdf writes one statement per recorded unit beside its workbook, with the
// workbook's figures (worked by hand above); on a dry run, drafts, and the
// database stays as it was.
TEST_P(Liquidar, ConPdfUnaConstanciaPorUnidadGrabada) {
    const QString libros = carpeta_.filePath(QStringLiteral("libros"));
    const QStringList antes = Todo(da());
    const Salida borradores = Correr(kTodas + QStringList{QStringLiteral("--pdf"), QStringLiteral("--carpeta"), libros});
    ASSERT_EQ(borradores.codigo, 0) << borradores.errores.toStdString();
    EXPECT_EQ(Todo(da()), antes);
    QStringList pdfs = QDir(libros).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name);
    EXPECT_EQ(pdfs, (QStringList{"0001 Casa Central - Borrador.pdf", "0002 Sucursal Norte - Borrador.pdf"}));
    EXPECT_TRUE(TextoPdf(QDir(libros).filePath(pdfs.value(0))).contains(QStringLiteral("Borrador - sin grabar")));

    const Salida s = Correr({QStringLiteral("--desde"), kDesde, QStringLiteral("--hasta"), kHasta, QStringLiteral("--unidades"),
                             QStringLiteral("0001,0002"), QStringLiteral("--grabar"), QStringLiteral("--pdf"),
                             QStringLiteral("--carpeta"), libros});
    ASSERT_EQ(s.codigo, 0) << s.errores.toStdString();
    const struct {
        const char* pdf;
        const char* numero;
        const char* entregar;
        const char* letras;
        const char* comprobantes[3];
    } esperados[] = {
        {"0001 Casa Central - Liquidación 1.pdf", "1", "149,00", "Son pesos ciento cuarenta y nueve con 00/100", {"A1", "A2", "B1"}},
        {"0002 Sucursal Norte - Liquidación 2.pdf", "2", "83,80", "Son pesos ochenta y tres con 80/100", {"B1", "B2", "B2"}},
    };
    for (const auto& e : esperados) {
        SCOPED_TRACE(e.pdf);
        const QString ruta = QDir(libros).filePath(QString::fromUtf8(e.pdf));
        ASSERT_TRUE(QFileInfo::exists(ruta)) << QDir(libros).entryList().join(QLatin1Char(',')).toStdString();
        const QString t = TextoPdf(ruta);
        EXPECT_TRUE(t.contains(QString::fromUtf8("Liquidación de Comisiones N° ") + QLatin1String(e.numero)));
        EXPECT_TRUE(t.contains(QString::fromUtf8("Período: 01/11/2026 al 30/11/2026")));
        EXPECT_TRUE(t.contains(QStringLiteral("Importe a entregar por la agencia: $ ") + QLatin1String(e.entregar)));
        EXPECT_TRUE(t.simplified().contains(QString::fromUtf8(e.letras))) << t.toStdString();
        for (const char* id : e.comprobantes) EXPECT_TRUE(t.contains(QLatin1String(id))) << id;
        EXPECT_TRUE(t.contains(QString::fromUtf8("Página 1 de 1")));
    }
}

TEST_P(Liquidar, UnErrorDeLecturaSeInformaSinEsperarRespuesta) {
    // Without the voucher procedure every listing fails in the error dialog,
    // whose retry would otherwise go on for ever.
    QString error;
    ASSERT_TRUE(base_->EjecutarNativo(Postgres() ? QStringLiteral("DROP FUNCTION tq_tareas_encomiendas(text, text, text, text)")
                                                 : QStringLiteral("DELETE FROM TQ_PROCEDIMIENTOS"),
                                      &error))
        << error.toStdString();
    const Salida s = Correr(kTodas + QStringList{QStringLiteral("--grabar"), QStringLiteral("--carpeta"),
                                                 carpeta_.filePath(QStringLiteral("libros"))});
    EXPECT_EQ(s.codigo, 1);
    for (const char* u : {"0001", "0002", "0003"}) {
        SCOPED_TRACE(u);
        EXPECT_TRUE(Linea(s, u).contains(QStringLiteral("ERROR: no se pudieron leer los comprobantes")))
            << Linea(s, u).toStdString();
        EXPECT_TRUE(s.errores.contains(QStringLiteral("[%1] Cargar Clientes: Se produjo el error").arg(QLatin1String(u))))
            << s.errores.toStdString();
    }
    EXPECT_EQ(Contar(QStringLiteral("V_MV_CORVAN")), 0);
    EXPECT_EQ(Contar(QStringLiteral("V_MV_CPTE WHERE RETGAN_NRO <> 0 OR RETGAN_NRO_DEST <> 0")), 0);
    // Every unit failed: no summary of nothing.
    EXPECT_TRUE(Libros().isEmpty()) << Libros().join(QLatin1Char(',')).toStdString();
    EXPECT_TRUE(s.errores.contains(QStringLiteral("No se escribió el libro resumen"))) << s.errores.toStdString();
}

TEST_P(Liquidar, UnPedidoMalFormadoTerminaConUnoSinTocarNada) {
    const struct {
        const char* nombre;
        QStringList argumentos;
    } casos[] = {
        {"sin_hasta", {"--desde", kDesde, "--todas", "--grabar"}},
        {"unidades_y_todas", {"--desde", kDesde, "--hasta", kHasta, "--todas", "--unidades", "0001", "--grabar"}},
        {"sin_unidades", {"--desde", kDesde, "--hasta", kHasta, "--grabar"}},
        {"fecha_imposible", {"--desde", "31/02/2026", "--hasta", kHasta, "--todas", "--grabar"}},
        // A period is whole days: a time would cut a day in two.
        {"desde_con_hora", {"--desde", "02/11/2026 10:00", "--hasta", kHasta, "--todas", "--grabar"}},
        {"hasta_con_hora", {"--desde", kDesde, "--hasta", "30/11/2026 23:59:59", "--todas", "--grabar"}},
        {"periodo_al_reves", {"--desde", kHasta, "--hasta", kDesde, "--todas", "--grabar"}},
        {"argumento_desconocido", {"--desde", kDesde, "--hasta", kHasta, "--todas", "--grabar", "--clave", "x"}},
    };
    const QStringList antes = Todo(da());
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        const Salida s = Correr(c.argumentos);
        EXPECT_EQ(s.codigo, 1);
        EXPECT_TRUE(s.salida.isEmpty()) << s.salida.join(QLatin1Char('\n')).toStdString();
        EXPECT_FALSE(s.errores.trimmed().isEmpty());
    }
    EXPECT_EQ(Todo(da()), antes);
}

INSTANTIATE_TEST_SUITE_P(Motores, Liquidar, ::testing::Values(Backend::SQLite, Backend::Postgres),
                         [](const auto& i) { return NombreBackend(i.param); });
INSTANTIATE_TEST_SUITE_P(Motores, LiquidarEnServidor, ::testing::Values(Backend::Postgres),
                         [](const auto& i) { return NombreBackend(i.param); });

}  // namespace
