// The field binder on a form laid out like the settlement screen's header:
// four fields marked with DataField/Tag/TabIndex and the two buttons that
// take part in the tab order.
#include "FieldBinder.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QTest>

#include <memory>

using corvan::FieldBinder;

namespace {

// Turns a UTF-8 literal into a QString, so the accented captions and names in these sources are
// read as UTF-8.
QString T(const char* s) { return QString::fromUtf8(s); }

// The header band: fields 0..3 (Liquidacion, UNegocio, Fecha_desde,
// Fecha_Hasta with tab order 0, 11, 1, 2), CmdGenerar (3) and CmdComision
// (10) inside a frame, plus a line edit that is not a data field.
class Cabecera {
public:
    // Every widget gets a parent in the window tree, so destroying ventana_ deletes all of them;
    // the lists and the map keep only raw pointers into that tree.
    Cabecera() {
        ventana_ = std::make_unique<QWidget>();
        auto* marco = new QFrame(ventana_.get());
        auto* linea = new QHBoxLayout(marco);
        struct Def {
            const char* dataField;
            const char* tag;
            int tab;
        };
        // The position i becomes the widget's key "i". With TabIndex 0, 11, 1, 2 plus the buttons'
        // 3 and 10, the tab order is 0, 2, 3, generar, comision, 1, and then back to 0.
        const Def defs[] = {{"Liquidacion", "V_MV_CORVAN", 0},
                            {"UNegocio", "V_TA_Unegocio", 11},
                            {"Fecha_desde", "fecha", 1},
                            {"Fecha_Hasta", "fecha", 2}};
        for (int i = 0; i < 4; ++i) {
            auto* campo = new QLineEdit(marco);
            campo->setProperty("DataField", T(defs[i].dataField));
            campo->setProperty("Tag", T(defs[i].tag));
            campo->setProperty("TabIndex", defs[i].tab);
            // Non-empty text, so the PrepararCampos test can see that it is cleared.
            campo->setText(T("valor %1").arg(i));
            linea->addWidget(campo);
            campos_ << campo;
            // Keys are the index as a string, so the parameter tables can name fields "0".."3".
            widgets_.insert(QString::number(i), campo);
        }
        // Created in the opposite order of their TabIndex: the order is the
        // property's, not the creation's.
        auto* comision = new QPushButton(T("Reca&lcular Comision Agencia"), marco);
        comision->setProperty("TabIndex", 10);
        auto* generar = new QPushButton(T("&Ejecutar Consulta >>>"), marco);
        generar->setProperty("TabIndex", 3);
        linea->addWidget(comision);
        linea->addWidget(generar);
        widgets_.insert(T("comision"), comision);
        widgets_.insert(T("generar"), generar);

        // A child of the window but outside the frame, with neither DataField nor TabIndex. It is
        // the widget PrepararCampos must leave alone, and a starting point that has no tab order.
        auto* ajeno = new QLineEdit(ventana_.get());
        ajeno->setText(T("no es un campo"));
        widgets_.insert(T("ajeno"), ajeno);

        // Installed on ventana_, so ventana()->layout() in the compound-widget test returns this
        // column.
        auto* columna = new QVBoxLayout(ventana_.get());
        columna->addWidget(marco);
        columna->addWidget(ajeno);
    }

    QWidget* ventana() { return ventana_.get(); }
    QList<QLineEdit*> campos() const { return campos_; }
    QLineEdit* campo(int i) const { return campos_[i]; }
    QWidget* widget(const QString& nombre) const { return widgets_.value(nombre); }
    // The widget's name in this fixture ("0".."3", "generar", ...).
    QString NombreDe(QWidget* w) const { return w ? widgets_.key(w, T("otro")) : T("ninguno"); }

