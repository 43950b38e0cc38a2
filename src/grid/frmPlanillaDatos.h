#pragma once
// frmPlanillaDatos ("Planilla de Datos"): a window that shows the result of
// any SQL text in an extended grid, TqDbGridA1. The opener sets
// ConsultaPlanilla (the statement) and ClavePlanilla (its key column) before
// showing it; the grid loads when the window is first shown (or on Cargar).

#include <QString>
#include <QWidget>

namespace corvan {

class DataAccess;
class ModGlobal;
class TqDbGridA;

// The statement as the datasheet hands it to its grid: line breaks become
// blanks and runs of blanks are shortened ("  ", then "   ", then "    "
// replaced by one blank, in that order). Text inside quotes ('...', "...")
// and brackets is left as written, so a literal keeps its value.
QString ConsultaEnUnaLinea(const QString& consulta);

// Whether `clave` tells the rows of `sql` apart (no two share it, none is
// null), counted by the engine. A statement or key that cannot be checked
// counts as not telling them apart.
bool ClaveDistingueFilas(DataAccess& da, const QString& sql, const QString& clave);

// A datasheet statement kept in a file: the first line names the key column
// ("-- clave: <column>"), the rest is the statement. `error` (Spanish, for
// the operator) is set and the rest empty when the file cannot be read, the
// first line is not such a line, the column is not a plain name (letters,
// digits and "_", as it goes into the grid's statements) or no statement
// follows.
struct ConsultaPlanillaArchivo {
    QString clave;
    QString sql;
    QString error;
};
ConsultaPlanillaArchivo LeerConsultaPlanilla(const QString& ruta);

class frmPlanillaDatos : public QWidget {
    Q_OBJECT

public:
    explicit frmPlanillaDatos(ModGlobal& g, QWidget* parent = nullptr);
    ~frmPlanillaDatos() override;

    QString ConsultaPlanilla;
    QString ClavePlanilla;

    TqDbGridA& TqDbGridA1() const { return *grilla_; }
    // Sets up the grid for the statement and loads it (once per showing).
    // When the key does not tell the statement's rows apart, the grid holds
    // the rows and pages them itself.
    void Cargar();

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    ModGlobal& g_;
    TqDbGridA* grilla_ = nullptr;
    bool cargada_ = false;
};

}  // namespace corvan
