/*
 * When a pick list opens, copies its header captions and then each row's trimmed display texts
 * into *filas, then closes it.
 */
#include "LectorLista.h"

#include <QAbstractItemModel>
#include <QTableView>

namespace corvan::prueba {

LectorLista::LectorLista(QList<QStringList>* filas)
    : ConductorModal([filas](QWidget* modal) {
          // Without a table view nothing is appended, but the window is still closed so the test
          // does not block.
          if (auto* vista = modal->findChild<QTableView*>()) {
              const QAbstractItemModel* m = vista->model();
              QStringList encabezados;
              for (int c = 0; c < m->columnCount(); ++c) encabezados << m->headerData(c, Qt::Horizontal).toString();
              filas->append(encabezados);
              for (int f = 0; f < m->rowCount(); ++f) {
                  QStringList fila;
                  for (int c = 0; c < m->columnCount(); ++c) fila << m->index(f, c).data().toString().trimmed();
                  filas->append(fila);
              }
          }
          modal->close();
      }) {}

}  // namespace corvan::prueba
