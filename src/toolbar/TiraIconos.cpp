/*
 * Picks and loads the toolbar's icon strip. The operator's style number, read from an INI file,
 * chooses a bitmap name, and RutaTira finds that file even when its case differs. CargarTiraIconos
 * then cuts the picture into equal-width icons and reports failure in the returned error instead
 * of throwing.
 */
#include "TiraIconos.h"

#include "FormKit.h"
#include "IniFile.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>

namespace corvan {

namespace {

constexpr long kImagenNoValida = 481;  // "invalid picture"

// Whether the strip's alpha channel carries its transparency: some pixel
// less than opaque and some pixel not wholly transparent.
bool UsaAlfa(const QImage& imagen) {
    if (!imagen.hasAlphaChannel()) return false;
    bool algunoNoOpaco = false, algunoVisible = false;
    for (int y = 0; y < imagen.height(); ++y) {
        const auto* fila = reinterpret_cast<const QRgb*>(imagen.constScanLine(y));
        for (int x = 0; x < imagen.width(); ++x) {
            const int a = qAlpha(fila[x]);
            if (a != 255) algunoNoOpaco = true;
            if (a != 0) algunoVisible = true;
        }
    }
    // A strip that is all opaque or all clear carries no usable alpha and falls back to the corner
    // colour key.
    return algunoNoOpaco && algunoVisible;
}

}  // namespace

QString LeerEstiloIconos(const IniFile& ini, const QString& usuarioWindows) {
    return ini.LeerIni(kArchivoIniEstilos, usuarioWindows.toUpper() + QStringLiteral("Styles"),
                       QStringLiteral("Styles"), QStringLiteral("1"));
}

QString ArchivoTiraDeEstilo(const QString& estilo) {
    // Any value other than 1 to 4, an empty one included, gets the plain ABM2021.bmp.
    if (estilo == QLatin1String("1")) return QStringLiteral("ABM2021B.bmp");
    if (estilo == QLatin1String("2")) return QStringLiteral("ABM2021M.bmp");
    if (estilo == QLatin1String("3")) return QStringLiteral("ABM2021V.bmp");
    if (estilo == QLatin1String("4")) return QStringLiteral("ABM2021i.bmp");
    return QStringLiteral("ABM2021.bmp");
}

QString RutaTira(const QString& carpetaPrograma, const QString& archivo) {
    const QString carpeta = FormKit::AgregarBarra(carpetaPrograma);
    const QString ruta = carpeta + archivo;
    // On a case-sensitive file system the exact name may miss; the folder listing then finds a
    // file whose name differs only in case.
    if (QFileInfo::exists(ruta)) return ruta;
    const QDir dir(carpetaPrograma.isEmpty() ? QStringLiteral(".") : carpetaPrograma);
    for (const QString& entrada : dir.entryList(QDir::Files)) {
        if (entrada.compare(archivo, Qt::CaseInsensitive) == 0) return carpeta + entrada;
    }
    // When nothing matches, the exact-cased path is returned, so the loader reports that name as
    // not found.
    return ruta;
}

TiraIconos CargarTiraIconos(const QString& ruta, int cantidad) {
    TiraIconos tira;
    tira.error.origen = QStringLiteral("UtilTq");
    if (!QFileInfo(ruta).isFile()) {
        tira.error.numero = numeroError::ArchivoNoEncontrado;
        tira.error.descripcion = QStringLiteral("No se encontró el archivo de iconos ") + ruta;
        return tira;
    }
    QImage imagen = QImageReader(ruta).read();
    if (imagen.isNull() || cantidad < 1 || imagen.width() < cantidad) {
        tira.error.numero = kImagenNoValida;
        tira.error.descripcion = QStringLiteral("El archivo de iconos ") + ruta +
                                 QStringLiteral(" no es una imagen válida");
        return tira;
    }

    // ARGB32 stores each pixel as one QRgb, which the scan-line casts below rely on.
    imagen = imagen.convertToFormat(QImage::Format_ARGB32);
    if (!UsaAlfa(imagen)) {
        // The top-left pixel's colour becomes the transparent key. Alpha is forced to 255 on both
        // sides, so only the colour is compared.
        const QRgb transparente = imagen.pixel(0, 0) | 0xFF000000u;
        for (int y = 0; y < imagen.height(); ++y) {
            auto* fila = reinterpret_cast<QRgb*>(imagen.scanLine(y));
            for (int x = 0; x < imagen.width(); ++x) {
                const QRgb opaco = fila[x] | 0xFF000000u;
                fila[x] = opaco == transparente ? 0u : opaco;
            }
        }
    }

    // A 330-pixel strip of 20 icons gives ancho 16, and its last 10 columns are dropped.
    const int ancho = imagen.width() / cantidad;
    for (int i = 0; i < cantidad; ++i) tira.iconos.append(imagen.copy(i * ancho, 0, ancho, imagen.height()));
    // Resets the whole error to its default on success, including the origen set at the start.
    tira.error = ErrorPrograma{};
    return tira;
}

}  // namespace corvan
