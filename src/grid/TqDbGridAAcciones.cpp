// The extended grid's actions combo: a vendor or a zone, picked from a list,
// assigned to the accounts of the marked rows. The values and the codes
// enter the statements as quoted literals (quotes doubled), never as raw
// text.

#include "TqDbGridA.h"

#include "FormKit.h"
#include "LookupDialog.h"
#include "ModGlobal.h"
#include "SoloLectura.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QTableView>

namespace corvan {

namespace {

const QString kTituloAviso = QStringLiteral("Aviso");

QString Literal(const QString& texto) { return DataAccess::ValorSQL(Valor(texto), QStringLiteral("'")); }

}  // namespace

void TqDbGridA::CrearAcciones() {
    cmbAccion_ = new QComboBox(FrmFiltros());
    cmbAccion_->setObjectName(QStringLiteral("cmbAccion"));
    cmbAccion_->addItems({QString(), QStringLiteral("Asignar Vendedor"), QStringLiteral("Asignar Zona")});
    cmbAccion_->setMinimumContentsLength(14);
    cmbAccion_->setToolTip(QStringLiteral("Asignar un vendedor o una zona a las cuentas marcadas"));
    // Shown once rows keyed by an account are loaded.
    cmbAccion_->hide();
    if (auto* capa = qobject_cast<QHBoxLayout*>(FrmFiltros()->layout())) capa->addWidget(cmbAccion_);
    connect(cmbAccion_, &QComboBox::activated, this, [this](int i) {
        const QString accion = cmbAccion_->itemText(i);
        AccionElegida(accion);
        cmbAccion_->setCurrentIndex(0);
    });
    // Several rows can be marked (Ctrl+click, Shift+click).
    MsFlexGrid().Vista()->setSelectionMode(QAbstractItemView::ExtendedSelection);
}

QStringList TqDbGridA::CodigosMarcados() const {
    const TablaFlex& t = MsFlexGrid();
    const QItemSelectionModel* seleccion = t.Vista()->selectionModel();
    const int columnaCodigo = queCol(QStringLiteral("CODIGO"));
    QStringList codigos;
    for (int f = 1; f <= std::min(FilasDatos(), t.Rows() - 1); ++f) {
        // Table cell (f, 2) is the view's (f - 1, 1).
        if (seleccion->isSelected(t.Vista()->model()->index(f - 1, 1))) codigos << t.TextMatrix(f, columnaCodigo);
    }
    return codigos;
}

void TqDbGridA::AccionElegida(const QString& accion) {
    const bool vendedor = accion == QLatin1String("Asignar Vendedor");
    if (!vendedor && accion != QLatin1String("Asignar Zona")) return;
    const QStringList codigos = CodigosMarcados();
    if (codigos.isEmpty()) {
        Global().operador().Mensaje(kTituloAviso, QStringLiteral("Debe seleccionar al menos una cuenta!"),
                                    IconoMensaje::Informacion, BotonesMensaje::Aceptar);
        return;
    }
    LookupDialog& lista = Global().Consultas();
    lista.FijarCampoClave(QString());
    const QString origen = vendedor ? QStringLiteral("V_TA_VENDEDORES")
                                    : QStringLiteral("SELECT ZONA FROM MA_CUENTASADIC GROUP BY ZONA");
    const QString valor = lista.MostrarConsulta(origen, this) ? lista.Seleccion() : QString();
    if (valor.trimmed().isEmpty()) return;

    const QString asignacion = vendedor ? QStringLiteral("IDVENDEDOR=") + Literal(FormKit::RellenarCeros(valor, 4))
                                        : QStringLiteral("ZONA=") + Literal(valor.trimmed());
    DataAccess& da = Global().Datos();
    // The assignment is the program's own write, allowed on a datasheet's
    // read-only connection.
    const EscrituraPermitida permiso(da);
    for (const QString& codigo : codigos) {
        const QString sentencia = QStringLiteral("UPDATE MA_CUENTASADIC SET ") + asignacion +
                                  QStringLiteral(" WHERE CODIGO=") + Literal(codigo);
        if (!da.Ejecutar(sentencia)) {
            Global().operador().Mensaje(kTituloAviso, da.UltimoError().Description, IconoMensaje::Informacion,
                                        BotonesMensaje::Aceptar);
            return;
        }
    }
    ComandoFiltro(QStringLiteral("ACTUALIZAR"));
}

}  // namespace corvan
