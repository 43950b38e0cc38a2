// What a long press shows while it works: the busy pointer and its status
// line from the start, the status bar's progress bar only once it has taken
// more than a second, and nothing of either once it is over.

#include "FormKit.h"
#include "Regional.h"
#include "TrabajoEnCurso.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QProgressBar>
#include <QThread>

using namespace corvan;

TEST(TrabajoEnCurso, PunteroYLineaEnseguidaBarraPasadoUnSegundo) {
    Regional regional;
    FormKit formularios(nullptr, &regional);
    QProgressBar barra;
    barra.hide();
    QStringList lineas;
    {
        TrabajoEnCurso trabajo(formularios, &barra, [&](const QString& t) { lineas << t; },
                               QStringLiteral("Grabando la liquidación 14..."));
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        EXPECT_EQ(lineas, QStringList{QStringLiteral("Grabando la liquidación 14...")});
        trabajo.Avance(10, 100);
        EXPECT_TRUE(barra.isHidden());
        QThread::msleep(1100);
        trabajo.Avance(50, 100);
        EXPECT_FALSE(barra.isHidden());
        EXPECT_EQ(barra.value() * 100 / barra.maximum(), 50);
        // A step that ended its own wait does not take the pointer away.
        formularios.CursorEspera(0);
        trabajo.Etapa(QStringLiteral("Leyendo..."));
        EXPECT_NE(QGuiApplication::overrideCursor(), nullptr);
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(barra.isHidden());
    EXPECT_EQ(lineas.last(), QStringLiteral("Leyendo..."));
}
