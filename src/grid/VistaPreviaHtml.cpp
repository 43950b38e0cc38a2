/*
 * Turns a grid's cells into an HTML preview page and writes it to a file. Cell backgrounds become
 * colour numbers with red in the low byte. ColorARGB turns those numbers into "#RRGGBB" text, and
 * two named numbers stand for the window and button-face colours. TextoVistaPrevia puts the header
 * from getCabeceraHTML in front of one table row per grid row. ArchivoVistaPrevia names the file
 * after the current time, and EscribirVistaPrevia stores the text as one byte per character.
 */
#include "VistaPreviaHtml.h"

#include "FormKit.h"

#include <QSaveFile>

namespace corvan {

namespace {

const QString kFinLinea = QStringLiteral("\r\n");

}  // namespace

QColor ColorCaraBoton() { return QColor(240, 240, 240); }

// The decimal text is a word with blue in the high byte. For example, 255 pads to "0000FF", and
// swapping the byte pairs gives "#FF0000". Text that is not a number counts as 0 and gives
// "#000000".
QString ColorARGB(const QString& colorDecimal) {
    bool ok = false;
    const qint64 numero = colorDecimal.trimmed().toLongLong(&ok);
    // A system colour is a negative 32-bit number; its hexadecimal form is
    // that of the unsigned word.
    const quint32 palabra = quint32(ok ? numero : 0);
    // For a negative word, right(6) keeps only the low three bytes of its eight hex digits.
    const QString hex = QString::number(palabra, 16).toUpper().rightJustified(6, QLatin1Char('0')).right(6);
    return QLatin1Char('#') + hex.mid(4, 2) + hex.mid(2, 2) + hex.mid(0, 2);
}

qint64 NumeroColor(const QColor& color) {
    // For example, QColor(1, 2, 3) gives 1 + 512 + 196608 = 197121.
    return qint64(color.red()) + 256 * qint64(color.green()) + 65536 * qint64(color.blue());
}

QColor ColorDeNumero(qint64 numero) {
    // The two system numbers are checked before the byte decoding, so they map to fixed colours
    // and are not read as bytes.
    if (numero == kColorVentana) return QColor(255, 255, 255);
    if (numero == kColorCaraBoton) return ColorCaraBoton();
    return QColor(int(numero & 0xFF), int((numero >> 8) & 0xFF), int((numero >> 16) & 0xFF));
}

qint64 NumeroColorCelda(const QColor& fondo, int fila) {
    // A cell with no colour set takes the button face on row 0 and the window colour on every
    // other row.
    if (!fondo.isValid()) return fila == 0 ? kColorCaraBoton : kColorVentana;
    if (fondo == ColorCaraBoton()) return kColorCaraBoton;
    return NumeroColor(fondo);
}

QString AperturaCelda(const QString& colorHtml) {
    // These two colour texts get fixed backgrounds; any other text goes into bgcolor as it is.
    if (colorHtml == QLatin1String("#050000")) return QStringLiteral("<TD bgcolor='white' > ");
    if (colorHtml == QLatin1String("#0F0000")) return QStringLiteral("<TD bgcolor='#F2F3F1' > ");
    return QStringLiteral("<TD bgcolor='") + colorHtml + QStringLiteral("' > ");
}

QString getCabeceraHTML(const QString& titulo, bool marcos, const QString& producto, const QDate& hoy) {
    const auto comillas = [](const char* v) { return QLatin1Char('\'') + QLatin1String(v) + QLatin1Char('\''); };
    QString h;
    h += QStringLiteral("<HTML>");
    h += QStringLiteral("<HEAD>");
    h += QStringLiteral("<META NAME=\"\"; GENERATOR; \"\"; CONTENT = \"\"");
    h += producto;
    h += QStringLiteral("\"\" > ");
    h += QStringLiteral("<META HTTP-EQUIV=\"\"Content-Type\"\"; CONTENT = \"\"; Text / html; Charset = iso - 8859 - 1; \"\" > ");
    h += QStringLiteral("<!-- Generado por Solvaro - ");
    h += hoy.toString(QStringLiteral("dd-MM-yyyy"));
    h += QStringLiteral("-->");
    h += QStringLiteral("<TITLE> ") + titulo + QStringLiteral("</TITLE>");
    h += QStringLiteral("<LINK REL =") + comillas("stylesheet") + QStringLiteral(" TYPE=") + comillas("text/css") +
         QStringLiteral(" HREF=") + comillas("Style_Pelvadi.css") + QStringLiteral(" TITLE=") + comillas("Style") +
         QStringLiteral(">");
    h += QStringLiteral("</HEAD>");
    // With frames the BODY tag is not opened here.
    if (!marcos) h += QStringLiteral("<BODY>");
    return h;
}

QString TextoVistaPrevia(const TablaCeldas& tabla, const QString& cabecera, bool sinUltima) {
    // Column 0 is never written. With 5 columns, columns 1 to 4 are written, or 1 to 3 when
    // sinUltima is set.
    const int hasta = sinUltima ? tabla.Cols() - 2 : tabla.Cols() - 1;
    QString t = cabecera + kFinLinea;
    t += QStringLiteral("<TABLE Border=0.5>") + kFinLinea;
    for (int f = 0; f < tabla.Rows(); ++f) {
        t += QStringLiteral("<TR>") + kFinLinea;
        for (int c = 1; c <= hasta; ++c) {
            const QString color =
                ColorARGB(QString::number(NumeroColorCelda(tabla.ColorFondo(f, c), f)));
            // A text such as "<Sin dato>" must show as typed, not as a tag.
            t += AperturaCelda(color) + tabla.TextMatrix(f, c).toHtmlEscaped() + QStringLiteral(" </TD>") +
                 kFinLinea;
        }
        t += QStringLiteral("</TR>") + kFinLinea;
    }
    t += QStringLiteral("</TABLE>") + kFinLinea;
    t += QStringLiteral("</BODY>") + kFinLinea;
    t += QStringLiteral("</HTML>") + kFinLinea;
    return t;
}

QString ArchivoVistaPrevia(const QString& carpetaTemporal, const QDateTime& ahora) {
    const QDate d = ahora.date();
    const QTime h = ahora.time();
    // The parts are not zero-padded and have no separators between them.
    return FormKit::AgregarBarra(carpetaTemporal) + QLatin1Char('C') + QString::number(d.day()) +
           QString::number(d.month()) + QString::number(d.year()) + QString::number(h.hour()) +
           QString::number(h.minute()) + QString::number(h.second()) + QStringLiteral(".htm");
}

bool EscribirVistaPrevia(const QString& ruta, const QString& texto, QString* error) {
    QByteArray bytes;
    bytes.reserve(texto.size());
    // Characters up to 0xFF are stored as single bytes, which matches the iso-8859-1 charset in
    // the header. Any other character becomes a decimal HTML character reference.
    for (const char32_t ch : texto.toUcs4()) {
        if (ch <= 0xFF)
            bytes.append(char(ch));
        else
            bytes.append("&#" + QByteArray::number(quint32(ch)) + ';');
    }
    QSaveFile archivo(ruta);
    // QSaveFile replaces the target only on commit, so a failed write leaves any earlier file in
    // place. The error text comes from the device.
    if (!archivo.open(QIODevice::WriteOnly) || archivo.write(bytes) != bytes.size() || !archivo.commit()) {
        if (error) *error = archivo.errorString();
        return false;
    }
    return true;
}

}  // namespace corvan
