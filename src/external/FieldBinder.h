#pragma once
// FieldBinder: the small field helpers a data-entry screen leans on. A screen
// marks its fields (QLineEdit) with dynamic properties:
//   "DataField" (QString)  the data-field name the screen looks the field up by
//   "Tag"       (QString)  the lookup tag (used by the screen, not here)
//   "TabIndex"  (int)      the field's place in the screen's own tab order
// Buttons that take part in that order carry "TabIndex" too. The tab order is
// the screen's numbering, not Qt's focus chain.
//
// Key and character codes are the workstation's virtual-key codes (13 Enter,
// 9 Tab, 8 Backspace, 27 Esc) and Unicode character codes.

#include <QList>
#include <QString>

class QLineEdit;
class QWidget;

namespace corvan {

class FieldBinder {
public:
    // Empties every QLineEdit inside `formulario` (at any depth) that carries
    // a "DataField" property; other line edits keep their text.
    void PrepararCampos(QWidget* formulario);

    // True for the keys that confirm a field: Enter (13) and Tab (9).
    bool EsTeclaAvance(int teclaVirtual) const;

    // Moves the focus from the widget that has it to the next enabled,
    // visible widget of `formulario` by "TabIndex", wrapping from the last
    // to the first. Widgets of equal TabIndex keep their creation order. When
    // the focused widget takes no part in the order, the first widget with a
    // greater TabIndex gets the focus (the first of all when there is none).
    // Keys that do not confirm a field (EsTeclaAvance false) move nothing.
    void Avanzar(QWidget* formulario, int teclaVirtual);

    // Filters a character typed into `campo`, by its "DataField" (compared
    // without regard to case): "Liquidacion" takes digits only;
    // "Fecha_Desde" and "Fecha_Hasta" digits and "/"; "UNegocio" turns
    // letters to upper case. Control characters (below 32, and 127), such as
    // Backspace (8), always pass; other fields take everything. A refused
    // character becomes 0.
    void FiltrarTecla(QLineEdit* campo, int& caracter);

    // Index in `campos` of the field whose "DataField" equals `dataField`
    // without regard to case (and to surrounding blanks); -1 when none.
    int IndiceCampo(const QString& dataField, const QList<QLineEdit*>& campos) const;
};

}  // namespace corvan
