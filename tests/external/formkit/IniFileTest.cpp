// Reading the workstation's INI files: case-insensitive names, defaults,
// trimming, and never a write.
#include "IniFile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using corvan::IniFile;

namespace {

// Writes raw bytes, so each test controls encoding and line ends exactly; an ASSERT failure here
// returns only from this helper, not from the calling test.
void Escribir(const QString& ruta, const QByteArray& bytes) {
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << ruta.toStdString();
    f.write(bytes);
}

// A program folder holding "ZL914VK.ini" as another program of the suite
// wrote it: upper-case name, CR LF line ends, comments, blanks.
class ArchivoIni : public ::testing::Test {
protected:
    // The file holds a key before any section, a repeated key, an empty value, comments starting
    // with ; and #, a quoted value, a section header with blanks around and inside the brackets, a
    // value containing '=', and a line with no '='.
    void SetUp() override {
        ASSERT_TRUE(carpeta_.isValid());
        ruta_ = carpeta_.filePath(QStringLiteral("ZL914VK.ini"));
        Escribir(ruta_,
                 "; written by the suite's menu\r\n"
                 "Huerfana=sin seccion\r\n"
                 "[JUANStyles]\r\n"
                 "Styles = 3 \r\n"
                 "Vacio=\r\n"
                 "Styles=8\r\n"
                 "\r\n"
                 "[Otra]\r\n"
                 "# Styles=7\r\n"
                 "; Clave=comentada\r\n"
                 "Styles=9\r\n"
                 "Citado = \"  con blancos  \"\r\n"
                 "  [ Con Espacios ]  \r\n"
                 "Clave=valor con = igual\r\n"
                 "SinIgual\r\n");
        // Bare file names passed to LeerIni and RutaDe are looked up in this folder.
        ini_.FijarCarpetaPrograma(carpeta_.path());
    }

