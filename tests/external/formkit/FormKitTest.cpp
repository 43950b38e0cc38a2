// FormKit: the text and number utilities, the error dialog and the date
// prompt through a scripted operator, the busy pointer and the screen hooks.
#include "FormKit.h"

#include "OperadorGuionado.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QGuiApplication>
#include <QMainWindow>
#include <QSettings>
#include <QTemporaryDir>

#include <functional>
#include <memory>

using corvan::ErrorPrograma;
using corvan::FormKit;
using corvan::Importe;
using corvan::OperadorGuionado;
using corvan::Valor;
namespace Respuesta = corvan::Respuesta;

namespace {

// Turns a case name into the std::string that gtest's name generator has to return.
std::string Nombre(const char* n) { return n; }
// Decodes UTF-8 so that accented test texts keep their characters.
QString S(const char* t) { return QString::fromUtf8(t); }
// Dereferences the parse result without checking it, so the call sites pass only plain dot-decimal
// literals such as "12.5" or "0".
Importe I(const char* t) { return *Importe::DesdeTexto(QString::fromLatin1(t)); }

// Comma as decimal mark and dot for thousands, so "1.234,56" reads as 1234.56, and a dd/MM/yyyy
// short date, so PedirFecha gives "05/03/2021".
corvan::Regional Argentino() {
    corvan::Regional r;
    r.FijarSeparadores(QLatin1Char(','), QLatin1Char('.'));
    r.FijarFechaCorta(QStringLiteral("dd/MM/yyyy"));
    return r;
}

// ---- Text utilities ----------------------------------------------------------

struct CasoTexto {
    const char* nombre;
    // Deferred call producing the actual text, which lets each case exercise a different utility
    // with its own arguments.
    std::function<QString()> hacer;
    const char* esperado;
};
// Prints only the case name in failure messages.
void PrintTo(const CasoTexto& c, std::ostream* os) { *os << c.nombre; }

class UtilidadesDeTexto : public ::testing::TestWithParam<CasoTexto> {};

TEST_P(UtilidadesDeTexto, DevuelveElTextoEsperado) {
    EXPECT_EQ(GetParam().hacer(), S(GetParam().esperado));
}

// The platform's directory separator as a one-character string: a backslash on Windows, a slash
// elsewhere.
const QString kSep(QDir::separator());

// AgregarBarra leaves an empty path empty and a path that already ends in a slash unchanged.
// QuitarCaracter removes every occurrence. Reemplazar is case-sensitive, replaces all matches and
// returns the input when the search text is empty. Truncar gives "" for 0 or a negative length and
// the whole text when the length exceeds it. RellenarCeros pads on the left to the width, never
// cuts a longer code, and leaves "" alone. NoNulo gives "" for null and the dot-decimal text for
// an amount.
INSTANTIATE_TEST_SUITE_P(
    Casos, UtilidadesDeTexto,
    ::testing::Values(
        CasoTexto{"barra_agregada", [] { return FormKit::AgregarBarra(S("/tmp/corvan")); }, "/tmp/corvan/"},
        CasoTexto{"barra_ya_presente", [] { return FormKit::AgregarBarra(S("/tmp/corvan/")); }, "/tmp/corvan/"},
        CasoTexto{"barra_carpeta_relativa", [] { return FormKit::AgregarBarra(S("datos")); }, "datos/"},
        CasoTexto{"barra_carpeta_vacia_sigue_vacia", [] { return FormKit::AgregarBarra(S("")); }, ""},
        CasoTexto{"barra_raiz", [] { return FormKit::AgregarBarra(S("/")); }, "/"},
        CasoTexto{"quitar_cada_aparicion", [] { return FormKit::QuitarCaracter(S("=@Caja= 12="), QLatin1Char('=')); },
                  "@Caja 12"},
        CasoTexto{"quitar_ausente", [] { return FormKit::QuitarCaracter(S("abc"), QLatin1Char('=')); }, "abc"},
        CasoTexto{"reemplazar_todas", [] { return FormKit::Reemplazar(S("a-b-c"), S("-"), S("--")); }, "a--b--c"},
        CasoTexto{"reemplazar_respeta_la_caja", [] { return FormKit::Reemplazar(S("ABCabc"), S("b"), S("x")); },
                  "ABCaxc"},
        CasoTexto{"reemplazar_por_nada", [] { return FormKit::Reemplazar(S("O'Brien"), S("'"), S("")); }, "OBrien"},
        CasoTexto{"reemplazar_buscado_vacio", [] { return FormKit::Reemplazar(S("abc"), S(""), S("x")); }, "abc"},
        CasoTexto{"truncar_mas_corto", [] { return FormKit::Truncar(S("abcdef"), 3); }, "abc"},
        CasoTexto{"truncar_cero", [] { return FormKit::Truncar(S("abcdef"), 0); }, ""},
        CasoTexto{"truncar_negativo", [] { return FormKit::Truncar(S("abcdef"), -1); }, ""},
        CasoTexto{"truncar_mas_largo", [] { return FormKit::Truncar(S("abcdef"), 250); }, "abcdef"},
        CasoTexto{"ceros_codigo_corto", [] { return FormKit::RellenarCeros(S("7"), 4); }, "0007"},
        CasoTexto{"ceros_codigo_justo", [] { return FormKit::RellenarCeros(S("1234"), 4); }, "1234"},
        CasoTexto{"ceros_codigo_largo", [] { return FormKit::RellenarCeros(S("12345"), 4); }, "12345"},
        CasoTexto{"ceros_codigo_vacio", [] { return FormKit::RellenarCeros(S(""), 4); }, ""},
        CasoTexto{"no_nulo_de_nulo", [] { return FormKit::NoNulo(Valor()); }, ""},
        CasoTexto{"no_nulo_de_texto", [] { return FormKit::NoNulo(Valor("Peña")); }, "Peña"},
        CasoTexto{"no_nulo_de_importe", [] { return FormKit::NoNulo(Valor(I("12.5"))); }, "12.5"}),
    [](const auto& info) { return Nombre(info.param.nombre); });

TEST(FormKit, AgregarBarraUsaElSeparadorDeLaPlataforma) {
    // Callers append a file name directly to the result.
    const QString carpeta = QDir::toNativeSeparators(QDir::tempPath());
    // The expected path puts kSep between the folder and the file name, so the separator added to
    // a native-separator path must be the platform's own.
    EXPECT_EQ(FormKit::AgregarBarra(carpeta) + S("TQERR.LOG"), carpeta + kSep + S("TQERR.LOG"));
}

struct CasoPalabras {
    const char* nombre;
    const char* texto;
    // Expected number of words, where a word is a run of characters between spaces, tabs, CR or
    // LF.
    int palabras;
};
void PrintTo(const CasoPalabras& c, std::ostream* os) { *os << c.nombre; }

class ContarPalabras : public ::testing::TestWithParam<CasoPalabras> {};

TEST_P(ContarPalabras, CuentaLasPalabrasEntreBlancos) {
    EXPECT_EQ(FormKit::ContarPalabras(S(GetParam().texto)), GetParam().palabras);
}

// Leading, trailing and repeated blanks add no words; "select * from t" counts four, so the lone *
// is a word too.
INSTANTIATE_TEST_SUITE_P(Casos, ContarPalabras,
                         ::testing::Values(CasoPalabras{"vacio", "", 0}, CasoPalabras{"solo_blancos", "  \t ", 0},
                                           CasoPalabras{"una", "len", 1}, CasoPalabras{"una_con_blancos", "  LEN  ", 1},
                                           CasoPalabras{"sentencia", "select * from t", 4},
                                           CasoPalabras{"tabuladores_y_saltos", "a\tb\r\nc\n", 3},
                                           CasoPalabras{"blancos_repetidos", "uno    dos", 2}),
                         [](const auto& info) { return Nombre(info.param.nombre); });

// ---- Numbers -----------------------------------------------------------------

class ConFormKit : public ::testing::Test {
protected:
    // Answers each dialog from a queue of scripted responses and records every dialog shown, for
    // the checks that follow.
    OperadorGuionado operador_;
    // Declared before kit_ together with operador_, so both are built before kit_ gets their
    // addresses and are destroyed after it.
    corvan::Regional regional_ = Argentino();
    FormKit kit_{&operador_, &regional_};
};

struct CasoValor {
    const char* nombre;
    Valor valor;
    const char* esperado;
};
void PrintTo(const CasoValor& c, std::ostream* os) { *os << c.nombre; }

// Joins the FormKit fixture with a parameter so that each case gets a fresh kit.
class ValorNumerico : public ConFormKit, public ::testing::WithParamInterface<CasoValor> {};

TEST_P(ValorNumerico, DaElNumeroOCero) {
    const CasoValor& c = GetParam();
    EXPECT_EQ(kit_.ValorNumerico(c.valor), I(c.esperado));
    // For text inputs the bare QString is passed as well, and both calls must give the same
    // amount.
    if (c.valor.tipo() == Valor::Tipo::Texto) {
        EXPECT_EQ(kit_.ValorNumerico(c.valor.ComoTexto()), I(c.esperado));
    }
}

// The operator's "1.234,56" and the database's "1234.5" both read correctly, and outer blanks are
// ignored. Text that is not a whole number, a date text, empty text, null and a date value give 0;
// true gives -1; 4000000000, beyond 32 bits, is kept whole; an Importe of -12345 ten-thousandths
// gives -1.2345.
INSTANTIATE_TEST_SUITE_P(
    Casos, ValorNumerico,
    ::testing::Values(CasoValor{"texto_del_operador", Valor("1.234,56"), "1234.56"},
                      CasoValor{"texto_de_la_base", Valor("1234.5"), "1234.5"},
                      CasoValor{"texto_con_blancos", Valor(" -3 "), "-3"},
                      CasoValor{"texto_que_no_es_numero", Valor("12a"), "0"},
                      CasoValor{"texto_fecha", Valor("25/03/2021"), "0"},
                      CasoValor{"texto_vacio", Valor(""), "0"},
                      CasoValor{"importe", Valor(Importe::DesdeDiezmilesimos(-12345)), "-1.2345"},
                      CasoValor{"entero", Valor(qint64(4000000000)), "4000000000"},
                      CasoValor{"real", Valor(2.5), "2.5"},
                      CasoValor{"verdadero_es_menos_uno", Valor(true), "-1"},
                      CasoValor{"nulo", Valor(), "0"},
                      CasoValor{"fecha", Valor(QDate(2021, 3, 25)), "0"}),
    [](const auto& info) { return Nombre(info.param.nombre); });

// ---- The error dialog --------------------------------------------------------

struct CasoError {
    const char* nombre;
    // Button the scripted operator presses when the dialog appears.
    OperadorGuionado::Respuesta guion;
    // Code MostrarError has to return and write through its out-parameter.
    int esperado;
};
void PrintTo(const CasoError& c, std::ostream* os) { *os << c.nombre; }

class MostrarError : public ConFormKit, public ::testing::WithParamInterface<CasoError> {};

// One error dialog must be shown, with the origin as its title, the number and description in its
// text, a critical icon and Abort/Retry/Ignore buttons.
TEST_P(MostrarError, DevuelveAbortarReintentarOIgnorar) {
    const CasoError& c = GetParam();
    operador_.Responder(c.guion);
    ErrorPrograma error;
    error.numero = 53;
    error.descripcion = S("Archivo no encontrado");
    error.origen = S("ModGlobal");
    // Starts at -1, a value no case expects, so a call that never writes the out-parameter fails
    // the check.
    int respuesta = -1;
    EXPECT_EQ(kit_.MostrarError(error, &respuesta), c.esperado);
    EXPECT_EQ(respuesta, c.esperado);

    // ASSERT so that front() is never called on an empty list.
    ASSERT_EQ(operador_.Dialogos().size(), 1);
    const auto& d = operador_.Dialogos().front();
    EXPECT_EQ(d.clase, OperadorGuionado::Clase::Mensaje);
    EXPECT_EQ(d.titulo, S("ModGlobal"));
    EXPECT_TRUE(d.texto.contains(S("53"))) << d.texto.toStdString();
    EXPECT_TRUE(d.texto.contains(S("Archivo no encontrado"))) << d.texto.toStdString();
    EXPECT_EQ(d.icono, corvan::IconoMensaje::Critico);
    EXPECT_EQ(d.botones, corvan::BotonesMensaje::AbortarReintentarIgnorar);
}

// Closing the dialog without a button (Cancelar) has to be reported as Abortar.
INSTANTIATE_TEST_SUITE_P(Casos, MostrarError,
                         ::testing::Values(CasoError{"reintentar", Respuesta::Reintentar, Respuesta::Reintentar},
                                           CasoError{"ignorar", Respuesta::Ignorar, Respuesta::Ignorar},
                                           CasoError{"abortar", Respuesta::Abortar, Respuesta::Abortar},
                                           CasoError{"cerrado_sin_boton_es_abortar", Respuesta::Cancelar,
                                                     Respuesta::Abortar}),
                         [](const auto& info) { return Nombre(info.param.nombre); });

// With an empty origin the dialog still gets a non-empty title, and calling without the
// out-parameter is accepted; Inesperados() has to stay at zero.
TEST_F(ConFormKit, ErrorSinOrigenLlevaUnTituloYSinRespuestaNoFalla) {
    operador_.Responder(Respuesta::Ignorar);
    EXPECT_EQ(kit_.MostrarError(ErrorPrograma{13, S("No coinciden los tipos"), {}}), Respuesta::Ignorar);
    ASSERT_EQ(operador_.Dialogos().size(), 1);
    EXPECT_FALSE(operador_.Dialogos().front().titulo.isEmpty());
    EXPECT_EQ(operador_.Inesperados(), 0);
}

// ---- The date prompt ---------------------------------------------------------

TEST_F(ConFormKit, PedirFechaDevuelveLaFormaCortaOVacio) {
    // Answers are used in queue order: the first prompt gets the date, and the second gets
    // std::monostate, which the kit reports as a null QString.
    operador_.Responder(QDate(2021, 3, 5));
    operador_.Responder(std::monostate());
    EXPECT_EQ(kit_.PedirFecha(), S("05/03/2021"));
    EXPECT_EQ(kit_.PedirFecha(), QString());
    ASSERT_EQ(operador_.Dialogos().size(), 2);
    EXPECT_EQ(operador_.Dialogos().front().clase, OperadorGuionado::Clase::Fecha);
    EXPECT_EQ(operador_.Inesperados(), 0);

    // The regional settings change after the kit was built and the new format is expected, so the
    // kit has to read the format on each call rather than fix it at construction.
    regional_.FijarFechaCorta(S("MM-dd-yyyy"));
    operador_.Responder(QDate(2021, 3, 5));
    EXPECT_EQ(kit_.PedirFecha(), S("03-05-2021"));
}

// ---- The busy pointer --------------------------------------------------------

class CursorEspera : public ConFormKit {
protected:
    // Ends the kit's busy state, then pops any override cursor left on Qt's stack, so the next
    // test starts with none.
    void TearDown() override {
        kit_.CursorEspera(0);
        while (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
    }
    // Shape of the override cursor on top of Qt's stack, or ArrowCursor when none is set.
    static Qt::CursorShape Forma() {
        const QCursor* c = QGuiApplication::overrideCursor();
        return c ? c->shape() : Qt::ArrowCursor;
    }
};

// Three calls with 1 followed by a single 0 leave no override cursor, so the busy state is on/off
// rather than counted.
TEST_F(CursorEspera, UnCeroDeshaceCualquierCantidadDeUnos) {
    ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
    kit_.CursorEspera(1);
    EXPECT_EQ(Forma(), Qt::WaitCursor);
    kit_.CursorEspera(1);
    kit_.CursorEspera(1);
    kit_.CursorEspera(0);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// A 0 with no 1 before it must not pop a cursor set by other code, and a 1/0 pair must leave that
// cursor on top as before.
TEST_F(CursorEspera, UnCeroDeMasNoQuitaElPunteroDeOtro) {
    QGuiApplication::setOverrideCursor(Qt::CrossCursor);
    kit_.CursorEspera(0);
    EXPECT_EQ(Forma(), Qt::CrossCursor);
    kit_.CursorEspera(1);
    kit_.CursorEspera(0);
    EXPECT_EQ(Forma(), Qt::CrossCursor);
}

// ---- The screen hooks --------------------------------------------------------

class Pantallas : public ::testing::Test {
protected:
    // Fails early when the temporary folder could not be made, because archivo_ lies inside it.
    void SetUp() override { ASSERT_TRUE(carpeta_.isValid()); }

    // Every call builds a fresh kit for the given user on the same INI file, so anything kept
    // between calls has to go through that file.
    FormKit KitDe(const QString& usuario) {
        FormKit kit(&operador_, &regional_, archivo_);
        kit.FijarUsuarioEstacion(usuario);
        return kit;
    }
    // The object name tells screens apart in the saved settings; the central widget lets a test
    // pass a child widget instead of the window.
    static std::unique_ptr<QMainWindow> Ventana(const char* nombre) {
        auto v = std::make_unique<QMainWindow>();
        v->setObjectName(S(nombre));
        v->setCentralWidget(new QWidget);
        return v;
    }

    QTemporaryDir carpeta_;
    // Declared after carpeta_ so the folder exists when its path is taken.
    QString archivo_ = carpeta_.filePath(S("pantallas.ini"));
    OperadorGuionado operador_;
    corvan::Regional regional_ = Argentino();
};

TEST_F(Pantallas, GuardaYRestauraLaGeometriaDeLaVentana) {
    const QRect guardada(40, 50, 420, 310);
    {
        auto v = Ventana("FrmCorvan");
        v->setGeometry(guardada);
        // Any widget of the screen stands for its window.
        KitDe(S("ana")).GuardarFormulario(v->centralWidget(), {});
    }
    // Saving has to create the file at the path given to the kit.
    ASSERT_TRUE(QFile::exists(archivo_));

    auto otra = Ventana("FrmCorvan");
    otra->setGeometry(0, 0, 200, 150);
    KitDe(S("ana")).RestaurarFormulario(otra.get(), {});
    EXPECT_EQ(otra->geometry(), guardada);
}

// Two users save the same window at different positions. A third user and a window with another
// name find nothing to restore and keep their geometry, while the second user gets back his own
// rectangle. The file ends with two groups, one for each save.
TEST_F(Pantallas, CadaUsuarioYCadaVentanaTieneLaSuya) {
    {
        auto v = Ventana("FrmCorvan");
        v->setGeometry(40, 50, 420, 310);
        KitDe(S("ana")).GuardarFormulario(v.get(), {});
        v->setGeometry(70, 80, 300, 200);
        KitDe(S("beto")).GuardarFormulario(v.get(), {});
    }
    const QRect sinGuardar(10, 20, 200, 150);
    auto deCarla = Ventana("FrmCorvan");
    deCarla->setGeometry(sinGuardar);
    KitDe(S("carla")).RestaurarFormulario(deCarla.get(), {});
    EXPECT_EQ(deCarla->geometry(), sinGuardar);

    auto otraVentana = Ventana("FrmCampos");
    otraVentana->setGeometry(sinGuardar);
    KitDe(S("ana")).RestaurarFormulario(otraVentana.get(), {});
    EXPECT_EQ(otraVentana->geometry(), sinGuardar);

    auto deBeto = Ventana("FrmCorvan");
    KitDe(S("beto")).RestaurarFormulario(deBeto.get(), {});
    EXPECT_EQ(deBeto->geometry(), QRect(70, 80, 300, 200));

    QSettings ajustes(archivo_, QSettings::IniFormat);
    EXPECT_EQ(ajustes.childGroups().size(), 2) << ajustes.childGroups().join(S(", ")).toStdString();
}

// A window never sized is given a size of at least 400×300; one the caller already resized to
// 333×222 is left as it is.
TEST_F(Pantallas, PrepararDaUnTamanoSoloALaVentanaSinTamano) {
    auto nueva = Ventana("FrmCorvan");
    const QSize antes = nueva->size();
    KitDe(S("ana")).PrepararFormulario(nueva.get(), 0);
    EXPECT_NE(nueva->size(), antes);
    EXPECT_GE(nueva->width(), 400);
    EXPECT_GE(nueva->height(), 300);

    auto dimensionada = Ventana("FrmCorvan");
    dimensionada->resize(333, 222);
    KitDe(S("ana")).PrepararFormulario(dimensionada.get(), 0);
    EXPECT_EQ(dimensionada->size(), QSize(333, 222));
}

// A null window makes all three calls return with no effect, and no settings file is created.
TEST_F(Pantallas, SinVentanaNoHaceNada) {
    FormKit kit = KitDe(S("ana"));
    kit.PrepararFormulario(nullptr, 0);
    kit.RestaurarFormulario(nullptr, {});
    kit.GuardarFormulario(nullptr, {});
    EXPECT_FALSE(QFile::exists(archivo_));
}

}  // namespace
