// F1 opens the operator's guide beside the settlement screen, in Spanish,
// once however often it is pressed; its "Acerca de Corvan" names the
// version, the engine and database in use and the data folder, and never
// the password.

#include "ConductorModal.h"
#include "EscenaPantalla.h"
#include "ImpresionQt.h"

#include "VentanaAyuda.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>

using namespace corvan;
using namespace corvan::prueba;

namespace {

QString T(const char* s) { return QString::fromUtf8(s); }

// Instantiated below for both SQLite and PostgreSQL, so every check runs against each engine.
class Ayuda : public ::testing::TestWithParam<Backend> {};

TEST_P(Ayuda, F1AbreLaGuiaYAcercaDeDiceQueBaseSeUsa) {
    EscenaPantalla e(GetParam(), Datos::Chicos);
    e.Abrir();
    e.Tecla(Qt::Key_F1);
    VentanaAyuda* ayuda = e.frm().Ayuda();
    ASSERT_NE(ayuda, nullptr);
    EXPECT_TRUE(ayuda->isVisible());
    const QString guia = ayuda->Texto()->toPlainText();
    for (const char* titulo : {"Guía del operador", "Una liquidación de principio a fin", "La lista de números",
                               "La planilla de datos", "Teclas"})
        EXPECT_TRUE(guia.contains(T(titulo))) << titulo;
    // Pressed again: the same window.
    e.frm().activateWindow();
    // The screen is activated first so that F1 goes to it; a second press must return the same
    // window rather than open a new one.
    e.Tecla(Qt::Key_F1);
    EXPECT_EQ(e.frm().Ayuda(), ayuda);

    QString detalle;
    // The callback runs on the modal dialog, keeps the detail label's text and closes the dialog;
    // the checks below require that it ran and that the close was not forced.
    ConductorModal conductor([&](QWidget* modal) {
        EXPECT_EQ(modal->windowTitle(), QStringLiteral("Acerca de Corvan"));
        if (auto* l = modal->findChild<QLabel*>(QStringLiteral("DetalleAcercaDe"))) detalle = l->text();
        modal->close();
    });
    QTest::mouseClick(ayuda->BotonAcercaDe(), Qt::LeftButton);
    ASSERT_TRUE(conductor.Actuo());
    EXPECT_FALSE(conductor.Forzado());
    const QStringList lineas = detalle.split(QLatin1Char('\n'));
    // The four lines are version, engine, database and data folder, in that order.
    ASSERT_EQ(lineas.size(), 4) << detalle.toStdString();
    EXPECT_TRUE(lineas[0].startsWith(T("Versión: "))) << lineas[0].toStdString();
    const bool sqlite = GetParam() == Backend::SQLite;
    EXPECT_EQ(lineas[1], T("Motor de base de datos: ") + (sqlite ? T("SQLite") : T("PostgreSQL")));
    if (sqlite) {
        // On SQLite the database line carries a file path, and cleanPath makes the comparison
        // ignore separator and redundant-segment differences.
        EXPECT_EQ(QDir::cleanPath(lineas[2].mid(T("Base de datos: ").size())), QDir::cleanPath(e.Destino()));
    } else {
        // On PostgreSQL only the prefix up to the database name is checked; anything after it is
        // not checked.
        EXPECT_TRUE(lineas[2].startsWith(T("Base de datos: ") + e.da().BaseDeDatos())) << lineas[2].toStdString();
    }
    EXPECT_TRUE(lineas[3].startsWith(T("Carpeta de datos: ")));
    const QString clave = e.da().Password();
    // An empty password is skipped because every string contains the empty string.
    if (!clave.isEmpty()) EXPECT_FALSE(detalle.contains(clave));

    // Esc closes the guide; the screen stays.
    ayuda->activateWindow();
    QTest::keyClick(ayuda->Texto(), Qt::Key_Escape);
    // Posted deferred deletions are delivered so that a closed guide queued for deletion is gone
    // before Ayuda() is read.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(e.frm().Ayuda(), nullptr);
    EXPECT_TRUE(e.frm().isVisible());
}

INSTANTIATE_TEST_SUITE_P(Motores, Ayuda, ::testing::Values(Backend::SQLite, Backend::Postgres),
                         [](const auto& info) { return NombreBackend(info.param); });

}  // namespace
