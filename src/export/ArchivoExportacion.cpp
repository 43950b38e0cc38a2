#include "ArchivoExportacion.h"

#include "IniFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <cerrno>
#include <csignal>
#include <sys/types.h>

#include <atomic>
#include <filesystem>
#include <system_error>

namespace corvan {

QString CarpetaExportacion(const QString& carpetaPrograma) {
    // Whitespace-only values count as unset because of trimmed(), so a blank variable falls
    // through to the ini file. The chosen path is normalised, e.g. "/datos//exp/" gives
    // "/datos/exp".
    const QString entorno = qEnvironmentVariable("CORVAN_CARPETA_EXPORTACION").trimmed();
    if (!entorno.isEmpty()) return QDir::cleanPath(entorno);
    // With no program folder the ini file is not looked up at all.
    if (!carpetaPrograma.isEmpty()) {
        const QString ini = IniFile(carpetaPrograma)
                                .LeerIni(QStringLiteral("corvan-datos.ini"), QStringLiteral("Exportacion"),
                                         QStringLiteral("Carpeta"), QString())
                                .trimmed();
        if (!ini.isEmpty()) return QDir::cleanPath(ini);
    }
    const QString documentos = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return documentos.isEmpty() ? QDir::homePath() : documentos;
}

QString NombreArchivoSeguro(const QString& nombre) {
    static const QString kProhibidos = QStringLiteral("/\\:*?\"<>|");
    QString r;
    r.reserve(nombre.size());
    // Tabs and newlines are below 0x20, so they become "_" here, before simplified() can turn them
    // into spaces.
    for (const QChar c : nombre) r += (c.unicode() < 0x20 || c.unicode() == 0x7F || kProhibidos.contains(c)) ? QLatin1Char('_') : c;
    // Collapses runs of spaces into one and trims the ends, e.g. "  Ventas   Enero " gives "Ventas
    // Enero".
    r = r.simplified();
    while (!r.isEmpty() && (r.front() == QLatin1Char('.') || r.front() == QLatin1Char(' '))) r.remove(0, 1);
    while (!r.isEmpty() && (r.back() == QLatin1Char('.') || r.back() == QLatin1Char(' '))) r.chop(1);
    // The cut can leave a space at the end, hence the second trim. A name made only of dots, such
    // as "..", is emptied by the loops above and ends as "Exportacion".
    if (r.size() > 150) r = r.left(150).trimmed();
    return r.isEmpty() ? QStringLiteral("Exportacion") : r;
}

QString DescripcionExportacion(const QString& titulo, const QString& subtitulo) {
    // ("Ventas ", "Enero") gives "Ventas - Enero"; ("", " Enero") gives "Enero" with no separator.
    QStringList partes;
    if (!titulo.trimmed().isEmpty()) partes << titulo.trimmed();
    if (!subtitulo.trimmed().isEmpty()) partes << subtitulo.trimmed();
    return partes.join(QStringLiteral(" - "));
}

QString NombreArchivoExportacion(const QString& descripcion, const QDateTime& instante) {
    // The safe form of the description alone, so that a long one is cut
    // before the date and the extension, which always stay.
    return NombreArchivoSeguro(descripcion) + QLatin1Char(' ') +
           instante.toString(QStringLiteral("yyyy-MM-dd HHmmss")) + QStringLiteral(".xlsx");
}

QString RutaLibre(const QString& carpeta, const QString& nombre) {
    const QDir dir(carpeta);
    QString ruta = dir.filePath(nombre);
    const QFileInfo info(nombre);
    // Tries suffixes from 2 upwards, e.g. "Ventas.xlsx" taken, then "Ventas (2).xlsx", then
    // "Ventas (3).xlsx". completeBaseName keeps any inner dots of the name.
    for (int n = 2; QFileInfo::exists(ruta); ++n)
        ruta = dir.filePath(QStringLiteral("%1 (%2).%3").arg(info.completeBaseName()).arg(n).arg(info.suffix()));
    return ruta;
}

QString RutaTemporal(const QString& destino) {
    // Shared by every call in the process and atomic, so concurrent calls still draw different
    // numbers; the loop also skips a name that already exists on disk.
    static std::atomic<int> contador{0};
    const QFileInfo info(destino);
    QString ruta;
    do {
        ruta = info.dir().filePath(QStringLiteral(".%1.%2-%3.tmp")
                                       .arg(info.fileName())
                                       .arg(QCoreApplication::applicationPid())
                                       .arg(++contador));
    } while (QFileInfo::exists(ruta));
    return ruta;
}

int QuitarTemporalesAbandonados(const QString& carpeta) {
    // The greedy ".+" makes the capture the last "<digits>-<digits>" block, so
    // ".Ventas.xlsx.4321-7.tmp" yields pid 4321.
    static const QRegularExpression kTemporal(QStringLiteral("^\\..+\\.(\\d+)-\\d+\\.tmp$"));
    int quitados = 0;
    const QDir dir(carpeta);
    for (const QString& nombre : dir.entryList({QStringLiteral(".*.tmp")}, QDir::Files | QDir::Hidden)) {
        const QRegularExpressionMatch m = kTemporal.match(nombre);
        if (!m.hasMatch()) continue;
        bool ok = false;
        const qint64 pid = m.captured(1).toLongLong(&ok);
        // Files of this process are never swept, even ones from earlier exports.
        if (!ok || pid <= 0 || pid == QCoreApplication::applicationPid()) continue;
        // A process that still runs (or one not ours to signal) keeps its file.
        if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
        // Only files actually removed are counted.
        if (QFile::remove(dir.filePath(nombre))) ++quitados;
    }
    return quitados;
}

bool ColocarArchivo(const QString& temporal, const QString& destino, QString* error) {
    std::error_code ec;
    // rename(2) replaces the destination atomically on the same file system.
    std::filesystem::rename(std::filesystem::path(QFile::encodeName(temporal).toStdString()),
                            std::filesystem::path(QFile::encodeName(destino).toStdString()), ec);
    if (!ec) return true;
    if (error) *error = QString::fromLocal8Bit(ec.message().c_str());
    // On failure the scratch file is deleted here, so the caller has nothing left to clean up.
    QFile::remove(temporal);
    return false;
}

QString MotivoSinGuardar(const QString& carpeta) {
    // The checks run from the most specific cause to the least: missing folder, then no write
    // access, then write failure.
    const QString nativa = QDir::toNativeSeparators(carpeta);
    if (!QFileInfo(carpeta).isDir())
        return QStringLiteral("La carpeta de exportación %1 ya no existe.").arg(nativa);
    // The probe name has no ".tmp" suffix, so the sweep never touches it; QTemporaryFile deletes
    // it when it goes out of scope.
    QTemporaryFile prueba(QDir(carpeta).filePath(QStringLiteral(".corvan-prueba-XXXXXX")));
    if (!prueba.open())
        return QStringLiteral("No se puede escribir en la carpeta de exportación %1: no hay permiso o el disco es "
                              "de solo lectura.")
            .arg(nativa);
    return QStringLiteral("Falló la escritura del archivo en la carpeta de exportación %1; puede que el disco "
                          "esté lleno.")
        .arg(nativa);
}

}  // namespace corvan
