// Where the workbooks go and what they are called.
#include "ArchivoExportacion.h"
#include "ImpresionQt.h"
#include "ProgramaDePrueba.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace corvan;
using namespace corvan::prueba;

namespace {

// One case for NombreArchivoSeguro: nombre labels the instance in gtest's output, entrada is the
// raw text and salida the exact result expected.
struct CasoNombre {
    const char* nombre;
    const char* entrada;
    const char* salida;
};
// Lets gtest print a failing parameter by its label rather than as raw struct bytes.
void PrintTo(const CasoNombre& c, std::ostream* os) { *os << c.nombre; }

class NombreSeguro : public ::testing::TestWithParam<CasoNombre> {};

TEST_P(NombreSeguro, SinCaracteresQueUnNombreDeArchivoNoAdmite) {
    EXPECT_EQ(NombreArchivoSeguro(QString::fromUtf8(GetParam().entrada)), QString::fromUtf8(GetParam().salida));
}

// Trace for subir_de_carpeta: each slash becomes an underscore, giving ".._.._etc_passwd", then
// the leading dots are trimmed, leaving "_.._etc_passwd", so no step up a folder survives. Empty
// text and text of dots alone fall back to "Exportacion".
INSTANTIATE_TEST_SUITE_P(
    Casos, NombreSeguro,
    ::testing::Values(CasoNombre{"barra_de_la_razon_social", "0001 CASA S/A", "0001 CASA S_A"},
                      CasoNombre{"todos_los_prohibidos", "a\\b:c*d?e\"f<g>h|i", "a_b_c_d_e_f_g_h_i"},
                      CasoNombre{"subir_de_carpeta", "../../etc/passwd", "_.._etc_passwd"},
                      CasoNombre{"puntos_y_blancos_en_los_bordes", "  ..Liquidación..  ", "Liquidación"},
                      CasoNombre{"salto_de_linea_y_tabulador", "uno\ndos\ttres", "uno_dos_tres"},
                      CasoNombre{"blancos_repetidos", "a    b", "a b"},
                      CasoNombre{"vacio", "", "Exportacion"},
                      CasoNombre{"solo_puntos", "...", "Exportacion"}),
    [](const auto& info) { return std::string(info.param.nombre); });

// The instant 2024-03-07 14:05:09 becomes the suffix " 2024-03-07 140509.xlsx"; a 300-character
// description keeps only its first 150 characters while the suffix stays whole.
TEST(NombreExportacion, DescripcionLargaSeCortaPeroLaFechaQueda) {
    const QDateTime instante(QDate(2024, 3, 7), QTime(14, 5, 9));
    const QString nombre = NombreArchivoExportacion(QString(300, QLatin1Char('x')), instante);
    EXPECT_EQ(nombre, QString(150, QLatin1Char('x')) + QStringLiteral(" 2024-03-07 140509.xlsx"));
    // A blank second part adds no separator and the first part is trimmed, so " 0001 CASA " gives
    // "0001 CASA" before the date.
    EXPECT_EQ(NombreArchivoExportacion(DescripcionExportacion(QStringLiteral(" 0001 CASA "), QStringLiteral("  ")),
                                       instante),
              QStringLiteral("0001 CASA 2024-03-07 140509.xlsx"));
}

// The export folder: the environment first, then the program's INI file,
// then the user's documents.
TEST(CarpetaExportacion, EntornoLuegoIniLuegoDocumentos) {
    // An empty folder plays the program's directory, so at first no INI file is found there.
    QTemporaryDir programa;
    VariablesDeEntorno entorno;
    const QString documentos = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);

    entorno.Quitar("CORVAN_CARPETA_EXPORTACION");
    // With neither the variable nor the INI, the result is the documents folder, or the home
    // folder when Qt reports no documents location.
    EXPECT_EQ(CarpetaExportacion(programa.path()), documentos.isEmpty() ? QDir::homePath() : documentos);

