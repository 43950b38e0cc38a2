// The dialect bridge on any text: it never fails (its contract), and the
// same text translates the same way every time. With CORVAN_FUZZ_IDEMPOTENTE
// set, also: on text a statement file can hold (valid UTF-8, no control
// characters but blanks and line breaks) a statement it translated
// translates to itself. That one still breaks on mangled hints and
// literals (see fuzz/README.md), so it is not yet part of the bounded run.
#include "DialectoSql.h"
#include "Propiedad.h"

using namespace corvan::dialecto;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t largo) {
    const QString lote = Texto(datos, largo);
    bool legible = lote.toUtf8() == QByteArray(reinterpret_cast<const char*>(datos), static_cast<qsizetype>(largo));
    for (const QChar c : lote)
        legible = legible && (c.unicode() >= 0x20 || c == QLatin1Char('\t') || c == QLatin1Char('\n') ||
                              c == QLatin1Char('\r'));
    static const bool idempotente = qEnvironmentVariableIsSet("CORVAN_FUZZ_IDEMPOTENTE");
    for (const Motor motor : {Motor::SQLite, Motor::Postgres}) {
        const QList<SentenciaTraducida> traducidas = TraducirLote(lote, motor);
        const QList<SentenciaTraducida> otraVez = TraducirLote(lote, motor);
        PROPIEDAD(traducidas.size() == otraVez.size(), "two translations of one text differ in length");
        for (qsizetype i = 0; i < traducidas.size(); ++i)
            PROPIEDAD(traducidas[i].tipo == otraVez[i].tipo && traducidas[i].texto == otraVez[i].texto &&
                          traducidas[i].argumentos == otraVez[i].argumentos,
                      "two translations of one text differ: [%s]", qUtf8Printable(lote));
        for (const SentenciaTraducida& s : traducidas) {
            if (s.tipo != TipoSentencia::Sql || !legible || !idempotente) continue;
            const SentenciaTraducida otra = Traducir(s.texto, motor);
            PROPIEDAD(otra.tipo == TipoSentencia::Sql && otra.texto == s.texto, "motor %d\nonce:  %s\ntwice: %s",
                      static_cast<int>(motor), qUtf8Printable(s.texto), qUtf8Printable(otra.texto));
        }
    }
    return 0;
}
