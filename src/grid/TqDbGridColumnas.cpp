// The column chooser procedure behind the button "Columnas": the operator's
// choice in FrmCampos becomes CamposSel (dates converted to text, the key
// last), is stored for the user and the current page is loaded again with it.
// A step that fails is passed over and the next one runs.

#include "FrmCampos.h"
#include "ModGlobal.h"
#include "TqDbGrid.h"

#include <QPushButton>

#include <memory>

namespace corvan {

void TqDbGrid::ElegirColumnas() {
    // A fresh window for every press, destroyed once it has been read.
    auto frm = std::make_unique<FrmCampos>(this);
    frm->gCampos = CamposParaElChooser();
    frm->gOrdinalSel = ordinalSel_;
    frm->gCamposSel = camposElegidos_;
    frm->exec();
    if (frm->Cancelar) return;
    if (frm->Restablecer) {
        frm.reset();
        RestablecerColumnas();
        return;
    }
    const QString gCamposSel = frm->gCamposSel;
    const QString gOrdinalSel = frm->gOrdinalSel;
    frm.reset();
    AplicarColumnas(gCamposSel, gOrdinalSel);
}

QString TqDbGrid::CamposParaElChooser() const {
    return CamposParaElegir(ClaveAlFinal(camposCompletos_, c_.PrimaryKey));
}

void TqDbGrid::RestablecerColumnas() {
    c_.CamposSel.clear();
    camposElegidos_.clear();
    ordinalSel_.clear();
    CargarCampos();
    if (!cmdColumnas_->isHidden()) GrabaCampos();
    CargarGrid();
}

void TqDbGrid::AplicarColumnas(const QString& gCamposSel, const QString& gOrdinalSel) {
    c_.CamposSel.clear();
    camposElegidos_.clear();
    QString elegidos = gCamposSel;
    if (elegidos.isEmpty()) elegidos = QStringLiteral("*");

    // The probe tells the chosen columns' types. When it cannot be opened
    // (a procedure call names no table) it counts as having no fields, and
    // the choice is the key alone.
    std::vector<CampoSonda> campos;
    if (retenida_) {
        // Held rows: their own columns tell the types.
        campos = SondaRetenida(elegidos);
    } else {
        Recordset rs;
        const QString sonda =
            QStringLiteral("SELECT TOP 1 ") + AplicarAlias(c_, elegidos) + QStringLiteral(" FROM ") + tabla_;
        if (g_.Datos().AbrirConsulta(sonda, rs, nullptr, 0, 1)) {
            for (int i = 0; i < rs.CantidadCampos(); ++i) {
                const Campo* f = rs.Fields(i);
                campos.push_back({f->Name(), f->Type()});
            }
        }
        g_.Datos().CerrarRecordset(rs);
    }
    const SeleccionGrilla s = ArmarSeleccion(campos, c_.PrimaryKey, formatDate_);
    c_.CamposSel = s.camposSel;
    camposElegidos_ = s.camposElegidos;

    ordinalSel_ = gOrdinalSel;

    CargarCampos();
    // The button's own visibility flag: the grid itself may not be on screen.
    if (!cmdColumnas_->isHidden()) GrabaCampos();
    CargarGrid();
}

}  // namespace corvan
