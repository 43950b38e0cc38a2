#pragma once
// IniFile: reads INI files the way the workstation's programs write them:
// sections and keys match without regard to case, values are trimmed, a
// missing file, section or key gives the default (a key written with an
// empty value gives ""). Lines starting with ';' or '#' are comments; a value
// in double quotes loses them; the first occurrence of a key wins. UTF-8 and
// single-byte (Latin-1) files are both read. A bare file name is looked
// for in the program folder (the name itself also matched without regard to
// case, since the suite writes it in different cases).

#include <QString>

namespace corvan {

class IniFile {
public:
    explicit IniFile(QString carpetaPrograma = QString()) : carpeta_(std::move(carpetaPrograma)) {}
    void FijarCarpetaPrograma(const QString& carpeta) { carpeta_ = carpeta; }

    QString LeerIni(const QString& archivo, const QString& seccion, const QString& clave,
                    const QString& porDefecto) const;

    // The path a file name stands for (an existing file matched without
    // regard to case, else the name in the program folder).
    QString RutaDe(const QString& archivo) const;

private:
    QString carpeta_;
};

}  // namespace corvan
