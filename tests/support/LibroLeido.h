#pragma once
// A workbook as openpyxl reads it back (leer_libro.py, run by the system's
// python3): the first sheet's cells and column widths. The writer under test
// plays no part in reading.

#include <QJsonObject>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>
#include <optional>

namespace corvan::prueba {

struct CeldaLeida {
    QString tipo;     // texto, numero, fecha, hora, formula, vacia
    QString valor;    // "tipo:value", e.g. "numero:1234.56", "fecha:2021-03-25 00:00:00"
    QString formato;  // number format as stored ("General" when none)
    bool negrita = false;
    double tamano = 0;
    QString color;    // font colour "FFRRGGBB", "" automatic
    QString relleno;  // solid fill "FFRRGGBB", "" none
    QString borde;    // the four edges' line styles, "left,right,top,bottom"
};

class LibroLeido {
public:
    // Reads the file (test failure when the reader fails).
    static LibroLeido Leer(const QString& ruta);

    bool Leido() const { return leido_; }
    QStringList Hojas() const { return hojas_; }
    QString Activa() const { return activa_; }
    // The cell at sheet row and column (1-based); nullopt when not stored.
    std::optional<CeldaLeida> Celda(int fila, int col) const;
    // "tipo:value" of the cell, "" when not stored or empty.
    QString Valor(int fila, int col) const;
    // The values of a row from column 1 to the last stored one.
    QStringList Fila(int fila) const;
    int UltimaFila() const;
    // The custom width of a column ("A"), nullopt for the default width.
    std::optional<double> Ancho(const QString& letra) const;
    // Every stored cell holding a formula.
    QStringList Formulas() const;
    // The first sheet's page set-up and panes as openpyxl reports them, by
    // name: "orientacion" (landscape/portrait), "papel" (9 = A4),
    // "ajustarPagina" (true/false), "paginasAncho", "paginasAlto",
    // "filasRepetidas" ("7:7"), "inmovilizada" (the first scrolling cell, "A8").
    QString Impresion(const QString& clave) const { return impresion_.value(clave); }

private:
    bool leido_ = false;
    QStringList hojas_;
    QString activa_;
    QMap<QPair<int, int>, CeldaLeida> celdas_;
    QMap<QString, std::optional<double>> anchos_;
    QMap<QString, QString> impresion_;
};

}  // namespace corvan::prueba
