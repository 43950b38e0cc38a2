#include "IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace corvan {

namespace {

// The file's text: UTF-8 when it is valid UTF-8 (with or without a byte
// order mark), else the single-byte text older tools write.
QString TextoDe(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString texto = utf8.decode(bytes);
    if (utf8.hasError()) texto = QString::fromLatin1(bytes);
    if (texto.startsWith(QChar(0xFEFF))) texto.remove(0, 1);
    return texto;
}

}  // namespace

QString IniFile::RutaDe(const QString& archivo) const {
    if (archivo.isEmpty()) return {};
    const QFileInfo info(archivo);
    // A name with a folder of its own keeps it; a bare name lives in the
    // program folder.
    const bool conCarpeta = archivo.contains(QLatin1Char('/')) || archivo.contains(QDir::separator());
    const QString carpeta = conCarpeta ? info.path() : carpeta_;
    const QString nombre = info.fileName();
    const QDir dir(carpeta.isEmpty() ? QStringLiteral(".") : carpeta);
    const auto ruta = [&](const QString& n) { return carpeta.isEmpty() ? n : dir.filePath(n); };

    if (dir.exists(nombre)) return ruta(nombre);
    const QStringList entradas = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& entrada : entradas) {
        if (entrada.compare(nombre, Qt::CaseInsensitive) == 0) return ruta(entrada);
    }
    return ruta(nombre);
}

QString IniFile::LeerIni(const QString& archivo, const QString& seccion, const QString& clave,
                         const QString& porDefecto) const {
    QFile f(RutaDe(archivo));
    if (archivo.isEmpty() || !f.open(QIODevice::ReadOnly)) return porDefecto;
    const QString texto = TextoDe(f.readAll());

    const QString buscada = seccion.trimmed();
    const QString claveBuscada = clave.trimmed();
    bool enSeccion = false;
    for (QStringView linea : QStringView(texto).split(QLatin1Char('\n'))) {
        linea = linea.trimmed();  // also drops the '\r' of CR LF files
        if (linea.isEmpty() || linea.front() == QLatin1Char(';') || linea.front() == QLatin1Char('#')) continue;
        if (linea.front() == QLatin1Char('[')) {
            const qsizetype cierre = linea.indexOf(QLatin1Char(']'));
            const QStringView nombre = linea.mid(1, cierre < 0 ? -1 : cierre - 1).trimmed();
            enSeccion = nombre.compare(buscada, Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!enSeccion) continue;
        const qsizetype igual = linea.indexOf(QLatin1Char('='));
        if (igual < 0) continue;
        if (linea.left(igual).trimmed().compare(claveBuscada, Qt::CaseInsensitive) != 0) continue;
        QStringView valor = linea.mid(igual + 1).trimmed();
        // A value written in double quotes (to keep its blanks) loses them.
        if (valor.size() >= 2 && valor.front() == QLatin1Char('"') && valor.back() == QLatin1Char('"'))
            valor = valor.mid(1, valor.size() - 2);
        return valor.toString();  // the first occurrence wins
    }
    return porDefecto;
}

}  // namespace corvan
