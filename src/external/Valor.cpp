#include "Valor.h"

#include "DialectoSql.h"

#include <QTimeZone>
#include <cmath>

namespace corvan {

QDateTime FechaHoraNaive(const QDate& d, const QTime& t) {
    // UTC is used only as a zone without daylight-saving gaps, so that every
    // wall-clock reading the database holds can be represented.
    return QDateTime(d, t, QTimeZone::utc());
}

Valor::Valor(const QDateTime& d) {
    if (d.isValid()) v_ = FechaHoraNaive(d.date(), d.time());
}

Valor::Valor(const QDate& d) {
    if (d.isValid()) v_ = FechaHoraNaive(d);
}

QDateTime LeerFechaIso(const QString& texto) {
    const QString t = texto.trimmed();
    if (t.size() < 10 || t[4] != QLatin1Char('-') || t[7] != QLatin1Char('-')) return {};
    const QDate d = QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid()) return {};
    if (t.size() == 10) return FechaHoraNaive(d);
    if (t[10] != QLatin1Char(' ') && t[10] != QLatin1Char('T')) return {};
    QString hora = t.mid(11);
    const int punto = hora.indexOf(QLatin1Char('.'));
    int milis = 0;
    if (punto >= 0) {
        QString fr = hora.mid(punto + 1).left(3);
        while (fr.size() < 3) fr += QLatin1Char('0');
        milis = fr.toInt();
        hora = hora.left(punto);
    }
    QTime tm = QTime::fromString(hora, QStringLiteral("HH:mm:ss"));
    if (!tm.isValid()) tm = QTime::fromString(hora, QStringLiteral("HH:mm"));
    if (!tm.isValid()) return {};
    return FechaHoraNaive(d, tm.addMSecs(milis));
}

QString FechaIso(const QDateTime& d) {
    if (!d.isValid()) return {};
    if (d.time() == QTime(0, 0)) return d.date().toString(QStringLiteral("yyyy-MM-dd"));
    return d.date().toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') +
           d.time().toString(QStringLiteral("HH:mm:ss"));
}

QString Valor::ComoTexto() const {
    switch (tipo()) {
        case Tipo::Nulo: return {};
        case Tipo::Booleano: return std::get<bool>(v_) ? QStringLiteral("Verdadero") : QStringLiteral("Falso");
        case Tipo::Entero: return QString::number(std::get<qint64>(v_));
        case Tipo::Decimal: return std::get<Importe>(v_).Texto();
        case Tipo::Real: return QString::number(std::get<double>(v_), 'g', 15);
        case Tipo::Texto: return std::get<QString>(v_);
        case Tipo::FechaHora: {
            const QDateTime& d = std::get<QDateTime>(v_);
            QString r = d.date().toString(QStringLiteral("dd/MM/yyyy"));
            if (d.time() != QTime(0, 0)) r += QLatin1Char(' ') + d.time().toString(QStringLiteral("HH:mm:ss"));
            return r;
        }
        case Tipo::Binario: return QString::fromLatin1(std::get<QByteArray>(v_).toHex());
    }
    return {};
}

Importe Valor::ComoImporte() const {
    switch (tipo()) {
        case Tipo::Booleano: return Importe::DesdeEntero(std::get<bool>(v_) ? -1 : 0);
        case Tipo::Entero: return Importe::DesdeEntero(std::get<qint64>(v_));
        case Tipo::Decimal: return std::get<Importe>(v_);
        case Tipo::Real: return Importe::DesdeDouble(std::get<double>(v_));
        case Tipo::Texto: return Importe::DesdeTexto(std::get<QString>(v_)).value_or(Importe());
        default: return {};
    }
}

qint64 Valor::ComoEntero() const {
    if (tipo() == Tipo::Entero) return std::get<qint64>(v_);
    return ComoImporte().Redondeado(0).ParteEntera();
}

double Valor::ComoDouble() const {
    if (tipo() == Tipo::Real) return std::get<double>(v_);
    return ComoImporte().ComoDouble();
}

bool Valor::ComoBooleano() const {
    if (tipo() == Tipo::Booleano) return std::get<bool>(v_);
    if (tipo() == Tipo::Texto) {
        const QString t = std::get<QString>(v_).trimmed();
        if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ||
            t.compare(QLatin1String("verdadero"), Qt::CaseInsensitive) == 0)
            return true;
    }
    return ComoImporte() != Importe();
}

QDateTime Valor::ComoFechaHora() const {
    if (tipo() == Tipo::FechaHora) return std::get<QDateTime>(v_);
    if (tipo() == Tipo::Texto) {
        const QString& t = std::get<QString>(v_);
        QDateTime d = LeerFechaIso(t);
        if (d.isValid()) return d;
        const QString iso = dialecto::FechaCortaAIso(t.trimmed());
        if (!iso.isNull()) return LeerFechaIso(iso);
    }
    return {};
}

}  // namespace corvan