    // The window must be shown and active before setFocus is called, or QApplication::focusWidget
    // would not report the focused field that the Avanzar tests compare against.
    void Mostrar() {
        ventana_->show();
        QApplication::setActiveWindow(ventana_.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(ventana_.get()));
    }

private:
    std::unique_ptr<QWidget> ventana_;
    QList<QLineEdit*> campos_;
    QMap<QString, QWidget*> widgets_;
};

// ---- PrepararCampos -----------------------------------------------------------------

TEST(PrepararCampos, VaciaLosCamposDeDatosYRespetaLosDemas) {
    Cabecera c;
    FieldBinder().PrepararCampos(c.ventana());
    // Each data field must end empty; the DataField name is streamed so a failure says which one
    // kept its text.
    for (QLineEdit* campo : c.campos()) EXPECT_EQ(campo->text(), QString()) << campo->property("DataField").toString().toStdString();
    // The line edit without DataField keeps its text.
    EXPECT_EQ(static_cast<QLineEdit*>(c.widget(T("ajeno")))->text(), T("no es un campo"));
}

// ---- EsTeclaAvance ------------------------------------------------------------------

TEST(EsTeclaAvance, SoloEnterYTabulador) {
    FieldBinder b;
    // Every code from 0 to 255 is checked; only 13 (Enter) and 9 (Tab) may count as advance keys.
    for (int tecla = 0; tecla < 256; ++tecla) EXPECT_EQ(b.EsTeclaAvance(tecla), tecla == 13 || tecla == 9) << tecla;
}

// ---- FiltrarTecla -------------------------------------------------------------------

struct CasoFiltro {
    const char* nombre;
    const char* dataField;  // nullptr: a line edit without the property
    // Character codes before and after filtering; a salida of 0 means the character is cancelled.
    int entrada;
    int salida;
};

// Lets gtest print a parameter by its case name instead of dumping the struct's bytes.
void PrintTo(const CasoFiltro& c, std::ostream* os) { *os << c.nombre; }

class FiltroDeTeclas : public ::testing::TestWithParam<CasoFiltro> {};

TEST_P(FiltroDeTeclas, DejaPasarCambiaOAnulaElCaracter) {
    const CasoFiltro& c = GetParam();
    // A lone line edit is enough, because each case only varies the widget's DataField property.
    QLineEdit campo;
    if (c.dataField) campo.setProperty("DataField", T(c.dataField));
    int caracter = c.entrada;
    // caracter is passed by reference and rewritten in place.
    FieldBinder().FiltrarTecla(&campo, caracter);
    EXPECT_EQ(caracter, c.salida);
}

// DataField is matched without regard to case (LIQUIDACION, fecha_hasta, unegocio). Liquidacion
// keeps only ASCII digits. The two date fields also allow '/'. UNegocio turns letters to upper
// case, including 0x00F1 into 0x00D1. Backspace (8) always passes, and any other field or a
// missing property leaves the character as it is.
INSTANTIATE_TEST_SUITE_P(
    Casos, FiltroDeTeclas,
    ::testing::Values(
        CasoFiltro{"numero_acepta_digitos", "Liquidacion", '7', '7'},
        CasoFiltro{"numero_acepta_cero_y_nueve", "Liquidacion", '0', '0'},
        CasoFiltro{"numero_anula_letras", "Liquidacion", 'a', 0},
        CasoFiltro{"numero_anula_la_barra", "Liquidacion", '/', 0},
        CasoFiltro{"numero_anula_signo_y_coma", "Liquidacion", '-', 0},
        CasoFiltro{"numero_anula_digitos_que_no_son_ascii", "Liquidacion", 0x0663, 0},
        CasoFiltro{"numero_deja_pasar_el_retroceso", "Liquidacion", 8, 8},
        CasoFiltro{"numero_con_otra_grafia_tambien_filtra", "LIQUIDACION", 'x', 0},
        CasoFiltro{"fecha_desde_acepta_digitos", "Fecha_desde", '3', '3'},
        CasoFiltro{"fecha_desde_acepta_la_barra", "Fecha_desde", '/', '/'},
        CasoFiltro{"fecha_desde_anula_letras", "Fecha_desde", 'e', 0},
        CasoFiltro{"fecha_desde_anula_el_guion", "Fecha_desde", '-', 0},
        CasoFiltro{"fecha_desde_deja_pasar_el_retroceso", "Fecha_desde", 8, 8},
        CasoFiltro{"fecha_hasta_acepta_la_barra", "Fecha_Hasta", '/', '/'},
        CasoFiltro{"fecha_hasta_en_mayusculas_anula_letras", "FECHA_HASTA", 'Z', 0},
        CasoFiltro{"fecha_hasta_deja_pasar_el_retroceso", "fecha_hasta", 8, 8},
        CasoFiltro{"unidad_pasa_letras_a_mayusculas", "UNegocio", 'a', 'A'},
        CasoFiltro{"unidad_pasa_enie_a_mayusculas", "UNegocio", 0x00F1, 0x00D1},
        CasoFiltro{"unidad_deja_las_mayusculas", "UNegocio", 'Q', 'Q'},
        CasoFiltro{"unidad_deja_los_digitos", "UNegocio", '4', '4'},
        CasoFiltro{"unidad_deja_la_barra", "UNegocio", '/', '/'},
        CasoFiltro{"unidad_deja_pasar_el_retroceso", "unegocio", 8, 8},
        CasoFiltro{"otro_campo_deja_todo", "Observaciones", 'a', 'a'},
        CasoFiltro{"otro_campo_deja_la_barra", "Observaciones", '/', '/'},
        CasoFiltro{"sin_dato_deja_todo", nullptr, 'x', 'x'}),
    [](const auto& info) { return std::string(info.param.nombre); });

// A null widget must leave the character unchanged rather than fail.
TEST(FiltrarTecla, SinCampoNoCambiaNada) {
    int caracter = 'a';
    FieldBinder().FiltrarTecla(nullptr, caracter);
    EXPECT_EQ(caracter, 'a');
}

// ---- IndiceCampo --------------------------------------------------------------------

struct CasoIndice {
    const char* nombre;
    int esperado;
};

void PrintTo(const CasoIndice& c, std::ostream* os) { *os << c.nombre; }

class IndiceDeCampo : public ::testing::TestWithParam<CasoIndice> {};

// IndiceCampo returns the list position of the field whose DataField equals the name without
// regard to case, or -1 if there is none.
TEST_P(IndiceDeCampo, EncuentraElCampoSinImportarMayusculas) {
    Cabecera c;
    EXPECT_EQ(FieldBinder().IndiceCampo(T(GetParam().nombre), c.campos()), GetParam().esperado);
}

// Every spelling the screen uses, and names that match no field.
INSTANTIATE_TEST_SUITE_P(Grafias, IndiceDeCampo,
                         ::testing::Values(CasoIndice{"Liquidacion", 0}, CasoIndice{"liquidacion", 0},
                                           CasoIndice{"LIQUIDACION", 0}, CasoIndice{"UNegocio", 1},
                                           CasoIndice{"unegocio", 1}, CasoIndice{"FECHA_DESDE", 2},
                                           CasoIndice{"fecha_desde", 2}, CasoIndice{"FECHA_HASTA", 3},
                                           CasoIndice{"fecha_hasta", 3}, CasoIndice{"Fecha", -1},
                                           CasoIndice{"Liquidacion2", -1}, CasoIndice{"", -1}),
                         [](const auto& info) {
                             // gtest parameter names must be non-empty, so the empty-name case is
                             // called "vacio".
                             const std::string n = info.param.nombre;
                             return n.empty() ? std::string("vacio") : n;
                         });

TEST(IndiceCampo, SaltaLasEntradasNulasYNoCuentaLasOtrasListas) {
    Cabecera c;
    // The result is a position in the given list, not the fixture's index: Liquidacion sits at 2
    // here, the leading null is skipped but still takes a position, and UNegocio is absent, so the
    // answer is -1.
    QList<QLineEdit*> lista = {nullptr, c.campo(3), c.campo(0)};
    EXPECT_EQ(FieldBinder().IndiceCampo(T("liquidacion"), lista), 2);
    EXPECT_EQ(FieldBinder().IndiceCampo(T("unegocio"), lista), -1);
}

// ---- Avanzar ------------------------------------------------------------------------

struct CasoAvance {
    const char* nombre;
    const char* desde;
    // Fixture names of widgets that are disabled or hidden before the window is shown.
    QStringList bloqueados;
    QStringList ocultos;
    // Key code as used by EsTeclaAvance; 13 and 9 advance the focus, while 65 and 27 must leave it
    // where it is.
    int tecla;
    const char* hacia;
};

void PrintTo(const CasoAvance& c, std::ostream* os) { *os << c.nombre; }

class AvanceDeFoco : public ::testing::TestWithParam<CasoAvance> {};

TEST_P(AvanceDeFoco, PasaAlSiguienteHabilitadoYVisiblePorTabIndex) {
    const CasoAvance& c = GetParam();
    Cabecera cab;
    for (const QString& n : c.bloqueados) cab.widget(n)->setEnabled(false);
    for (const QString& n : c.ocultos) cab.widget(n)->hide();
    cab.Mostrar();
    QWidget* desde = cab.widget(T(c.desde));
    // The ASSERT checks that the starting focus really took, so a focus problem is not blamed on
    // Avanzar.
    desde->setFocus(Qt::OtherFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), desde);

