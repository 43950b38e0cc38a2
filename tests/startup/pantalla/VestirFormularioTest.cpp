// The window icon: the program's resource first; a program without it keeps
// the screen's designed icon; only a screen with no icon at all takes
// "tarquel.ico" from the current folder.
#include "ProgramaDePantalla.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QTemporaryDir>
#include <QWidget>

// The program's icon resource, taken out and put back to stand for a
// program built without it. (At file scope: the macros declare the
// resource's functions where they are used.)
static void QuitarRecursoIcono() { Q_CLEANUP_RESOURCE(corvan_icono_programa); }
static void PonerRecursoIcono() { Q_INIT_RESOURCE(corvan_icono_programa); }

using namespace corvan;
using namespace corvan::prueba;

namespace {

enum class Archivo { Ninguno, Valido, Ilegible };
enum class Esperado { Programa, Diseno, Archivo, Ninguno };

QImage Lleno(QColor color) {
    QImage i(32, 32, QImage::Format_ARGB32);
    i.fill(color);
    return i;
}

// The colour in the middle of the icon's 32-pixel picture.
QColor ColorDe(const QIcon& icono) { return icono.pixmap(32).toImage().pixelColor(16, 16); }

struct CasoIcono {
    const char* nombre;
    bool recurso;       // the program carries its icon resource
    bool iconoDiseno;   // the screen was designed with an icon
    Archivo archivo;    // what "tarquel.ico" in the current folder is
    Esperado esperado;
};
void PrintTo(const CasoIcono& c, std::ostream* os) { *os << c.nombre; }

class VestirFormulario : public ::testing::TestWithParam<CasoIcono> {
protected:
    void SetUp() override {
        ASSERT_TRUE(carpeta_.isValid());
        anterior_ = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(carpeta_.path()));
        if (!GetParam().recurso) QuitarRecursoIcono();
    }
    void TearDown() override {
        if (!GetParam().recurso) PonerRecursoIcono();
        QDir::setCurrent(anterior_);
    }

    QTemporaryDir carpeta_;
    QString anterior_;
};

TEST_P(VestirFormulario, EligeElIconoEnOrden) {
    const CasoIcono& c = GetParam();
    ASSERT_TRUE(QIcon(QStringLiteral(":/ICONTARQUEL/32.png")).pixmap(32).isNull() != c.recurso);
    const QString ico = carpeta_.filePath(QStringLiteral("tarquel.ico"));
    if (c.archivo == Archivo::Valido) {
        ASSERT_TRUE(Lleno(Qt::green).save(ico, "ICO"));
    }
    if (c.archivo == Archivo::Ilegible) {
        QFile f(ico);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("esto no es un icono");
    }

    QWidget pantalla;
    if (c.iconoDiseno) pantalla.setWindowIcon(QIcon(QPixmap::fromImage(Lleno(Qt::red))));
    ASSERT_TRUE(QGuiApplication::windowIcon().isNull()) << "the application itself must have no icon here";
    ProgramaDePantalla p(nullptr);
    p.g().VestirFormulario(&pantalla);

    const QIcon icono = pantalla.windowIcon();
    switch (c.esperado) {
        case Esperado::Programa:
            ASSERT_FALSE(icono.isNull());
            EXPECT_TRUE(icono.pixmap(32).toImage().convertToFormat(QImage::Format_ARGB32) ==
                        QImage(QStringLiteral(":/ICONTARQUEL/32.png")).convertToFormat(QImage::Format_ARGB32));
            break;
        case Esperado::Diseno: EXPECT_EQ(ColorDe(icono), QColor(Qt::red)); break;
        case Esperado::Archivo: EXPECT_EQ(ColorDe(icono), QColor(Qt::green)); break;
        case Esperado::Ninguno: EXPECT_TRUE(icono.isNull()); break;
    }
    EXPECT_TRUE(p.operador().Dialogos().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Casos, VestirFormulario,
    ::testing::Values(
        CasoIcono{"recurso_reemplaza_el_de_diseno", true, true, Archivo::Valido, Esperado::Programa},
        CasoIcono{"recurso_sin_icono_de_diseno", true, false, Archivo::Ninguno, Esperado::Programa},
        CasoIcono{"sin_recurso_queda_el_de_diseno", false, true, Archivo::Valido, Esperado::Diseno},
        CasoIcono{"sin_recurso_ni_diseno_toma_el_archivo", false, false, Archivo::Valido, Esperado::Archivo},
        CasoIcono{"archivo_ilegible_deja_sin_icono", false, false, Archivo::Ilegible, Esperado::Ninguno},
        CasoIcono{"sin_nada_queda_sin_icono", false, false, Archivo::Ninguno, Esperado::Ninguno}),
    [](const auto& info) { return std::string(info.param.nombre); });

TEST(VestirFormularioSinPantalla, NoHaceNada) {
    ProgramaDePantalla p(nullptr);
    p.g().VestirFormulario(nullptr);
    EXPECT_TRUE(p.operador().Dialogos().isEmpty());
}

}  // namespace
