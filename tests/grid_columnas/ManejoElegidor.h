#pragma once
// Driving the column chooser window as an operator does: selecting an entry
// by a click on its text, ticking it with the space bar, clicking the images
// and buttons, reading the list back.

#include "FrmCampos.h"

#include <gtest/gtest.h>

#include <QListWidget>
#include <QTest>

namespace corvan::prueba {

inline QStringList TextosDe(const FrmCampos& frm) {
    QStringList t;
    for (int i = 0; i < frm.LstLista()->count(); ++i) t << frm.LstLista()->item(i)->text();
    return t;
}

inline QList<bool> MarcasDe(const FrmCampos& frm) {
    QList<bool> m;
    for (int i = 0; i < frm.LstLista()->count(); ++i) m << (frm.LstLista()->item(i)->checkState() == Qt::Checked);
    return m;
}

inline void Pulsar(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }

// Selects an entry with a click on its text, away from its check box.
inline void ElegirEntrada(FrmCampos& frm, int fila) {
    QListWidget* l = frm.LstLista();
    QListWidgetItem* it = l->item(fila);
    ASSERT_NE(it, nullptr) << "no entry " << fila;
    const QRect r = l->visualItemRect(it);
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, QPoint(r.right() - 10, r.center().y()));
    ASSERT_EQ(l->currentRow(), fila);
}

// Ticks or unticks an entry with the space bar.
inline void MarcarEntrada(FrmCampos& frm, int fila) {
    ElegirEntrada(frm, fila);
    QTest::keyClick(frm.LstLista(), Qt::Key_Space);
}

// Ticks the entry named `texto` (test failure when the list lacks it).
inline void MarcarEntrada(FrmCampos& frm, const QString& texto) {
    const int fila = TextosDe(frm).indexOf(texto);
    ASSERT_GE(fila, 0) << texto.toStdString();
    MarcarEntrada(frm, fila);
}

}  // namespace corvan::prueba