    QTemporaryDir carpeta_;
    QString ruta_;
    IniFile ini_;
};

struct CasoIni {
    const char* nombre;
    const char* archivo;
    const char* seccion;
    const char* clave;
    // The expected value returned by LeerIni.
    const char* esperado;  // the default passed is always "POR DEFECTO"
};
void PrintTo(const CasoIni& c, std::ostream* os) { *os << c.nombre; }

class LecturaIni : public ArchivoIni, public ::testing::WithParamInterface<CasoIni> {};

TEST_P(LecturaIni, DevuelveElValorOElPredeterminado) {
    const CasoIni& c = GetParam();
    EXPECT_EQ(ini_.LeerIni(QString::fromUtf8(c.archivo), QString::fromUtf8(c.seccion), QString::fromUtf8(c.clave),
                           QStringLiteral("POR DEFECTO")),
              QString::fromUtf8(c.esperado));
}

// File, section and key match regardless of case, and the first occurrence of a key wins. An empty
// value comes back as "" rather than the default. Only the first '=' splits a line, and quotes
// keep inner blanks but are removed themselves. Commented keys, lines without '=', keys outside
// any section, and a missing section, key or file, as well as an empty file name, all give the
// default.
INSTANTIATE_TEST_SUITE_P(
    Casos, LecturaIni,
    ::testing::Values(
        CasoIni{"archivo_seccion_y_clave_en_otra_caja", "zl914vk.INI", "juanstyles", "STYLES", "3"},
        CasoIni{"la_primera_aparicion_gana", "ZL914VK.ini", "JUANStyles", "Styles", "3"},
        CasoIni{"otra_seccion", "zl914vk.ini", "OTRA", "styles", "9"},
        CasoIni{"valor_vacio_no_es_el_predeterminado", "ZL914VK.ini", "JUANStyles", "Vacio", ""},
        CasoIni{"valor_con_igual", "ZL914VK.ini", "con espacios", "clave", "valor con = igual"},
        CasoIni{"comillas_conservan_los_blancos", "ZL914VK.ini", "Otra", "Citado", "  con blancos  "},
        CasoIni{"clave_comentada", "ZL914VK.ini", "Otra", "Clave", "POR DEFECTO"},
        CasoIni{"linea_sin_igual", "ZL914VK.ini", "Con Espacios", "SinIgual", "POR DEFECTO"},
        CasoIni{"clave_de_otra_seccion", "ZL914VK.ini", "Otra", "Vacio", "POR DEFECTO"},
        CasoIni{"clave_fuera_de_toda_seccion", "ZL914VK.ini", "", "Huerfana", "POR DEFECTO"},
        CasoIni{"seccion_inexistente", "ZL914VK.ini", "PEDROStyles", "Styles", "POR DEFECTO"},
        CasoIni{"clave_inexistente", "ZL914VK.ini", "JUANStyles", "Colores", "POR DEFECTO"},
        CasoIni{"archivo_inexistente", "otro.ini", "JUANStyles", "Styles", "POR DEFECTO"},
        CasoIni{"nombre_vacio", "", "JUANStyles", "Styles", "POR DEFECTO"}),
    [](const auto& info) { return std::string(info.param.nombre); });

// RutaDe gives the file's path as stored on disk whatever case is asked for; a file that is
// missing gets the name exactly as given.
TEST_F(ArchivoIni, RutaDeEncuentraElArchivoEnOtraCaja) {
    EXPECT_EQ(ini_.RutaDe(QStringLiteral("zl914vk.ini")), ruta_);
    EXPECT_EQ(ini_.RutaDe(QStringLiteral("ZL914VK.ini")), ruta_);
    // A file that is not there is named in the program folder.
    EXPECT_EQ(ini_.RutaDe(QStringLiteral("nuevo.ini")), carpeta_.filePath(QStringLiteral("nuevo.ini")));
}

// A path that includes a folder is looked up there, with the file name matched regardless of case,
// and no program folder needs to be set.
TEST_F(ArchivoIni, UnaRutaConCarpetaSeBuscaEnEsaCarpeta) {
    ASSERT_TRUE(QDir(carpeta_.path()).mkdir(QStringLiteral("sub")));
    const QString otra = carpeta_.filePath(QStringLiteral("sub/Ajustes.INI"));
    Escribir(otra, "[s]\nk=en la subcarpeta\n");
    IniFile sinCarpeta;  // the program folder plays no part
    EXPECT_EQ(sinCarpeta.RutaDe(carpeta_.filePath(QStringLiteral("sub/ajustes.ini"))), otra);
    EXPECT_EQ(sinCarpeta.LeerIni(carpeta_.filePath(QStringLiteral("sub/AJUSTES.ini")), QStringLiteral("S"),
                                 QStringLiteral("K"), {}),
              QStringLiteral("en la subcarpeta"));
}

// Reading a missing section of an existing file and reading a missing file must change neither the
// bytes nor the modification time, and must create no file.
TEST_F(ArchivoIni, LeerNuncaEscribe) {
    const QByteArray antes = [&] {
        QFile f(ruta_);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    const QDateTime modificado = QFileInfo(ruta_).lastModified();
    ini_.LeerIni(QStringLiteral("zl914vk.ini"), QStringLiteral("NUEVAStyles"), QStringLiteral("Styles"),
                 QStringLiteral("1"));
    ini_.LeerIni(QStringLiteral("nuevo.ini"), QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("1"));
    QFile f(ruta_);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), antes);
    EXPECT_EQ(QFileInfo(ruta_).lastModified(), modificado);
    EXPECT_FALSE(QFileInfo::exists(carpeta_.filePath(QStringLiteral("nuevo.ini"))));
}

// A UTF-8 file with a BOM and a one-byte Latin-1 file must both decode to the same accented text,
// and the section name matches regardless of case even for the accented letter.
TEST_F(ArchivoIni, TextoEnUtf8OEnUnByte) {
    Escribir(carpeta_.filePath(QStringLiteral("utf8.ini")), "\xEF\xBB\xBF[Peña]\nNombre=Peña\n");
    Escribir(carpeta_.filePath(QStringLiteral("latin1.ini")), "[Pe\xF1" "a]\nNombre=Pe\xF1" "a\n");
    for (const char* archivo : {"utf8.ini", "latin1.ini"}) {
        EXPECT_EQ(ini_.LeerIni(QString::fromLatin1(archivo), QStringLiteral("PEÑA"), QStringLiteral("nombre"), {}),
                  QStringLiteral("Peña"))
            << archivo;
    }
}

}  // namespace
