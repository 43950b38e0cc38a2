#pragma once
// AppFolder: told the program's folder once at start-up.

#include <QString>

namespace corvan {

class AppFolder {
public:
    void EstablecerRuta(const QString& carpeta) { ruta_ = carpeta; }
    QString Ruta() const { return ruta_; }

private:
    QString ruta_;
};

}  // namespace corvan
