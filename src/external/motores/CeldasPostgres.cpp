/*
 * Turns PostgreSQL results and parameters into the program's values. TipoDeOid gives the ADO type
 * code and size reported for a column's type OID. LeerCelda reads one text-format cell into a
 * Valor, choosing the parse by that same OID. ParametrosPg builds libpq's parallel arrays of
 * values, lengths and formats for each parameter, keeping the bytes in datos_ so the pointers in
 * valores_ refer to them.
 */
#include "CeldasPostgres.h"

#include "TiposAdo.h"

#include <libpq-fe.h>

#include <charconv>

namespace corvan::pg {

void TipoDeOid(unsigned int oid, int fmod, int* tipo, int* tamano) {
    switch (oid) {
        case kBool: *tipo = ado::adBoolean; *tamano = 2; return;
        case kInt2: *tipo = ado::adSmallInt; *tamano = 2; return;
        case kInt4: case kOid: *tipo = ado::adInteger; *tamano = 4; return;
        case kInt8: *tipo = ado::adBigInt; *tamano = 8; return;
        case kFloat4: *tipo = ado::adSingle; *tamano = 4; return;
        case kFloat8: *tipo = ado::adDouble; *tamano = 8; return;
        case kMoney: *tipo = ado::adCurrency; *tamano = 8; return;
        case kNumeric: *tipo = ado::adNumeric; *tamano = 19; return;
        case kDate: case kTimestamp: case kTimestamptz: *tipo = ado::adDBTimeStamp; *tamano = 16; return;
        case kTime: *tipo = ado::adDBTime; *tamano = 8; return;
        // For char and varchar, fmod is the declared length plus 4: varchar(10) arrives as 14 and
        // gives a size of 10. Without a declared length (fmod -1) the fallback is used.
        case kBpchar: *tipo = ado::adChar; *tamano = fmod > 4 ? fmod - 4 : 1; return;
        case kVarchar: *tipo = ado::adVarChar; *tamano = fmod > 4 ? fmod - 4 : ado::kTamanoLargo; return;
        // PostgreSQL names are at most 63 bytes.
        case kName: *tipo = ado::adVarWChar; *tamano = 63; return;
        case kText: *tipo = ado::adLongVarWChar; *tamano = ado::kTamanoLargo; return;
        case kBytea: *tipo = ado::adLongVarBinary; *tamano = ado::kTamanoLargo; return;
        default: *tipo = ado::adVarWChar; *tamano = ado::kTamanoLargo; return;
    }
}

Valor LeerCelda(const pg_result* res, int fila, int col, unsigned int oid) {
    // NULL is tested first, because PQgetvalue returns an empty string for a null cell.
    if (PQgetisnull(res, fila, col)) return {};
    const char* p = PQgetvalue(res, fila, col);
    const int n = PQgetlength(res, fila, col);
    switch (oid) {
        case kBool: return Valor(p[0] == 't');
        case kInt2: case kInt4: case kInt8: case kOid: {
            qint64 v = 0;
            // If the text does not parse, v keeps its 0.
            std::from_chars(p, p + n, v);
            return Valor(v);
        }
        case kFloat4: case kFloat8: return Valor(QByteArray(p, n).toDouble());
        // Text that Importe cannot parse gives a default Importe instead of no value.
        case kNumeric: return Valor(Importe::DesdeTexto(QString::fromLatin1(p, n)).value_or(Importe()));
        case kMoney: {
            // The session's money format ("$1,234.50", "-$3.00"): only the
            // digits, the point and the sign count.
            QString t;
            // -$1,234.50 becomes -1234.50.
            for (int i = 0; i < n; ++i)
                if ((p[i] >= '0' && p[i] <= '9') || p[i] == '.' || p[i] == '-') t += QLatin1Char(p[i]);
            return Valor(Importe::DesdeTexto(t).value_or(Importe()));
        }
        case kDate: case kTimestamp: return Valor(LeerFechaIsoUtf8(p, n));
        case kTimestamptz: {
            // Arrives with its offset ("+00", "-03:30"); the wall-clock part
            // is kept.
            int largo = n;
            const auto digito = [p](int i) { return p[i] >= '0' && p[i] <= '9'; };
            const auto signo = [p](int i) { return p[i] == '+' || p[i] == '-'; };
            // A trailing +00 drops 3 characters and -03:30 drops 6. The length guards make sure
            // only a value long enough to hold a full time part is trimmed.
            if (n > 13 && signo(n - 3) && digito(n - 2) && digito(n - 1))
                largo = n - 3;
            else if (n > 16 && signo(n - 6) && digito(n - 5) && digito(n - 4) && p[n - 3] == ':' && digito(n - 2) &&
                     digito(n - 1))
                largo = n - 6;
            return Valor(LeerFechaIsoUtf8(p, largo));
        }
        case kBytea: {
            size_t largo = 0;
            // Decodes the text form into a buffer that libpq allocates; it is copied into the
            // QByteArray and then released with PQfreemem.
            unsigned char* b = PQunescapeBytea(reinterpret_cast<const unsigned char*>(p), &largo);
            QByteArray bytes(reinterpret_cast<const char*>(b), static_cast<int>(largo));
            PQfreemem(b);
            return Valor(bytes);
        }
        default: return Valor(QString::fromUtf8(p, n));
    }
}

ParametrosPg::ParametrosPg(const QList<Valor>& parametros) {
    // Reserving the exact count keeps datos_ from reallocating while the loop collects pointers to
    // its elements.
    datos_.reserve(static_cast<size_t>(parametros.size()));
    for (const Valor& v : parametros) {
        // 0 tells libpq the value is text and 1 that it is binary; only Binario values go as raw
        // bytes.
        int formato = 0;
        switch (v.tipo()) {
            // A null still gets an entry so all four arrays stay index-aligned; valores_ then gets
            // nullptr, which libpq reads as SQL NULL.
            case Valor::Tipo::Nulo: datos_.emplace_back(); break;
            case Valor::Tipo::Booleano: datos_.push_back(v.ComoBooleano() ? "true" : "false"); break;
            // Seventeen significant digits are enough for any double to read back as the same
            // value.
            case Valor::Tipo::Real: datos_.push_back(QByteArray::number(v.ComoDouble(), 'g', 17)); break;
            case Valor::Tipo::FechaHora: datos_.push_back(FechaIso(v.ComoFechaHora()).toUtf8()); break;
            case Valor::Tipo::Binario: datos_.push_back(*v.ComoBytes()); formato = 1; break;
            default: datos_.push_back(v.ComoTexto().toUtf8()); break;
        }
        valores_.push_back(v.EsNulo() ? nullptr : datos_.back().constData());
        largos_.push_back(static_cast<int>(datos_.back().size()));
        formatos_.push_back(formato);
    }
}

}  // namespace corvan::pg
