// The extended grid's printable view: the table written as an .htm file in
// the temporary folder, read back into a text document and shown in the
// print preview.

#include "TqDbGridA.h"

#include "ModGlobal.h"
#include "VistaPreviaHtml.h"

#include <QCoreApplication>
#include <QFile>
#include <QPrintPreviewDialog>
#include <QPrinter>

namespace corvan {

QString TqDbGridA::getCabeceraHTML(const QString& titulo, bool marcos) const {
    QString producto = QCoreApplication::applicationName();
    if (producto.isEmpty()) producto = QStringLiteral("Corvan");
    return corvan::getCabeceraHTML(titulo, marcos, producto, Global().Ahora().date());
}

void TqDbGridA::VistaPreviaGrid(const TablaCeldas& grilla) {
    documento_.clear();
    const QString ruta = ArchivoVistaPrevia(Global().Sistema().CarpetaTemporal(), Global().Ahora());
    // The last column is left out when it is the key the grid shows last;
    // a statement whose key sits elsewhere keeps its last data column.
    const QString ultima = grilla.TextMatrix(0, grilla.Cols() - 1).trimmed();
    const QString clave = PrimaryKey().trimmed().isEmpty() ? QStringLiteral("ID") : PrimaryKey().trimmed();
    const bool sinUltima = ultima.compare(clave, Qt::CaseInsensitive) == 0;
    const QString texto =
        TextoVistaPrevia(grilla, getCabeceraHTML(QStringLiteral("Detalle"), false), sinUltima);
    const bool escrito = Atrapar([&] {
        QString error;
        if (EscribirVistaPrevia(ruta, texto, &error)) return ErrorPrograma{};
        ErrorPrograma e;
        e.numero = 75;
        e.descripcion = QStringLiteral("No se pudo escribir \"%1\": %2").arg(ruta, error);
        e.origen = QStringLiteral("TqDbGridA");
        return e;
    });
    if (!escrito) return;
    archivoVista_ = ruta;
    // The document shows what the file holds, as a browser opening it would.
    QFile archivo(ruta);
    if (archivo.open(QIODevice::ReadOnly)) documento_.setHtml(QString::fromLatin1(archivo.readAll()));
    PreviaFinal();
}

void TqDbGridA::ImprimirVista(QPrinter* printer) { documento_.print(printer); }

void TqDbGridA::PreviaFinal() {
    Global().ProcesarEventos();
    QPrinter printer(QPrinter::HighResolution);
    // A grid is wider than it is long: the page starts across.
    printer.setPageOrientation(QPageLayout::Landscape);
    QPrintPreviewDialog dialogo(&printer, this);
    dialogo.setObjectName(QStringLiteral("VistaPrevia"));
    dialogo.setWindowTitle(QStringLiteral("Vista Previa"));
    connect(&dialogo, &QPrintPreviewDialog::paintRequested, this, &TqDbGridA::ImprimirVista);
    dialogo.exec();
}

}  // namespace corvan