    // Only the window and the key are passed, so Avanzar has to find the current focus widget by
    // itself.
    FieldBinder().Avanzar(cab.ventana(), c.tecla);

    EXPECT_EQ(cab.NombreDe(QApplication::focusWidget()), T(c.hacia));
}

// Worked examples of the order 0→2→3→generar→comision→1→0. From 0 with 1, 2 and 3 disabled, focus
// jumps to generar (TabIndex 3). With comision hidden, generar goes to 1 (11). When everything but
// 0 is disabled, focus stays on 0. From comision with 1 disabled, it wraps to 0. From ajeno, which
// has no TabIndex, it goes to the lowest, 0.
INSTANTIATE_TEST_SUITE_P(
    Casos, AvanceDeFoco,
    ::testing::Values(
        CasoAvance{"numero_a_fecha_desde", "0", {}, {}, 13, "2"},
        CasoAvance{"fecha_desde_a_fecha_hasta_con_tabulador", "2", {}, {}, 9, "3"},
        CasoAvance{"fecha_hasta_al_boton_ejecutar", "3", {}, {}, 13, "generar"},
        CasoAvance{"ejecutar_a_recalcular", "generar", {}, {}, 13, "comision"},
        CasoAvance{"recalcular_a_la_unidad", "comision", {}, {}, 9, "1"},
        CasoAvance{"unidad_vuelve_al_numero", "1", {}, {}, 13, "0"},
        CasoAvance{"campos_bloqueados_van_al_boton", "0", {"1", "2", "3"}, {}, 13, "generar"},
        CasoAvance{"fecha_hasta_bloqueada_se_salta", "2", {"3"}, {}, 13, "generar"},
        CasoAvance{"boton_oculto_se_salta", "generar", {}, {"comision"}, 13, "1"},
        CasoAvance{"todo_bloqueado_menos_el_numero_queda_en_el", "0", {"1", "2", "3", "generar", "comision"}, {}, 13,
                   "0"},
        CasoAvance{"la_ultima_bloqueada_da_la_vuelta", "comision", {"1"}, {}, 13, "0"},
        CasoAvance{"desde_un_widget_sin_orden_va_al_primero", "ajeno", {}, {}, 13, "0"},
        CasoAvance{"otra_tecla_no_mueve", "0", {}, {}, 65, "0"},
        CasoAvance{"escape_no_mueve", "2", {}, {}, 27, "2"}),
    [](const auto& info) { return std::string(info.param.nombre); });

TEST(Avanzar, DesdeElHijoDeUnWidgetConOrdenUsaElOrdenDelPadre) {
    // A compound widget carries the TabIndex while an inner child of it has
    // the focus.
    Cabecera cab;
    // TabIndex 5 falls between generar (3) and comision (10). The inner line edit has no TabIndex,
    // so the order has to come from its parent, and the next widget is comision.
    auto* compuesto = new QWidget(cab.ventana());
    compuesto->setProperty("TabIndex", 5);
    auto* interno = new QLineEdit(compuesto);
    // Added to the window's column, so it is visible and can take focus.
    cab.ventana()->layout()->addWidget(compuesto);
    cab.Mostrar();
    interno->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), interno);
    FieldBinder().Avanzar(cab.ventana(), 13);
    EXPECT_EQ(cab.NombreDe(QApplication::focusWidget()), T("comision"));
}

}  // namespace
