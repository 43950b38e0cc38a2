#include "frmPlanillaDatos.h"

#include "DialectoSql.h"
#include "FormKit.h"
#include "ModGlobal.h"
#include "Recordset.h"
#include "TqDbGridA.h"

#include <QFile>
#include <QRegularExpression>
#include <QScreen>

namespace corvan {

namespace {

// One stretch of text outside quotes made a single line: line breaks become
// blanks, then runs of two, three and four blanks become one, in that order.
QString Acortar(QString t) {
    t = FormKit::Reemplazar(t, QStringLiteral("\n"), QStringLiteral(" "));
    t = FormKit::Reemplazar(t, QStringLiteral("\r\n"), QStringLiteral(" "));
    t = FormKit::Reemplazar(t, QStringLiteral("\r"), QStringLiteral(" "));
    t = FormKit::Reemplazar(t, QStringLiteral("  "), QStringLiteral(" "));
    t = FormKit::Reemplazar(t, QStringLiteral("   "), QStringLiteral(" "));
    t = FormKit::Reemplazar(t, QStringLiteral("    "), QStringLiteral(" "));
    return t;
}

// The statement's first word, past blanks, comments and opening parentheses.
QString PrimeraPalabra(const QString& sentencia) {
    qsizetype i = 0;
    const qsizetype n = sentencia.size();
    for (;;) {
        while (i < n && (sentencia.at(i).isSpace() || sentencia.at(i) == QLatin1Char('('))) ++i;
        if (sentencia.mid(i, 2) == QLatin1String("--")) {
            const qsizetype fin = sentencia.indexOf(QLatin1Char('\n'), i);
            i = fin < 0 ? n : fin + 1;
        } else if (sentencia.mid(i, 2) == QLatin1String("/*")) {
            const qsizetype fin = sentencia.indexOf(QLatin1String("*/"), i + 2);
            i = fin < 0 ? n : fin + 2;
        } else {
            break;
        }
    }
    qsizetype fin = i;
    while (fin < n && (sentencia.at(fin).isLetterOrNumber() || sentencia.at(fin) == QLatin1Char('_'))) ++fin;
    return fin > i ? sentencia.mid(i, fin - i) : sentencia.mid(i, 1);
}

}  // namespace

QString ConsultaEnUnaLinea(const QString& consulta) {
    QString r;
    QString tramo;  // text outside quotes not yet shortened
    qsizetype i = 0;
    while (i < consulta.size()) {
        const QChar c = consulta.at(i);
        const QChar cierre = c == QLatin1Char('\'') ? QLatin1Char('\'')
                             : c == QLatin1Char('"') ? QLatin1Char('"')
                             : c == QLatin1Char('[') ? QLatin1Char(']')
                                                     : QChar();
        if (cierre.isNull()) {
            tramo += c;
            ++i;
            continue;
        }
        r += Acortar(tramo);
        tramo.clear();
        // The quoted text up to its closing mark (a doubled quote is part
        // of the text); an unclosed one runs to the end.
        qsizetype fin = i + 1;
        for (;;) {
            fin = consulta.indexOf(cierre, fin);
            if (fin < 0 || cierre == QLatin1Char(']')) break;
            if (fin + 1 < consulta.size() && consulta.at(fin + 1) == cierre) {
                fin += 2;
                continue;
            }
            break;
        }
        const qsizetype hasta = fin < 0 ? consulta.size() : fin + 1;
        r += consulta.mid(i, hasta - i);
        i = hasta;
    }
    return r + Acortar(tramo);
}

bool ClaveDistingueFilas(DataAccess& da, const QString& sql, const QString& clave) {
    static const QRegularExpression kNombre(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!kNombre.match(clave.trimmed()).hasMatch()) return false;
    // The ordering clause at the end is of no use to a count (and not
    // allowed inside a derived table).
    QString cuerpo = sql.trimmed();
    const qsizetype orden = cuerpo.lastIndexOf(QStringLiteral("order by"), -1, Qt::CaseInsensitive);
    if (orden >= 0 && cuerpo.indexOf(QLatin1Char(')'), orden) < 0) cuerpo = cuerpo.left(orden);
    const QString conteo = QStringLiteral("SELECT COUNT(*) AS FILAS, COUNT(DISTINCT [%1]) AS CLAVES FROM (%2) AS PLANILLA")
                               .arg(clave.trimmed(), cuerpo);
    Recordset rs;
    bool distingue = false;
    if (da.AbrirConsulta(conteo, rs, nullptr, 0, 1) && rs.Abierto() && !rs.Eof())
        distingue = rs[0].ComoTexto() == rs[1].ComoTexto();
    da.CerrarRecordset(rs);
    return distingue;
}

ConsultaPlanillaArchivo LeerConsultaPlanilla(const QString& ruta) {
    ConsultaPlanillaArchivo r;
    QFile archivo(ruta);
    if (ruta.trimmed().isEmpty() || !archivo.open(QIODevice::ReadOnly | QIODevice::Text)) {
        r.error = QStringLiteral("No se pudo leer el archivo de la consulta \"%1\": %2")
                      .arg(ruta, ruta.trimmed().isEmpty() ? QStringLiteral("no se indic\u00f3 ninguno")
                                                          : archivo.errorString());
        return r;
    }
    const QString texto = QString::fromUtf8(archivo.readAll());
    const qsizetype fin = texto.indexOf(QLatin1Char('\n'));
    const QString primera = (fin < 0 ? texto : texto.left(fin)).trimmed();
    static const QRegularExpression kLineaClave(QStringLiteral("^--\\s*clave\\s*:\\s*([A-Za-z_][A-Za-z0-9_]*)$"),
                                                QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = kLineaClave.match(primera);
    if (!m.hasMatch()) {
        r.error = QStringLiteral("La primera l\u00ednea de \"%1\" debe ser \"-- clave: <columna>\".").arg(ruta);
        return r;
    }
    const QString sql = fin < 0 ? QString() : texto.mid(fin + 1).trimmed();
    if (sql.isEmpty()) {
        r.error = QStringLiteral("El archivo \"%1\" no tiene la consulta.").arg(ruta);
        return r;
    }
    // A datasheet shows rows: one query, nothing that writes. The connection
    // is read-only besides (ConexionSoloLectura); this says why up front.
    const QStringList sentencias = dialecto::DividirLote(sql);
    if (sentencias.size() != 1) {
        r.error = QStringLiteral("El archivo \"%1\" tiene %2 sentencias: la planilla muestra las filas de una sola "
                                 "consulta.")
                      .arg(ruta)
                      .arg(sentencias.size());
        return r;
    }
    const QString palabra = PrimeraPalabra(sentencias.front());
    static const QStringList kConsultas{QStringLiteral("SELECT"), QStringLiteral("WITH"), QStringLiteral("EXEC"),
                                        QStringLiteral("EXECUTE")};
    if (!kConsultas.contains(palabra.toUpper())) {
        r.error = QStringLiteral("La planilla solo muestra filas: la consulta de \"%1\" empieza con \"%2\" y solo se "
                                 "admiten SELECT, WITH o EXEC.")
                      .arg(ruta, palabra);
        return r;
    }
    r.clave = m.captured(1);
    r.sql = sql;
    return r;
}

frmPlanillaDatos::frmPlanillaDatos(ModGlobal& g, QWidget* parent) : QWidget(parent, Qt::Window), g_(g) {
    setObjectName(QStringLiteral("frmPlanillaDatos"));
    setWindowTitle(QStringLiteral("Planilla de Datos"));
    grilla_ = new TqDbGridA(g_, this);
    grilla_->setObjectName(QStringLiteral("TqDbGridA1"));
    // The datasheet's column choice is its own, apart from the settlement
    // grid's (they show different statements).
    grilla_->FijarNombrePreferencia(QStringLiteral("@PLANILLA"));
    // Wide enough for the search box and the record toolbar, never larger
    // than the screen it opens on (a 1024 x 768 screen gets all of it, the
    // title bar included: the size set here is the window's inside).
    constexpr int kTitulo = 40;
    QSize tamano(1200, 720);
    if (const QScreen* pantalla = screen())
        tamano = tamano.boundedTo(pantalla->availableGeometry().size() - QSize(0, kTitulo));
    resize(tamano);
}

frmPlanillaDatos::~frmPlanillaDatos() = default;

void frmPlanillaDatos::Cargar() {
    cargada_ = true;
    grilla_->pColorIntercalado = true;
    grilla_->FijarColumnas(true);
    grilla_->FijarPrimaryKey(ClavePlanilla);
    grilla_->FijarPageSize(2000);
    const QString sql = ConsultaEnUnaLinea(ConsultaPlanilla);
    grilla_->FijarRetenerFilas(!sql.contains(QStringLiteral("exec "), Qt::CaseInsensitive) &&
                               !ClaveDistingueFilas(g_.Datos(), sql, ClavePlanilla));
    grilla_->FijarSQL(sql);
    grilla_->pConnString = g_.Datos().CadenaConexion();
    grilla_->LoadTqDBGrid();
}

void frmPlanillaDatos::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (!cargada_) Cargar();
}

void frmPlanillaDatos::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // 100 twips less each way than the window.
    const int margen = 100 / TwipsPorPixel;
    grilla_->setGeometry(0, 0, std::max(width() - margen, 0), std::max(height() - margen, 0));
}

}  // namespace corvan