    QFile ini(QDir(programa.path()).filePath(QStringLiteral("corvan-datos.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // The value has blanks around '=' and a trailing slash; the expected "/srv/planillas" shows
    // both are dropped, and the [DataAccess] section does not disturb the read.
    ini.write("[DataAccess]\nProveedor=SQLite\n[Exportacion]\nCarpeta = /srv/planillas/\n");
    ini.close();
    EXPECT_EQ(CarpetaExportacion(programa.path()), QStringLiteral("/srv/planillas"));

    entorno.Fijar("CORVAN_CARPETA_EXPORTACION", QStringLiteral("/var/tmp/exportes"));
    EXPECT_EQ(CarpetaExportacion(programa.path()), QStringLiteral("/var/tmp/exportes"));
}

TEST(ColocarArchivo, ReemplazaElDestinoYSiFallaNoDejaElTemporal) {
    QTemporaryDir dir;
    const QString destino = QDir(dir.path()).filePath(QStringLiteral("libro.xlsx"));
    // ASSERT_TRUE needs a function returning void; a failed open ends only this lambda, not the
    // test.
    const auto escribir = [](const QString& ruta, const QByteArray& datos) {
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(datos);
    };
    escribir(destino, "viejo");
    const QString temporal = RutaTemporal(destino);
    EXPECT_NE(temporal, RutaTemporal(destino)) << "each call names a fresh scratch file";
    escribir(temporal, "nuevo");
    // Moves the scratch file over the existing destination: afterwards libro.xlsx holds "nuevo"
    // instead of "viejo".
    ASSERT_TRUE(ColocarArchivo(temporal, destino));
    QFile f(destino);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("nuevo"));
    // Hidden entries are listed too, so a leftover dot-named scratch file would show here.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("libro.xlsx")});

    const QString otro = RutaTemporal(destino);
    escribir(otro, "x");
    QString error;
    // The destination's folder "no" does not exist, so the move fails and fills error.
    EXPECT_FALSE(ColocarArchivo(otro, QDir(dir.path()).filePath(QStringLiteral("no/existe.xlsx")), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFile::exists(otro));
}

// Why a workbook could not be saved, by what the folder allows. /proc
// refuses new files even to the superuser, where a permission test could not.
// A scratch file of a process killed while it wrote is removed by the next
// export to the folder; one of a running process, and anything else, stay.
TEST(TemporalesAbandonados, SeQuitanSoloLosDeProcesosQueYaNoCorren) {
    QTemporaryDir carpeta;
    ASSERT_TRUE(carpeta.isValid());
    // A process that ran and ended: its pid is read while it runs.
    QProcess dormido;
    // A short sleep lets the pid be read while the process runs; once it has finished, that pid is
    // expected to name no running process.
    dormido.start(QStringLiteral("/bin/sleep"), {QStringLiteral("0.2")});
    ASSERT_TRUE(dormido.waitForStarted());
    const qint64 pidTerminado = dormido.processId();
    ASSERT_TRUE(dormido.waitForFinished(10000));
    // The number before the dash in a scratch name is the id of the process that wrote it.
    const QString abandonado = QStringLiteral(".Informe 2026-12-14 101010.xlsx.%1-3.tmp").arg(pidTerminado);
    const QString propio = QStringLiteral(".Otro 2026-12-14 101010.xlsx.%1-1.tmp").arg(QCoreApplication::applicationPid());
    // Pid 1 is the init process, which keeps running, so this file belongs to a live process and
    // must stay.
    const QString deOtroQueCorre = QStringLiteral(".Otro 2026-12-14 101010.xlsx.1-1.tmp");
    // A .tmp name without the workbook-and-pid shape is not an export scratch file.
    const QString ajeno = QStringLiteral(".notas.tmp");
    for (const QString& n : {abandonado, propio, deOtroQueCorre, ajeno}) {
        QFile f(QDir(carpeta.path()).filePath(n));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // The return value counts the files removed: only abandonado.
    EXPECT_EQ(QuitarTemporalesAbandonados(carpeta.path()), 1);
    const QStringList quedan = QDir(carpeta.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    // QDir::Name order: the pid-1 name sorts before this process's because '-' sorts before any
    // digit, and ".notas" comes last since uppercase 'O' sorts before 'n'.
    EXPECT_EQ(quedan, (QStringList{deOtroQueCorre, propio, ajeno}));
}

TEST(MotivoSinGuardar, NombraLaCausaSegunLaCarpeta) {
    QTemporaryDir escribible;
    ASSERT_TRUE(escribible.isValid());
    const struct {
        QString carpeta;
        QString causa;
    } casos[] = {
        {QDir(escribible.path()).filePath(QStringLiteral("no-existe")), QStringLiteral("ya no existe")},
        {QStringLiteral("/proc"), QStringLiteral("No se puede escribir en la carpeta de exportación")},
        {escribible.path(), QStringLiteral("puede que el disco esté lleno")},
    };
    // Each message must hold its cause and the folder as the user sees it, with native separators.
    for (const auto& c : casos) {
        const QString motivo = MotivoSinGuardar(c.carpeta);
        EXPECT_TRUE(motivo.contains(c.causa)) << c.carpeta.toStdString() << ": " << motivo.toStdString();
        EXPECT_TRUE(motivo.contains(QDir::toNativeSeparators(c.carpeta))) << motivo.toStdString();
    }
    EXPECT_EQ(QDir(escribible.path()).entryList(QDir::Files | QDir::Hidden), QStringList())
        << "the probe leaves nothing behind";
}

}  // namespace
